/*
 * Decodes a binary form into a tree by recursive descent over a single cursor. An optional
 * resource header and the signature are consumed first, then the root component, which reads its
 * properties and after them its children. Values are chosen by a leading tag byte, and lists and
 * collections lead back into the value reader. Bytes are bounds-checked before the cursor passes
 * them, and every failure throws with the file name and a byte offset, so no partial tree is
 * returned.
 */
#include "engine/streaming/BinaryFormReader.h"

#include <bit>
#include <climits>
#include <cstring>

#include "engine/base/Exception.h"
#include "engine/streaming/detail/BinaryTags.h"
#include "engine/streaming/detail/FormLimits.h"
#include "engine/streaming/detail/FormNumbers.h"
#include "engine/streaming/detail/FormText.h"

namespace kiv::form {

namespace {

using namespace detail;

// Views the caller's bytes without copying them, so they must stay alive during the read. pos_
// never exceeds data_.size(); Left() relies on this, as its unsigned subtraction would wrap
// otherwise.
class TBinaryReader {
 public:
  TBinaryReader(std::string_view data, std::string file) : data_(data), file_(std::move(file)) {}

  TFormObject ReadFile() {
    SkipResourceHeader();
    // The length is tested first so that a short input reports the missing signature.
    if (data_.size() - pos_ < 4 || data_.substr(pos_, 4) != "TPF0") {
      Fail(pos_, "signature TPF0 expected");
    }
    pos_ += 4;
    // Whatever follows the root component is not part of the form (the platform stops there
    // too).
    return ReadComponent(1);
  }

 private:
  [[noreturn]] void Fail(size_t offset, const std::string& what) const {
    throw EReadError(file_ + "(offset " + std::to_string(offset) + "): " + what);
  }

  // The tree's Line fields hold byte offsets for binary input; offsets beyond INT_MAX are clamped
  // to it.
  static int Offset(size_t pos) { return pos > INT_MAX ? INT_MAX : static_cast<int>(pos); }

  // One counter serves the whole file and is never reset, so many small lists reach the limit just
  // as one large list does.
  void CountItem(size_t offset) {
    if (++items_ > kMaxFormListItems)
      Fail(offset, "more than " + std::to_string(kMaxFormListItems) + " list and set elements");
  }
  size_t Left() const { return data_.size() - pos_; }

  void Need(uint64_t n, const char* what) const {
    // Compares with what is left instead of adding n to pos_, so a huge n cannot overflow the
    // test.
    if (n > Left()) {
      Fail(pos_, std::string(what) + ": " + std::to_string(n) + " bytes needed but " +
                     std::to_string(Left()) + " left");
    }
  }

  // The pointer refers into data_ and is good for n bytes; with n = 0 it must not be dereferenced.
  const uint8_t* Take(uint64_t n, const char* what) {
    Need(n, what);
    const auto* p = reinterpret_cast<const uint8_t*>(data_.data()) + pos_;
    pos_ += static_cast<size_t>(n);
    return p;
  }

  // Assembles little-endian bytes, at most 8: 34 12 becomes 0x1234. The result is not
  // sign-extended; callers cast to the signed width they need.
  uint64_t Unsigned(int bytes, const char* what) {
    const uint8_t* p = Take(static_cast<uint64_t>(bytes), what);
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= uint64_t{p[i]} << (8 * i);
    return v;
  }
  uint8_t Byte(const char* what) { return *Take(1, what); }
  // Leaves the cursor in place, so a caller can test for an end marker and then either skip it
  // with ++pos_ or let another method read the byte.
  uint8_t PeekByte(const char* what) const {
    Need(1, what);
    return static_cast<uint8_t>(data_[pos_]);
  }

  std::string_view Bytes(uint64_t n, const char* what) {
    const uint8_t* p = Take(n, what);
    return {reinterpret_cast<const char*>(p), static_cast<size_t>(n)};
  }

  std::string ShortString(const char* what) {
    const uint8_t len = Byte(what);
    return std::string(Bytes(len, what));
  }

