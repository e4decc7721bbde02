/*
 * Draws a control's picture on the printer and on the design surface through one shared geometry,
 * PictureRect, clipped to the control and framed afterwards. Print first calls LoadPicture, the
 * hook with which the data-aware control replaces picture_ by the current record's blob. A change
 * of the picture comes back through its OnChange to PictureChanged, which repaints and, for an
 * auto-sized image, fits the control first.
 */
#include "engine/report/QRImage.h"

#include <algorithm>

#include "engine/data/DataSet.h"
#include "engine/data/Field.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRPrinter.h"
#include "engine/report/ReportDraw.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRImageBase, TQRPrintable)
KIV_IMPLEMENT_CLASS(TQRImage, TQRImageBase)
KIV_IMPLEMENT_CLASS(TQRDBImage, TQRImageBase)

TQRImageBase::TQRImageBase(TComponent* AOwner)
    : TQRPrintable(AOwner), picture_(std::make_unique<TPicture>()) {
  picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

TQRImageBase::~TQRImageBase() {
  // Unhooked so that nothing picture_ does while it is destroyed can call back into a control that
  // is half torn down.
  picture_->OnChange = nullptr;
}

void TQRImageBase::SetCenter(bool v) {
  if (v == center_) return;
  center_ = v;
  Invalidate();
}

void TQRImageBase::SetStretch(bool v) {
  if (v == stretch_) return;
  stretch_ = v;
  Invalidate();
}

void TQRImageBase::PictureChanged() {
  Invalidate();
}

// A picture pixel counts as 1/96 inch, so 96 pixels become 300 dots at 300 dpi. Centred in a
// rectangle 200 dots wide, that picture gets left = (200 - 300) / 2 = -50: it sticks out equally
// on both sides and the caller's clip cuts it.
TRect TQRImageBase::PictureRect(int width, int height, int dpi_x, int dpi_y) const {
  if (stretch_) return TRect{0, 0, width, height};
  const int w = static_cast<int>(Round(static_cast<Extended>(picture_->Width()) * dpi_x / 96));
  const int h = static_cast<int>(Round(static_cast<Extended>(picture_->Height()) * dpi_y / 96));
  if (!center_) return TRect{0, 0, w, h};
  const int left = (width - w) / 2, top = (height - h) / 2;
  return TRect{left, top, left + w, top + h};
}

void TQRImageBase::Print(int OfsX, int OfsY) {
  // Noted before the early return, so a control without a printer canvas does not make the engine
  // print the band again.
  SetPrintFinished(true);
  NoteProgress();
  TQRPrinter* printer = QRPrinter();
  if (printer == nullptr || printer->Canvas() == nullptr) return;
  LoadPicture();
  TCanvas& canvas = *printer->Canvas();
  const TQRPrintableSize& size = *GetSize();
  const Extended left = OfsX + size.GetNative(1);
  const Extended top = OfsY + size.GetNative(2);
  // The far edges are converted as page positions, not as sizes, so controls that touch in native
  // units also touch in device dots.
  const TRect r =
      Rect(printer->XPos(left), printer->YPos(top), printer->XPos(left + size.GetNative(3)),
           printer->YPos(top + size.GetNative(0)));
  TGraphic* g = picture_->GetGraphic();
  if (g != nullptr && !g->Empty() && r.Width() > 0 && r.Height() > 0) {
    TRect p = PictureRect(r.Width(), r.Height(), printer->DpiX(), printer->DpiY());
    p.Offset(r.Left, r.Top);
    report_draw::TClip clip(canvas, r);
    canvas.SetStretchBltMode(HALFTONE);
    canvas.StretchDraw(p, *g);
  }
  report_draw::Frame(canvas, *GetFrame(), r, *printer);
}

void TQRImageBase::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  TQRPrintable::Paint();
  const TRect r = Rect(0, 0, GetWidth(), GetHeight());
  TGraphic* g = picture_->GetGraphic();
  if (g != nullptr && !g->Empty()) {
    // At zoom 50 the picture is laid out as for a 48 dpi device, so it shrinks along with the
    // control.
    const int dpi = 96 * GetZoom() / 100;
    report_draw::TClip clip(*canvas, r);
    canvas->StretchDraw(PictureRect(r.Width(), r.Height(), dpi, dpi), *g);
  }
  report_draw::Frame(*canvas, *GetFrame(), r);
}

void TQRImage::SetAutoSize(bool v) {
  if (v == auto_size_) return;
  auto_size_ = v;
  if (v) FitToPicture();
}

void TQRImage::PictureChanged() {
  if (auto_size_) FitToPicture();
  TQRImageBase::PictureChanged();
}

void TQRImage::FitToPicture() {
  // A form file holds the fitted size already.
  if (HasState(csLoading) || picture_->GetGraphic() == nullptr) return;
  SetBounds(GetLeft(), GetTop(), picture_->Width() * GetZoom() / 100,
            picture_->Height() * GetZoom() / 100);
}

void TQRDBImage::SetDataSet(TDataSet* ds) {
  data_set_ = ds;
  if (ds != nullptr) FreeNotification(ds);
  Invalidate();
}

void TQRDBImage::SetDataField(const String& f) {
  data_field_ = f;
  Invalidate();
}

void TQRDBImage::Notification(TComponent* AComponent, TOperation Operation) {
  TQRImageBase::Notification(AComponent, Operation);
  // The data set is not owned; SetDataSet asked for this call, without which a destroyed data set
  // would stay referenced.
  if (Operation == opRemove && AComponent == data_set_) data_set_ = nullptr;
}

void TQRDBImage::LoadPicture() {
  // Cleared first, so the early returns below leave no picture of the previous record behind.
  picture_->SetGraphic(static_cast<const TGraphic*>(nullptr));
  if (data_set_ == nullptr || !data_set_->GetActive()) return;
  TField* field = data_set_->FindField(StringView(data_field_));
  if (field == nullptr || !field->IsBlob()) return;
  try {
    picture_->Assign(field);
  } catch (const Exception&) {
    // Contents that are no readable picture print nothing for this record.
  }
}

void TQRDBImage::Paint() {
  TQRImageBase::Paint();
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->SetBkMode(TRANSPARENT);
  report_draw::TClip clip(*canvas, Rect(0, 0, GetWidth(), GetHeight()));
  canvas->Font().Assign(GetFont());
  canvas->TextOut(2, 2, data_field_.empty() ? FromUtf8(GetName()) : data_field_);
}

}  // namespace kiv
