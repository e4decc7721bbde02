/*
 * Keeps a table of graphic classes, picks one by name or by the first bytes of a file, and lets a
 * picture own the resulting graphic. Loading and assigning build the new graphic first and then
 * pass it to SetGraphic, which hooks its OnChange and notifies. A copy of the streamed form data
 * is kept beside the graphic and dropped on a change, so code that wants to keep it must store it
 * after SetGraphic.
 */
#include "engine/graphics/Picture.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/base/String.h"
#include "engine/components/Filer.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Icon.h"
#include "engine/graphics/JPEGImage.h"
#include "engine/graphics/Metafile.h"
#include "engine/graphics/PngImage.h"
#include "engine/graphics/detail/GraphicData.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TPicture, TPersistent)

namespace {

template <class T>
TGraphicClassInfo Builtin(const char* name) {
  return TGraphicClassInfo{name, [] { return std::unique_ptr<TGraphic>(new T()); }};
}

struct TClassTable {
  std::mutex mutex;
  // Entries are held by pointer so that the addresses Find returns survive growth of the vector.
  std::vector<std::unique_ptr<TGraphicClassInfo>> classes;
  TClassTable() {
    // TPngImage is entered twice, so data naming TPNGObject creates the same class.
    for (auto& c : {Builtin<TBitmap>("TBitmap"), Builtin<TJPEGImage>("TJPEGImage"),
                    Builtin<TPngImage>("TPngImage"), Builtin<TPngImage>("TPNGObject"),
                    Builtin<TIcon>("TIcon"), Builtin<TMetafile>("TMetafile")})
      classes.push_back(std::make_unique<TGraphicClassInfo>(c));
  }
};

TClassTable& Table() {
  static TClassTable table;
  return table;
}

bool Starts(std::string_view b, std::string_view sig) {
  return b.substr(0, sig.size()) == sig;
}

// Reads four bytes in little-endian order, whatever the host's order or the pointer's alignment;
// the caller checks that four are there. The last byte is widened before the shift because 0x80 <<
// 24 does not fit an int.
uint32_t Le32(const char* p) {
  const auto* u = reinterpret_cast<const uint8_t*>(p);
  return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}

// Signatures containing zero bytes are given with an explicit length, since a plain literal would
// end at its first zero. The size checks ahead of the icon and EMF tests keep short input from
// matching or being read past its end.
const char* ClassForSignature(std::string_view b) {
  if (Starts(b, "BM")) return "TBitmap";
  if (Starts(b, "\xFF\xD8\xFF")) return "TJPEGImage";
  if (Starts(b, "\x89PNG\r\n\x1A\n")) return "TPngImage";
  if (b.size() >= 6 &&
      (Starts(b, std::string_view("\0\0\1\0", 4)) || Starts(b, std::string_view("\0\0\2\0", 4))))
    return "TIcon";
  if (b.size() >= 44 && Le32(b.data()) == 1 && b.substr(40, 4) == " EMF") return "TMetafile";
  if (Starts(b, "\xD7\xCD\xC6\x9A") || Starts(b, std::string_view("\1\0\x09\0", 4)) ||
      Starts(b, std::string_view("\2\0\x09\0", 4)))
    return "TMetafile";
  return nullptr;
}

}  // namespace

void TGraphicClasses::Register(TGraphicClassInfo info) {
  TClassTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  // A known name is overwritten in its existing slot, so there is one entry per name and Find has
  // no order to depend on.
  for (auto& c : t.classes)
    if (SameText(std::string_view(c->Name), std::string_view(info.Name))) {
      *c = std::move(info);
      return;
    }
  t.classes.push_back(std::make_unique<TGraphicClassInfo>(std::move(info)));
}

const TGraphicClassInfo* TGraphicClasses::Find(std::string_view name) {
  TClassTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto& c : t.classes)
    if (SameText(std::string_view(c->Name), name)) return c.get();
  return nullptr;
}

std::unique_ptr<TGraphic> GraphicFromBytes(std::string_view bytes) {
  // A graphic field's own header: count 1, type 0x0100, then the size of what follows.
  if (bytes.size() >= 8 && Starts(bytes, std::string_view("\1\0\0\1", 4)) &&
      Le32(bytes.data() + 4) <= bytes.size() - 8)
    bytes = bytes.substr(8, Le32(bytes.data() + 4));
  const char* name = ClassForSignature(bytes);
  if (name == nullptr && bytes.size() > 40) {
    // A DIB without its file header, as the clipboard holds it.
    const uint32_t header = Le32(bytes.data());
    // These are the sizes of the BITMAPINFOHEADER, V4 and V5 headers, which a DIB states in its
    // first four bytes.
    if (header == 40 || header == 108 || header == 124) {
      auto bmp = std::make_unique<TBitmap>();
      bmp->LoadFromDIBBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      return bmp;
    }
  }
  const TGraphicClassInfo* info = name ? TGraphicClasses::Find(name) : nullptr;
  if (info == nullptr) throw EInvalidGraphic("Unknown picture format");
  std::unique_ptr<TGraphic> g = info->Create();
  std::istringstream in{std::string(bytes)};
  g->LoadFromStream(in);
  return g;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// The handler captures this, which holds because the picture owns the graphic and cannot be
// copied. It has to be set again for each new graphic.
void TPicture::Attach() {
  data_.clear();
  if (graphic_) graphic_->OnChange = [this](TObject*) { Changed(); };
}

// Runs for a replaced graphic and for an edit inside the current one. The stored bytes go first,
// so a listener that writes the picture gets the new state.
void TPicture::Changed() {
  data_.clear();
  if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> value) {
  graphic_ = std::move(value);
  Attach();
  Changed();
}

void TPicture::SetGraphic(const TGraphic* value) {
  if (value == graphic_.get() && value != nullptr) return;
  if (value == nullptr) {
    SetGraphic(std::unique_ptr<TGraphic>());
    return;
  }
  // The copy is made through the table, so the class of value must be registered under its
  // ClassName(). Until the copy is complete the picture keeps its old graphic.
  const TGraphicClassInfo* info = TGraphicClasses::Find(value->ClassName());
  if (info == nullptr)
    throw EInvalidGraphic(std::string("Unknown picture class ") + value->ClassName());
  std::unique_ptr<TGraphic> copy = info->Create();
  copy->Assign(value);
  SetGraphic(std::move(copy));
}

TBitmap& TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(graphic_.get())) return *b;
  // The returned reference points into the owned graphic and ends with the next replacement.
  SetGraphic(std::unique_ptr<TGraphic>(new TBitmap()));
  return static_cast<TBitmap&>(*graphic_);
}

