#pragma once
// A picture holder: owns at most one graphic of any registered class, reports its changes,
// reads and writes it in form files (Picture.Data: the class name, then the graphic's own
// data) and recognises picture files by their first bytes. Public header.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Graphic.h"

namespace kiv {

class TBitmap;

/// A graphic class that pictures can hold: the name form files give it and how to make one.
struct TGraphicClassInfo {
  std::string Name;
  std::function<std::unique_ptr<TGraphic>()> Create;
};

/// The graphic classes pictures know: TBitmap, TJPEGImage, TPngImage (also read as
/// TPNGObject), TIcon and TMetafile, then any added. Thread-safe.
class TGraphicClasses {
 public:
  /// Adds or replaces a class by its name (case-insensitive).
  static void Register(TGraphicClassInfo info);
  /// The class of that name, or nullptr.
  static const TGraphicClassInfo* Find(std::string_view name);
};

/// The picture file format that bytes begin with: a graphic of the matching class, loaded.
/// Knows BMP (also behind the 8-byte header of a graphic field, and a DIB without the file
/// header), JPEG, PNG, ICO / CUR, EMF
/// and WMF. Raises EInvalidGraphic "Unknown picture format" for anything else, and the
/// reader's error for a recognised file that is damaged.
std::unique_ptr<TGraphic> GraphicFromBytes(std::string_view bytes);

class TPicture : public TPersistent {
  KIV_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  /// Called after the picture or its graphic changed.
  TNotifyEvent OnChange;

  /// The graphic, owned; nullptr when the picture is empty.
  TGraphic* GetGraphic() const { return graphic_.get(); }
  /// Holds a copy of value (a new graphic of its class, assigned from it); nullptr empties.
  void SetGraphic(const TGraphic* value);
  /// Takes the graphic over.
  void SetGraphic(std::unique_ptr<TGraphic> value);
  /// The graphic as a bitmap: replaces any other graphic by a new empty bitmap first.
  TBitmap& Bitmap();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  /// From a picture (a copy of its graphic), a graphic (a copy of it) or nullptr (empty);
  /// other sources assign themselves (a blob field loads its bytes through LoadFromBytes).
  void Assign(const TPersistent* source) override;

  /// A picture file recognised by its first bytes (GraphicFromBytes). Empty bytes empty the
  /// picture; on an error the picture is left empty and the error raised.
  void LoadFromBytes(std::string_view bytes);
  /// The same from a file; EStreamError when it cannot be opened, and the message names it.
  void LoadFromFile(const std::string& path);
  /// The graphic in its file format; EInvalidGraphic for an empty picture.
  void SaveToFile(const std::string& path) const;

  /// "Data": the class name (a length byte and the name), then the graphic's data.
  void DefineProperties(TFiler& filer) override;
  /// Reads Picture.Data; raises EInvalidGraphic for an unknown class or a damaged graphic. A
  /// class not registered is read when its data is a size and a picture file recognised by
  /// its signature (what bitmap-derived classes of other libraries write).
  void ReadData(const std::vector<uint8_t>& data);
  /// Writes Picture.Data; the bytes read are written back as they were until the graphic
  /// changes.
  void WriteData(std::vector<uint8_t>& data) const;

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  void Changed();
  void Attach();
  std::unique_ptr<TGraphic> graphic_;
  /// Picture.Data as read, while the graphic is unchanged since.
  std::vector<uint8_t> data_;
};

}  // namespace kiv
