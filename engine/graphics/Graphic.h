#pragma once
// The abstract picture of the platform: something with a size that draws itself stretched into
// a rectangle of a canvas. TBitmap is the one graphic here; picture file formats (JPEG,
// metafiles, icons, PNG) subclass TGraphic elsewhere. Public header.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Events.h"
#include "engine/base/Exception.h"
#include "engine/base/Geometry.h"
#include "engine/components/Persistent.h"
#include "engine/graphics/Gdi.h"

namespace kiv {

class TCanvas;

/// A picture that cannot be read or is not valid.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class TGraphic : public TPersistent {
  KIV_CLASS(TGraphic, TPersistent)
 public:
  /// Called after the picture changed.
  TNotifyEvent OnChange;

  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  /// True when there is nothing to draw.
  virtual bool GetEmpty() const = 0;
  int Width() const { return GetWidth(); }
  int Height() const { return GetHeight(); }
  bool Empty() const { return GetEmpty(); }

  /// Drawn with a transparent background (for a bitmap: its TransparentColor).
  virtual bool GetTransparent() const { return transparent_; }
  virtual void SetTransparent(bool value);
  /// The colour palette of a palette-based picture; null for true-colour pictures.
  virtual HPALETTE GetPalette() const { return nullptr; }
  virtual void SetPalette(HPALETTE palette) {}
  bool GetModified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }

  /// Draws the picture stretched into rect (device pixels of the canvas). TCanvas::Draw and
  /// StretchDraw call this.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;

  /// Reads or writes the picture in its file format; raise EInvalidGraphic on bad data.
  virtual void LoadFromStream(std::istream& stream) = 0;
  virtual void SaveToStream(std::ostream& stream) const = 0;
  /// Through the streams; raise EStreamError when the file cannot be opened.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;
  /// The picture's layout inside a form file's Picture.Data, after the class name: the file
  /// format, or for classes that write one a 4-byte size first.
  virtual void ReadData(std::istream& stream) { LoadFromStream(stream); }
  virtual void WriteData(std::ostream& stream) const { SaveToStream(stream); }

  /// The JPEG file the pixels were decoded from, when the picture keeps it; PDF output then
  /// embeds these bytes rather than the decoded pixels. Null when there is none. A graphic
  /// drops it when its pixels change.
  std::shared_ptr<const std::vector<uint8_t>> OriginalJpeg() const { return jpeg_; }
  void SetOriginalJpeg(std::shared_ptr<const std::vector<uint8_t>> bytes);

 protected:
  /// Marks the picture modified and calls OnChange.
  virtual void Changed();

 private:
  bool transparent_ = false;
  bool modified_ = false;
  std::shared_ptr<const std::vector<uint8_t>> jpeg_;
};

}  // namespace kiv
