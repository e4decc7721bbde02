/*
 * Prints a picture inside a control's data rectangle, scaled, cropped and aligned as its
 * properties ask. PrintData works out which part of the picture goes where through
 * CalcSourDestRects, adjusts the control's width when it sizes itself, and then sends metafiles to
 * PrintMetafile and other graphics through ConvertToBitMap to PrintBitmapDIB. Throughout, the
 * source, destination and device rectangles carry a width in Right and a height in Bottom, not
 * edges; only the rectangles given to StretchDraw hold real edges.
 */
#include "controls/CustomImage.h"

#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/JPEGImage.h"
#include "engine/graphics/Metafile.h"
#include "engine/graphics/Screen.h"
#include "engine/report/QRPrinter.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRCustomImage, TkzQRPrintable)

namespace {

// Native units to picture pixels: pictures are measured at 96 dpi.
constexpr Extended K = 96.0L / 254.0L;

}  // namespace

TKivQRCustomImage::TKivQRCustomImage(TComponent* AOwner)
    : TkzQRPrintable(AOwner), FPicture(std::make_unique<TPicture>()) {
  // The most derived override: the notice goes through the virtual call.
  FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
  FKeepAspectRatio = true;
  SetHeight(105);
  SetWidth(105);
}

TKivQRCustomImage::~TKivQRCustomImage() {
  // The handler captures this, so it is unhooked before the picture goes and cannot call into a
  // control being destroyed.
  FPicture->OnChange = nullptr;
  FPicture.reset();
}

void TKivQRCustomImage::SetPicture(const TPicture* Value) {
  FPicture->Assign(Value);
}

void TKivQRCustomImage::SetStretchToFitHor(bool Value) {
  if (Value == FStretchToFitHor) return;
  FStretchToFitHor = Value;
  Invalidate();
}

void TKivQRCustomImage::SetStretchToFitVert(bool Value) {
  if (Value == FStretchToFitVert) return;
  FStretchToFitVert = Value;
  Invalidate();
}

void TKivQRCustomImage::SetKeepAspectRatio(bool Value) {
  if (Value == FKeepAspectRatio) return;
  FKeepAspectRatio = Value;
  Invalidate();
}

void TKivQRCustomImage::SetAlignment(TAlignment Value) {
  const TAlignment old = GetAlignment();
  if (Value == old) return;
  // The check has to see the new alignment, so the value is set first; if anything throws, the old
  // one is put back and the error passed on.
  try {
    TQRPrintable::SetAlignment(Value);
    CheckFloatEdgesNotAnchored();
  } catch (...) {
    TQRPrintable::SetAlignment(old);
    throw;
  }
}

// With AutoSize the edge opposite the aligned side floats: the right one for left-justified
// pictures, the left one for right-justified, both for centred.
bool TKivQRCustomImage::IsAutoFloatHorEdge(TkzHorEdge Edge) {
  if (!GetAutoSize()) return false;
  const TAlignment a = GetAlignment();
  if (Edge == edLeft) return a == taRightJustify || a == taCenter;
  return a == taLeftJustify || a == taCenter;
}

// Size along one axis without scaling. With Flag the whole Count is shown, however little is
// Available; otherwise the picture is cropped. For Available 254, M is 96: a Count of 48 is shown
// whole on 127 units, a Count of 200 is cut to 96 pixels on 254 units.
void TKivQRCustomImage::CalcNaturalExtent(bool Flag, int Count, int& SourExtent,
                                          Extended& DestExtent, Extended Available) {
  if (Flag) {
    SourExtent = Count;
    DestExtent = Count / K;
    return;
  }
  const int64_t M = Round(Available * K);
  if (Count < M) {
    SourExtent = Count;
    DestExtent = Count / K;
  } else {
    SourExtent = static_cast<int>(M);
    DestExtent = Available;
  }
}