  // Bounds the recursion of components and values, and so the stack depth that input can cause.
  void CheckDepth(int depth, size_t offset) const {
    if (depth > kMaxNesting) {
      Fail(offset, "nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    }
  }

  // The 16-bit resource header: FF 0A 00 (type RCDATA), the name (zero-terminated, or FF and
  // a 16-bit ordinal), two flag bytes and the 32-bit size of the data after it.
  void SkipResourceHeader() {
    // The explicit length 3 is needed because the literal contains a zero byte. Without this
    // prefix the cursor stays at 0 and the data is taken as a bare form.
    if (data_.size() < 3 || data_.substr(0, 3) != std::string_view("\xFF\x0A\x00", 3)) return;
    pos_ = 3;
    if (PeekByte("resource name") == 0xFF) {
      // Three bytes are the FF marker and the 16-bit ordinal.
      Take(3, "resource name");
    } else {
      const size_t end = data_.find('\0', pos_);
      if (end == std::string_view::npos) Fail(pos_, "unterminated resource name");
      pos_ = end + 1;
    }
    Take(2, "resource flags");
    const size_t size_offset = pos_;
    const uint64_t size = Unsigned(4, "resource size");
    if (size > Left()) {
      Fail(size_offset, "resource size " + std::to_string(size) + " exceeds the " +
                            std::to_string(Left()) + " bytes left");
    }
    // Cuts off what follows the resource, so later reads fail at its end. The front is kept, so
    // reported offsets still count from the start of the file.
    data_ = data_.substr(0, pos_ + static_cast<size_t>(size));
  }

  // Reads the tag itself, so the cursor must stand on it. The casts restore the sign: byte FF
  // under vaInt8 gives -1.
  int64_t IntegerValue(const char* what) {
    const size_t offset = pos_;
    const uint8_t tag = Byte(what);
    switch (tag) {
      case vaInt8:
        return static_cast<int8_t>(Unsigned(1, what));
      case vaInt16:
        return static_cast<int16_t>(Unsigned(2, what));
      case vaInt32:
        return static_cast<int32_t>(Unsigned(4, what));
      case vaInt64:
        return static_cast<int64_t>(Unsigned(8, what));
      default:
        Fail(offset, std::string(what) + ": integer value expected but value type " +
                         std::to_string(tag) + " found");
    }
  }

  TFormObject ReadComponent(int depth) {
    TFormObject obj;
    const size_t start = pos_;
    obj.Line = Offset(start);
    CheckDepth(depth, start);
    const uint8_t first = PeekByte("component");
    // A high nibble of F marks a flags byte. Any other value is already the length of the class
    // name and stays unread; class names of 240 bytes or more therefore cannot be told from flags.
    if ((first & 0xF0) == 0xF0) {
      ++pos_;
      const uint8_t flags = first & 0x0F;
      if ((flags & kFlagChildPos) != 0) {
        const size_t offset = pos_;
        const int64_t child_pos = IntegerValue("child position");
        if (child_pos < INT_MIN || child_pos > INT_MAX) Fail(offset, "child position out of range");
        obj.ChildPos = static_cast<int>(child_pos);
      }
      // Inline wins when both flags are set.
      obj.Kind = (flags & kFlagInline) != 0      ? TObjectKind::Inline
                 : (flags & kFlagInherited) != 0 ? TObjectKind::Inherited
                                                 : TObjectKind::Object;
    }
    const size_t class_offset = pos_;
    obj.ClassName = ShortString("class name");
    if (obj.ClassName.empty()) Fail(class_offset, "class name expected");
    obj.Name = ShortString("component name");
    while (true) {
      const size_t offset = pos_;
      std::string name = ShortString("property name");
      // A zero length byte reads as an empty name and ends the properties.
      if (name.empty()) break;
      TFormProperty prop;
      prop.Name = std::move(name);
      prop.Line = Offset(offset);
      prop.Value = ReadValue(depth);
      obj.Properties.push_back(std::move(prop));
    }
    // A zero byte ends the children. It stands where a child's flags or class name length would
    // be, which is unambiguous because an empty class name is refused.
    while (PeekByte("child component") != 0)
      obj.Children.push_back(ReadComponent(depth + 1));
    ++pos_;
    return obj;
  }

  static Extended ToExtended(float f) { return f; }
  static Extended ToExtended(double d) { return d; }

  // depth: the nesting level of whatever holds the value.
  TFormValue ReadValue(int depth) {
    TFormValue v;
    const size_t offset = pos_;
    v.Line = Offset(offset);
    const uint8_t tag = Byte("value");
    switch (tag) {
      case vaNull:
        v.Type = TValueType::Null;
        break;
      case vaList:
        // A list is one level below its holder: directly in a property of the root (level 1) it is
        // level 2, and a list inside it level 3.
        CheckDepth(depth + 1, offset);
        v.Type = TValueType::List;
        // The null tag ends the list, so a null cannot be an item.
        while (PeekByte("list") != vaNull) {
          CountItem(pos_);
          v.Items.push_back(ReadValue(depth + 1));
        }
        ++pos_;
        break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        // Steps back to the tag, because IntegerValue reads it again.
        pos_ = offset;
        v.Type = TValueType::Integer;
        v.Int = IntegerValue("integer");
        break;
      case vaExtended:
        v.Type = TValueType::Float;
        v.Float = DecodeExtended80(Take(10, "extended"));
        break;
      case vaSingle:
        v.Type = TValueType::Float;
        v.FloatKind = TFloatKind::Single;
        v.Float = ToExtended(std::bit_cast<float>(static_cast<uint32_t>(Unsigned(4, "single"))));
        break;
      case vaDouble:
      case vaDate:
        v.Type = TValueType::Float;
        v.FloatKind = tag == vaDate ? TFloatKind::Date : TFloatKind::Double;
        v.Float = ToExtended(std::bit_cast<double>(Unsigned(8, "double")));
        break;
      case vaCurrency:
        v.Type = TValueType::Float;
        v.FloatKind = TFloatKind::Currency;
        // Currency is stored as a scaled 64-bit integer, not as floating-point bits.
        v.Float = ScaledToCurrency(static_cast<int64_t>(Unsigned(8, "currency")));
        break;
      case vaString:
        v.Type = TValueType::String;
        v.StringKind = TStringKind::Short;
        v.Str = FromCp1252(Bytes(Byte("string"), "string"));
        break;
      case vaLString:
        v.Type = TValueType::String;
        v.StringKind = TStringKind::Long;
        v.Str = FromCp1252(Bytes(Unsigned(4, "string"), "string"));
        break;
      case vaUTF8String:
        v.Type = TValueType::String;
        v.StringKind = TStringKind::Utf8;
        v.Str = FromUtf8(Bytes(Unsigned(4, "UTF-8 string"), "UTF-8 string"));
        break;
      case vaWString: {
        v.Type = TValueType::String;
        v.StringKind = TStringKind::Wide;
        const uint64_t units = Unsigned(4, "wide string");
        // The prefix counts 16-bit units, hence twice as many bytes. The product is computed in 64
        // bits, so the largest count does not wrap.
        v.Str = DecodeUtf16Le(Take(units * 2, "wide string"), static_cast<size_t>(units));
        break;
      }
      case vaIdent:
        v.Type = TValueType::Ident;
        v.Ident = ShortString("identifier");
        break;
      case vaFalse:
      case vaTrue:
        v.Type = TValueType::Boolean;
        v.Bool = tag == vaTrue;
        break;
      case vaNil:
        v.Type = TValueType::Nil;
        break;
      case vaBinary: {
        v.Type = TValueType::Binary;
        const uint64_t size = Unsigned(4, "binary data");
        // The size is checked against the input before assign allocates memory for it.
        const uint8_t* p = Take(size, "binary data");
        v.Bytes.assign(p, p + size);
        break;
      }
      case vaSet:
        v.Type = TValueType::Set;
        while (true) {
          std::string item = ShortString("set element");
          if (item.empty()) break;
          // Counted after the name is read, so an error here gives the offset just behind the
          // element.
          CountItem(pos_);
          v.SetItems.push_back(std::move(item));
        }
        break;
      case vaCollection:
        CheckDepth(depth + 1, offset);
        v.Type = TValueType::Collection;
        ReadCollectionItems(v, depth + 1);
        break;
      default:
        Fail(offset, "unknown value type " + std::to_string(tag));
    }
    return v;
  }

  // depth: the nesting level of the collection.
  void ReadCollectionItems(TFormValue& v, int depth) {
    while (true) {
      const size_t offset = pos_;
      const uint8_t tag = PeekByte("collection");
      if (tag == vaNull) {
        ++pos_;
        return;
      }
      CheckDepth(depth + 1, offset);
      TFormCollectionItem item;
      item.Line = Offset(offset);
      // Anything but a list marker has to be an index; IntegerValue rejects tags that are not
      // integers.
      if (tag != vaList) item.Index = IntegerValue("collection item");
      const size_t list_offset = pos_;
      if (Byte("collection item") != vaList) {
        Fail(list_offset, "collection item: list marker (value type 1) expected");
      }
      while (true) {
        const size_t prop_offset = pos_;
        std::string name = ShortString("property name");
        if (name.empty()) break;
        TFormProperty prop;
        prop.Name = std::move(name);
        prop.Line = Offset(prop_offset);
        prop.Value = ReadValue(depth + 1);
        item.Properties.push_back(std::move(prop));
      }
      v.CollectionItems.push_back(std::move(item));
    }
  }

  std::string_view data_;
  std::string file_;
  size_t pos_ = 0;
  size_t items_ = 0;
};

}  // namespace

TFormObject ReadBinaryForm(std::string_view bytes, const TFormSource& src) {
  // The placeholder name stands in error messages when the source has no file name.
  return TBinaryReader(bytes, src.FileName.empty() ? "<memory>" : src.FileName).ReadFile();
}

}  // namespace kiv::form
