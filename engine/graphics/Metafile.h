#pragma once
// A metafile: a recording of drawing calls, enhanced (EMF) or the older Windows format (WMF,
// placeable or not). Drawing plays the records onto the canvas, so that vector output (PDF,
// SVG) keeps lines, shapes and text as they are. Public header.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/Graphic.h"

namespace kiv {

class TMetafile : public TGraphic {
  KIV_CLASS(TMetafile, TGraphic)
 public:
  TMetafile();
  ~TMetafile() override;

  void Assign(const TPersistent* source) override;

  /// The picture's size in pixels at 96 dpi: the EMF frame, the placeable WMF's box, or a
  /// plain WMF's window extent.
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  /// A metafile's size is its recording's: both are ignored.
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  bool GetEmpty() const override { return bytes_ == nullptr || bytes_->empty(); }
  /// True for EMF, false for WMF.
  bool GetEnhanced() const { return enhanced_; }
  /// The size in hundredths of a millimetre.
  int GetMMWidth() const { return mm_width_; }
  int GetMMHeight() const { return mm_height_; }

  /// Plays the records with the picture's frame mapped onto rect. Records that cannot be
  /// played (regions, paths of curves, raster operations other than copies) are passed over;
  /// a record that runs past the file ends the playing.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  /// Raises EInvalidGraphic "Metafile is not valid: <reason>" for a header that is no EMF or
  /// WMF header or whose records do not fit the file.
  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  bool enhanced_ = false;
  int width_ = 0;
  int height_ = 0;
  int mm_width_ = 0;
  int mm_height_ = 0;
};

}  // namespace kiv