// Size along one axis when the other is already fixed and sets the scale. With OtherExtent 100 and
// Ratio 2 the picture needs 200 units; if only 150 are available and Flag is off, 300 of 400
// pixels are shown on those 150.
void TKivQRCustomImage::CalcAspectExtent(bool Flag, int Count, int& SourExtent,
                                         Extended& DestExtent, Extended Available, Extended Ratio,
                                         Extended OtherExtent) {
  DestExtent = OtherExtent * Ratio;
  if (Flag || Available >= DestExtent) {
    SourExtent = Count;
  } else {
    SourExtent = static_cast<int>(Round(Available / DestExtent * Count));
    DestExtent = Available;
  }
}

// Both Top values stay 0, so a crop in height keeps the top of the picture. PicHeight must not be
// zero, and the stretched axis has to be set before the free one, which takes its scale from it.
void TKivQRCustomImage::CalcSourDestRects(bool AutoSizeHor, bool AutoSizeVert, Extended AvailWidth,
                                          Extended AvailHeight, int PicWidth, int PicHeight,
                                          TRect& SourRect, TkzFloatRect& DestRect) const {
  SourRect = TRect{0, 0, 0, 0};
  DestRect = TkzFloatRect{0, 0, 0, 0};
  const Extended Aspect = static_cast<Extended>(PicWidth) / PicHeight;
  if (FStretchToFitHor) {
    SourRect.Right = PicWidth;
    DestRect.Right = AvailWidth;
  }
  if (FStretchToFitVert) {
    SourRect.Bottom = PicHeight;
    DestRect.Bottom = AvailHeight;
  }
  if (FStretchToFitHor && FStretchToFitVert) {
    if (FKeepAspectRatio) {
      // In a box of 300 by 200 the limit is 1.5: an aspect of 2 keeps the width and gives 300 by
      // 150, an aspect of 1 keeps the height and gives 200 by 200.
      if (Aspect < DestRect.Right / DestRect.Bottom)
        DestRect.Right = DestRect.Bottom * Aspect;
      else
        DestRect.Bottom = DestRect.Right / Aspect;
    }
  } else {
    if (!FStretchToFitHor) {
      if (FStretchToFitVert && FKeepAspectRatio)
        CalcAspectExtent(AutoSizeHor, PicWidth, SourRect.Right, DestRect.Right, AvailWidth, Aspect,
                         DestRect.Bottom);
      else
        CalcNaturalExtent(AutoSizeHor, PicWidth, SourRect.Right, DestRect.Right, AvailWidth);
    }
    if (!FStretchToFitVert) {
      if (FStretchToFitHor && FKeepAspectRatio)
        CalcAspectExtent(AutoSizeVert, PicHeight, SourRect.Bottom, DestRect.Bottom, AvailHeight,
                         1 / Aspect, DestRect.Right);
      else
        CalcNaturalExtent(AutoSizeVert, PicHeight, SourRect.Bottom, DestRect.Bottom, AvailHeight);
    }
  }
  // A picture wider than the control gets a negative Left: 300 units in 200 start at -100 when
  // right-justified, at -50 when centred. A cropped one shows its matching part: 96 of 200 pixels
  // start at 104 or at 52.
  switch (GetAlignment()) {
    case taLeftJustify:
      break;
    case taRightJustify:
      DestRect.Left = AvailWidth - DestRect.Right;
      if (SourRect.Right < PicWidth) SourRect.Left = PicWidth - SourRect.Right;
      break;
    case taCenter:
      DestRect.Left = (AvailWidth - DestRect.Right) / 2;
      if (SourRect.Right < PicWidth) SourRect.Left = (PicWidth - SourRect.Right) / 2;
      break;
  }
}

void TKivQRCustomImage::PictureChanged(TObject*) {}

