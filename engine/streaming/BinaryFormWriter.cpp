/*
 * Serialises a form tree into the binary form format, appending to one string while walking the
 * tree depth first. Each component is written as optional flags, class name, name, properties and
 * children, and zero bytes close the property and child lists. Limits on nesting, name lengths and
 * number ranges are checked on the way, and a violation throws instead of returning partial
 * output. Property values go through a dispatch on their type that calls itself for lists and
 * returns to the property writer for collection items.
 */
#include "engine/streaming/BinaryFormWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/streaming/FormErrors.h"
#include "engine/streaming/detail/BinaryTags.h"
#include "engine/streaming/detail/FormLimits.h"
#include "engine/streaming/detail/FormNumbers.h"
#include "engine/streaming/detail/FormText.h"

namespace kiv::form {

namespace {

using namespace detail;

// out_ collects the bytes, and where_ names the component being written so that errors can say
// where they occurred.
class TBinaryWriter {
 public:
  std::string Write(const TFormObject& root) {
    // Assigning the signature also discards whatever an earlier call left in the buffer.
    out_ = "TPF0";
    WriteComponent(root, 1);
    return std::move(out_);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw EWriteError(where_.empty() ? what : where_ + ": " + what);
  }

  void CheckDepth(int depth) {
    if (depth > kMaxNesting) Fail("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
  }

  void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  // Writes the low bytes first. Negative numbers arrive as two's complement, so -1 in two bytes is
  // FF FF.
  void Unsigned(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Guards the 32-bit length field; a larger size would otherwise lose its upper bits.
  void Length32(size_t n, const char* what) {
    if (n > std::numeric_limits<uint32_t>::max()) Fail(std::string(what) + " too long");
    Unsigned(n, 4);
  }

  // An empty string is allowed and becomes a single zero byte, as for a component without a name.
  // Where that would act as an end marker, Name must be used.
  void ShortString(std::string_view s, const char* what) {
    if (s.size() > 255) Fail(std::string(what) + " longer than 255 bytes");
    Byte(static_cast<uint8_t>(s.size()));
    out_.append(s);
  }
  void Name(std::string_view s, const char* what) {
    // An empty name would end the list it is in.
    if (s.empty()) Fail(std::string(what) + " is empty");
    ShortString(s, what);
  }

  // The smallest tag that holds the value.
  void Integer(int64_t v) {
    // Tested from narrow to wide: 100 fits vaInt8, while 200 exceeds 127 and becomes vaInt16 with
    // the bytes C8 00.
    if (v >= INT8_MIN && v <= INT8_MAX) {
      Byte(vaInt8);
      Unsigned(static_cast<uint64_t>(v), 1);
    } else if (v >= INT16_MIN && v <= INT16_MAX) {
      Byte(vaInt16);
      Unsigned(static_cast<uint64_t>(v), 2);
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
      Byte(vaInt32);
      Unsigned(static_cast<uint64_t>(v), 4);
    } else {
      Byte(vaInt64);
      Unsigned(static_cast<uint64_t>(v), 8);
    }
  }

  void WriteComponent(const TFormObject& obj, int depth) {
    CheckDepth(depth);
    // Saved so that, once a child is done, errors in the rest of the parent name the parent again.
    const std::string outer = where_;
    where_ = obj.Name.empty() ? "object " + obj.ClassName : obj.Name;
    uint8_t flags = 0;
    if (obj.Kind == TObjectKind::Inherited) flags |= kFlagInherited;
    if (obj.Kind == TObjectKind::Inline) flags |= kFlagInline;
    if (obj.ChildPos) flags |= kFlagChildPos;
    // A plain object without a child position gets no flags byte and starts directly with its
    // class name length.
    if (flags != 0) Byte(0xF0 | flags);
    // The position must directly follow the flags byte, where the reader looks for it.
    if (obj.ChildPos) Integer(*obj.ChildPos);
    // A class name starting with a byte of 0xF0 or more would read as a flags byte.
    if (obj.ClassName.size() >= 0xF0 && obj.ClassName.size() <= 0xFF) {
      // This covers 240 to 255 bytes; longer names fall through to the 255-byte limit in
      // ShortString.
      Fail("class name longer than 239 bytes");
    }
    Name(obj.ClassName, "class name");
    ShortString(obj.Name, "component name");
    WriteProperties(obj.Properties, depth);
    for (const TFormObject& child : obj.Children)
      WriteComponent(child, depth + 1);
    // Ends the child list and is written even when there are no children.
    Byte(0);
    where_ = outer;
  }

  // Also used for collection items, whose properties have the same layout. The depth is that of
  // the component or item that holds them.
  void WriteProperties(const std::vector<TFormProperty>& props, int depth) {
    for (const TFormProperty& prop : props) {
      Name(prop.Name, "property name");
      WriteValue(prop.Value, depth, false);
    }
    Byte(0);
  }

  // The kind a tree read from a binary file recorded is kept where it can hold the text, so
  // such a tree writes back the bytes it came from; a Short string (the default, and what the
  // text reader gives) takes the smallest tag that holds it.
  void WriteString(const String& s, TStringKind kind) {
    // A null result means that the text can be written; otherwise it describes the obstacle.
    if (const char* problem = StringWriteProblem(s)) {
      Fail(std::string("a string with ") + problem + " cannot be written");
    }
    const bool surrogates =
        std::any_of(s.begin(), s.end(), [](char32_t c) { return c >= 0xD800 && c <= 0xDFFF; });
    // UTF-8 cannot hold a lone surrogate; UTF-16 can.
    if (kind == TStringKind::Utf8 && !surrogates) {
      // UTF-8 text with a surrogate skips this branch and, not being ASCII, ends up as a wide
      // string below.
      const std::string bytes = ToUtf8(s);
      Byte(vaUTF8String);
      Length32(bytes.size(), "string");
      out_ += bytes;
      return;
    }
    const bool ascii = std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x80; });
    if (ascii && kind != TStringKind::Wide) {
      // Only ASCII is the same in every 8-bit code page.
      std::string bytes(s.begin(), s.end());
      // Only the Short kind uses the one-byte length. A Long string of 5 characters keeps
      // vaLString, and a Short one of 300 characters moves up to it.
      if (bytes.size() <= 255 && kind == TStringKind::Short) {
        Byte(vaString);
        ShortString(bytes, "string");
      } else {
        Byte(vaLString);
        Length32(bytes.size(), "string");
        out_ += bytes;
      }
      return;
    }
    Byte(vaWString);
    const size_t count_at = out_.size();
    // Reserves the count, which is known only after encoding and is filled in below. It counts
    // 16-bit units, not characters: U+1F600 adds 2.
    Unsigned(0, 4);
    const size_t units = AppendUtf16Le(out_, s);
    if (units > std::numeric_limits<uint32_t>::max()) Fail("string too long");
    for (int i = 0; i < 4; ++i)
      out_[count_at + i] = static_cast<char>(units >> (8 * i));
  }

