#pragma once
// The base of the image controls: a picture placed in the data rectangle by the stretch,
// aspect and alignment settings (CalcSourDestRects), optionally sizing the control sideways
// to it, and sent to the printer as a device-independent bitmap. Metafiles are played onto
// the printer canvas, so they stay vector output.

#include <memory>

#include "core/Printable.h"
#include "engine/graphics/Picture.h"

namespace kiv {

class TBitmap;
class TGraphic;
class TCanvas;

class TKivQRCustomImage : public TkzQRPrintable {
  KIV_CLASS(TKivQRCustomImage, TkzQRPrintable)
 public:
  /// An empty picture whose changes call PictureChanged; KeepAspectRatio on; 105 x 105 pixels.
  explicit TKivQRCustomImage(TComponent* AOwner);
  ~TKivQRCustomImage() override;

  /// Sets the alignment, then checks that no anchored edge would float; a failed check
  /// restores the previous alignment and raises again.
  void SetAlignment(TAlignment Value) override;

  TPicture* GetPicture() const { return FPicture.get(); }
  /// Copies Value into the picture (TPicture::Assign).
  void SetPicture(const TPicture* Value);
  bool GetStretchToFitHor() const { return FStretchToFitHor; }
  void SetStretchToFitHor(bool Value);
  bool GetStretchToFitVert() const { return FStretchToFitVert; }
  void SetStretchToFitVert(bool Value);
  bool GetKeepAspectRatio() const { return FKeepAspectRatio; }
  void SetKeepAspectRatio(bool Value);
  using TkzQRPrintable::GetAutoSize;
  using TkzQRPrintable::SetAutoSize;

  /// The placement: SourRect (picture pixels) and DestRect (native units, relative to the
  /// available area's top-left), both as origin and extent (Right and Bottom hold the width
  /// and the height). An axis with its AutoSize flag may grow beyond the available extent.
  void CalcSourDestRects(bool AutoSizeHor, bool AutoSizeVert, Extended AvailWidth,
                         Extended AvailHeight, int PicWidth, int PicHeight, TRect& SourRect,
                         TkzFloatRect& DestRect) const;
  /// One axis at natural size (96 dpi): the whole picture, or with Flag off and a picture
  /// larger than Available the first pixels that fit, filling it.
  static void CalcNaturalExtent(bool Flag, int Count, int& SourExtent, Extended& DestExtent,
                                Extended Available);
  /// One axis following the stretched other one by Ratio; cut to Available (the source in
  /// proportion) unless Flag.
  static void CalcAspectExtent(bool Flag, int Count, int& SourExtent, Extended& DestExtent,
                               Extended Available, Extended Ratio, Extended OtherExtent);

  /// Sends the SourRect part of the bitmap into DestRect of the canvas (both origin and
  /// extent) through StretchDIBits, with the bitmap's palette selected and halftone
  /// stretching for colour bitmaps; the previous palette is selected back on every path.
  static void PrintBitmapDIB(TCanvas& Canvas, TBitmap& Bitmap, const TRect& SourRect,
                             const TRect& DestRect);

 protected:
  bool IsAutoFloatHorEdge(TkzHorEdge Edge) override;
  /// Prints the picture in one portion; always finished.
  void PrintData(bool& Finished) override;
  /// Does nothing here.
  virtual void PictureChanged(TObject* Sender);
  /// Renders Graphic into Bitmap: a bitmap or a JPEG (set to jf24Bit first) by assignment,
  /// anything else drawn at (0, 0) on a bitmap of its size.
  virtual void ConvertToBitMap(TBitmap& Bitmap, TGraphic& Graphic);

  std::unique_ptr<TPicture> FPicture;
  bool FStretchToFitHor = false;
  bool FStretchToFitVert = false;
  bool FKeepAspectRatio = true;

 private:
  /// The metafile paths: played directly (clipped to the data rectangle when only part
  /// shows), or rasterised into Bitmap when part shows on a device that is not a raster
  /// printer.
  void PrintMetafile(TGraphic& G, TBitmap& Bitmap, const TRect& Sour, const TRect& Dev, Extended X1,
                     Extended Y1, Extended X2, Extended Y2);
};

}  // namespace kiv