// Graphics other than JPEGs and bitmaps are drawn at their own size, in whatever pixel format the
// caller gave Bitmap. For a JPEG the format is changed on the picture's own object, not on a copy.
void TKivQRCustomImage::ConvertToBitMap(TBitmap& Bitmap, TGraphic& Graphic) {
  if (auto* jpeg = ClassCast<TJPEGImage>(&Graphic)) {
    jpeg->SetPixelFormat(jf24Bit);
    Bitmap.Assign(jpeg);
  } else if (ClassCast<TBitmap>(&Graphic) != nullptr) {
    Bitmap.Assign(&Graphic);
  } else {
    Bitmap.SetWidth(Graphic.Width());
    Bitmap.SetHeight(Graphic.Height());
    Bitmap.Canvas().Draw(0, 0, Graphic);
  }
  GdiFlush();
}

void TKivQRCustomImage::PrintBitmapDIB(TCanvas& Canvas, TBitmap& Bitmap, const TRect& SourRect,
                                       const TRect& DestRect) {
  GdiFlush();
  // The header and colour table as one block, freed on every path with the vector.
  const std::vector<uint8_t> info = Bitmap.BitmapInfo();
  GdiFlush();
  const void* bits = static_cast<const TBitmap&>(Bitmap).Bits();
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
  int sour_top = SourRect.Top;
  // A positive biHeight means the rows are stored bottom-up and StretchDIBits counts the source
  // from the lowest row: the top 60 rows of 100 start at 40.
  if (header->biHeight > 0) sour_top = Bitmap.Height() - SourRect.Top - SourRect.Bottom;
  const HPALETTE previous = Canvas.SelectPalette(Bitmap.GetPalette(), true);
  Canvas.RealizePalette();
  // Puts the previous palette back on every way out, also when a call below throws.
  struct TRestore {
    TCanvas& canvas;
    HPALETTE palette;
    ~TRestore() {
      GdiFlush();
      canvas.SelectPalette(palette, true);
      canvas.RealizePalette();
    }
  } restore{Canvas, previous};
  Canvas.SetStretchBltMode(Bitmap.GetMonochrome() ? COLORONCOLOR : HALFTONE);
  Canvas.SetCopyMode(SRCCOPY);
  GdiFlush();
  StretchDIBits(Canvas.Handle(), DestRect.Left, DestRect.Top, DestRect.Right, DestRect.Bottom,
                SourRect.Left, sour_top, SourRect.Right, SourRect.Bottom, bits,
                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
}

void TKivQRCustomImage::PrintData(bool& Finished) {
  Finished = true;
  TGraphic* G = FPicture->GetGraphic();
  // A picture without height has no aspect; one too small to show a pixel prints nothing.
  if (G == nullptr || G->Empty() || G->Width() <= 0 || G->Height() <= 0) return;
  TQRPrinter* printer = QRPrinter();
  if (printer == nullptr || printer->Canvas() == nullptr) return;
  const TKZQRPrintPositionsInfo& pi = PositionsInfo();
  const Extended DataTop = pi.GetAbsDataTop(), DataBottom = pi.GetAbsDataBottom();
  const Extended DataLeft = pi.GetAbsDataLeft(), DataRight = pi.GetAbsDataRight();
  TRect Sour;
  TkzFloatRect Dest;
  // The data edges are inclusive, hence the + 1 here and the - 1 in Y2 and X2. The height is never
  // auto-sized, so a picture too tall is cropped or scaled, not given more room.
  CalcSourDestRects(GetAutoSize(), false, DataRight - DataLeft + 1, DataBottom - DataTop + 1,
                    G->Width(), G->Height(), Sour, Dest);
  if (Sour.Right <= 0 || Sour.Bottom <= 0) return;
  const Extended Y1 = DataTop + Dest.Top;
  const Extended Y2 = Y1 + Dest.Bottom - 1;
  const Extended X1 = DataLeft + Dest.Left;
  const Extended X2 = X1 + Dest.Right - 1;
  // Negative amounts shrink the control to a narrower picture. With edges 100 and 299 and a
  // centred picture 300 wide, X1 is 50 and X2 is 349, so each side gains 50. Both amounts are
  // reckoned from the edges copied before the first ExpandHor.
  if (GetAutoSize()) {
    if (X1 != DataLeft) ExpandHor(edLeft, DataLeft - X1);
    if (X2 != DataRight) ExpandHor(edRight, X2 - DataRight);
  }
  const TRect Dev{printer->XPos(X1), printer->YPos(Y1), printer->XSize(X2 - X1),
                  printer->YSize(Y2 - Y1)};
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  if (ClassCast<TMetafile>(G) != nullptr) {
    PrintMetafile(*G, bitmap, Sour, Dev, X1, Y1, X2, Y2);
    return;
  }
  ConvertToBitMap(bitmap, *G);
  PrintBitmapDIB(*printer->Canvas(), bitmap, Sour, Dev);
}

void TKivQRCustomImage::PrintMetafile(TGraphic& G, TBitmap& Bitmap, const TRect& Sour,
                                      const TRect& Dev, Extended X1, Extended Y1, Extended X2,
                                      Extended Y2) {
  TQRPrinter& printer = *QRPrinter();
  TCanvas& canvas = *printer.Canvas();
  const bool Clip =
      Sour.Left > 0 || Sour.Top > 0 || G.Width() != Sour.Right || G.Height() != Sour.Bottom;
  if (Clip && canvas.GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER) {
    // Only part shows, on a device that may not clip a played metafile: rasterised at the
    // destination's size so that the shown part covers the bitmap exactly.
    const int w = printer.XSize(X2 - X1), h = printer.YSize(Y2 - Y1);
    if (w <= 0 || h <= 0) return;
    Bitmap.SetSize(w, h);
    // The whole metafile is scaled and shifted so that the hidden parts fall outside the bitmap.
    // With 100 of 200 pixels shown from 50 on and w at 400, the scale is 4 and r runs from -200 to
    // 600, which puts the shown pixels on 0 to 400.
    const Extended ScaleX = static_cast<Extended>(w) / Sour.Right;
    const Extended ScaleY = static_cast<Extended>(h) / Sour.Bottom;
    TRect r;
    r.Left = static_cast<int>(Round(-Sour.Left * ScaleX));
    r.Top = static_cast<int>(Round(-Sour.Top * ScaleY));
    r.Right = static_cast<int>(Round(G.Width() * ScaleX)) + r.Left;
    r.Bottom = static_cast<int>(Round(G.Height() * ScaleY)) + r.Top;
    Bitmap.Canvas().StretchDraw(r, G);
    PrintBitmapDIB(canvas, Bitmap, TRect{0, 0, w, h}, Dev);
    return;
  }
  // Drawn directly, enlarged by the hidden parts and clipped to the data rectangle.
  struct TClipGuard {
    TCanvas* canvas = nullptr;
    ~TClipGuard() {
      if (canvas != nullptr) canvas->SelectClipRgn(nullptr);
    }
  } guard;
  // The guard is armed only once the clip is set; its null region then removes all clipping, even
  // if StretchDraw throws.
  if (Clip) {
    const TKZQRPrintPositionsInfo& pi = PositionsInfo();
    canvas.IntersectClipRect(printer.XPos(pi.GetAbsDataLeft()), printer.YPos(pi.GetAbsDataTop()),
                             printer.XPos(pi.GetAbsDataRight()),
                             printer.YPos(pi.GetAbsDataBottom()));
    guard.canvas = &canvas;
  }
  // Hidden pixels become native units: at 96 pixels per inch, 48 hidden on the left move X1 out by
  // 127. Sour.Top needs no such step, since CalcSourDestRects leaves it at 0.
  const Extended native_per_pixel = 254.0L / Screen().PixelsPerInch();
  if (Sour.Left > 0) X1 -= Sour.Left * native_per_pixel;
  if (Sour.Left + Sour.Right < G.Width())
    X2 += (G.Width() - (Sour.Left + Sour.Right)) * native_per_pixel;
  if (Sour.Bottom < G.Height()) Y2 += (G.Height() - Sour.Bottom) * native_per_pixel;
  canvas.StretchDraw(TRect{printer.XPos(X1), printer.YPos(Y1), printer.XPos(X2), printer.YPos(Y2)},
                     G);
}

}  // namespace kiv