void TPicture::Assign(const TPersistent* source) {
  if (source == nullptr) {
    SetGraphic(static_cast<const TGraphic*>(nullptr));
  } else if (auto* pic = dynamic_cast<const TPicture*>(source)) {
    if (pic == this) return;
    SetGraphic(pic->GetGraphic());
    // Has to follow SetGraphic, which clears data_; the copy then writes the same bytes as its
    // source.
    data_ = pic->data_;
  } else if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(source);
  }
}

void TPicture::AssignTo(TPersistent* Dest) const {
  if (graphic_ && dynamic_cast<TGraphic*>(Dest) != nullptr) {
    Dest->Assign(graphic_.get());
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TPicture::LoadFromBytes(std::string_view bytes) {
  if (bytes.empty()) {
    SetGraphic(static_cast<const TGraphic*>(nullptr));
    return;
  }
  try {
    SetGraphic(GraphicFromBytes(bytes));
  } catch (...) {
    // Reached by a failed load and also by an exception from an OnChange listener. The picture is
    // emptied before Changed(), so listeners find it empty.
    graphic_.reset();
    data_.clear();
    Changed();
    throw;
  }
}

void TPicture::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EStreamError("Cannot open file \"" + path + "\"");
  const std::string bytes = detail::ReadAll(in);
  try {
    LoadFromBytes(bytes);
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic(path + ": " + e.what());
  }
}

void TPicture::SaveToFile(const std::string& path) const {
  if (!graphic_) throw EInvalidGraphic("The picture is empty");
  graphic_->SaveToFile(path);
}

void TPicture::DefineProperties(TFiler& filer) {
  // The last argument is false for an empty picture, for which WriteData yields no bytes and
  // ReadData would raise.
  filer.DefineBinaryProperty(
      "Data", [this](const std::vector<uint8_t>& d) { ReadData(d); },
      [this](std::vector<uint8_t>& d) { WriteData(d); }, graphic_ != nullptr);
}

void TPicture::ReadData(const std::vector<uint8_t>& data) {
  if (data.empty()) throw EInvalidGraphic("Picture data is empty");
  // Layout example: a first byte of 7 is followed by "TBitmap" in bytes 1 to 7, and the graphic's
  // data starts at byte 8.
  const size_t len = data[0];
  if (1 + len > data.size()) throw EInvalidGraphic("Picture data is cut short");
  const std::string name(reinterpret_cast<const char*>(data.data()) + 1, len);
  const std::string_view rest(reinterpret_cast<const char*>(data.data()) + 1 + len,
                              data.size() - 1 - len);
  const TGraphicClassInfo* info = TGraphicClasses::Find(name);
  std::unique_ptr<TGraphic> g;
  if (info != nullptr) {
    g = info->Create();
    std::istringstream in{std::string(rest)};
    // The size must match exactly: 104 bytes of data have to begin with the number 100.
    g->ReadData(in);
  } else if (rest.size() >= 4 && Le32(rest.data()) == rest.size() - 4) {
    // Classes of other picture libraries derived from the bitmap write its layout: a size,
    // then a picture file.
    try {
      g = GraphicFromBytes(rest.substr(4));
    } catch (const EInvalidGraphic&) {
      // The reader's reason is replaced by the class name, which is what the form file got wrong
      // for this program.
      throw EInvalidGraphic("Unknown picture class " + name);
    }
  } else {
    throw EInvalidGraphic("Unknown picture class " + name);
  }
  // Reached only after a successful read, so unlike LoadFromBytes a failure leaves the previous
  // graphic in place. The bytes are stored last because SetGraphic clears them.
  SetGraphic(std::move(g));
  data_ = data;
}

void TPicture::WriteData(std::vector<uint8_t>& data) const {
  // Returning the stored bytes also keeps the class name as it was read, for instance TPNGObject.
  if (!data_.empty()) {
    data = data_;
    return;
  }
  data.clear();
  if (!graphic_) return;
  const std::string name = graphic_->ClassName();
  // The length has one byte, so a class name may have at most 255 characters.
  data.push_back(static_cast<uint8_t>(name.size()));
  data.insert(data.end(), name.begin(), name.end());
  std::ostringstream out;
  graphic_->WriteData(out);
  const std::string s = out.str();
  data.insert(data.end(), s.begin(), s.end());
}

}  // namespace kiv