  // depth: the nesting level of whatever holds the value.
  void WriteValue(const TFormValue& v, int depth, bool in_list) {
    switch (v.Type) {
      case TValueType::Null:
        // In a list the null tag is the end marker, so a null item would cut the list short when
        // read.
        if (in_list) Fail("a null value cannot be a list item");
        Byte(vaNull);
        return;
      case TValueType::Integer:
        Integer(v.Int);
        return;
      case TValueType::Float:
        WriteFloat(v.Float, v.FloatKind);
        return;
      case TValueType::String:
        WriteString(v.Str, v.StringKind);
        return;
      case TValueType::Ident:
        Byte(vaIdent);
        ShortString(v.Ident, "identifier");
        return;
      case TValueType::Boolean:
        Byte(v.Bool ? vaTrue : vaFalse);
        return;
      case TValueType::Nil:
        Byte(vaNil);
        return;
      case TValueType::Set:
        Byte(vaSet);
        for (const std::string& item : v.SetItems)
          Name(item, "set element");
        Byte(0);
        return;
      case TValueType::List:
        // Levels are counted as in the reader, so a tree accepted here is not too deep to read
        // back.
        CheckDepth(depth + 1);
        Byte(vaList);
        for (const TFormValue& item : v.Items)
          WriteValue(item, depth + 1, true);
        Byte(vaNull);
        return;
      case TValueType::Binary:
        Byte(vaBinary);
        Length32(v.Bytes.size(), "binary data");
        out_.append(v.Bytes.begin(), v.Bytes.end());
        return;
      case TValueType::Collection:
        CheckDepth(depth + 1);
        Byte(vaCollection);
        for (const TFormCollectionItem& item : v.CollectionItems) {
          // The collection is one level below its holder and the item two, so an item in the
          // root's collection is level 3.
          CheckDepth(depth + 2);
          // The index is optional; the list marker after it is required either way.
          if (item.Index) Integer(*item.Index);
          Byte(vaList);
          WriteProperties(item.Properties, depth + 2);
        }
        Byte(vaNull);
        return;
    }
    // Reached only when Type holds a value outside the cases above.
    Fail("unknown value type");
  }

  void WriteFloat(Extended value, TFloatKind kind) {
    switch (kind) {
      case TFloatKind::Extended: {
        uint8_t bytes[10];
        Byte(vaExtended);
        EncodeExtended80(value, bytes);
        out_.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
        return;
      }
      case TFloatKind::Single:
        // Infinities and NaN pass, as a float can represent them. A finite 1e39 is refused, since
        // the largest float is about 3.4e38.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
          Fail("single value out of range");
        }
        Byte(vaSingle);
        Unsigned(std::bit_cast<uint32_t>(static_cast<float>(value)), 4);
        return;
      case TFloatKind::Double:
      case TFloatKind::Date:
        // Matters where Extended is wider than double; where they are the same type, no finite
        // value exceeds the limit.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::max()) {
          Fail("double value out of range");
        }
        Byte(kind == TFloatKind::Date ? vaDate : vaDouble);
        Unsigned(std::bit_cast<uint64_t>(static_cast<double>(value)), 8);
        return;
      case TFloatKind::Currency: {
        // No result means that the amount does not fit the scaled 64-bit integer. The test must
        // come before the tag and the dereference.
        const std::optional<int64_t> scaled = CurrencyToScaled(value);
        if (!scaled) Fail("currency value out of range");
        Byte(vaCurrency);
        Unsigned(static_cast<uint64_t>(*scaled), 8);
        return;
      }
    }
  }

  std::string out_;
  std::string where_;
};

}  // namespace

std::string WriteBinaryForm(const TFormObject& root) {
  // A fresh writer for each call means that no state carries over between forms.
  return TBinaryWriter().Write(root);
}

}  // namespace kiv::form
