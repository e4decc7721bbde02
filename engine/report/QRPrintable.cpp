/*
 * Keeps a printable control's two geometries, exact native lengths and pixel bounds, in step, and
 * gives descendants the state and helpers for a run. A change of the native values or the zoom
 * flows through SetParentSizes to the pixels; a change of the pixels flows back through SetBounds
 * and ReadFromControl, and syncing_bounds_ keeps the first path from setting off the second.
 * Prepare and UnPrepare switch the printing state around a run, and the printer is reached through
 * the parent report.
 */
#include "engine/report/QRPrintable.h"

#include "engine/data/DataSet.h"
#include "engine/data/Field.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportDraw.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRPrintableSize, TQRUnitBase)
KIV_IMPLEMENT_CLASS(TQRPrintable, TCustomControl)

TQRPrintableSize::TQRPrintableSize(TQRPrintable* owner) : TQRUnitBase(4), owner_(owner) {}

const TCustomQuickRep* TQRPrintableSize::ReportForUnits() const {
  return owner_ != nullptr ? owner_->GetParentReport() : nullptr;
}

TPersistent* TQRPrintableSize::GetOwner() const {
  return owner_;
}

void TQRPrintableSize::SetParentSizes() {
  if (owner_ == nullptr) return;
  const Extended f = DesignPixelsPerNative(owner_->GetZoom());
  // The qualified call below skips TQRPrintable's override, and the flag covers any SetBounds
  // reached from inside it, which could otherwise read pixels back over the exact lengths. It is
  // cleared on a throw too, since a flag left set would keep later moves from reaching the native
  // values.
  owner_->syncing_bounds_ = true;
  try {
    owner_->TCustomControl::SetBounds(
        static_cast<int>(Round(native_[1] * f)), static_cast<int>(Round(native_[2] * f)),
        static_cast<int>(Round(native_[3] * f)), static_cast<int>(Round(native_[0] * f)));
  } catch (...) {
    owner_->syncing_bounds_ = false;
    throw;
  }
  owner_->syncing_bounds_ = false;
}

void TQRPrintableSize::ReadFromControl() {
  if (owner_ == nullptr) return;
  const Extended f = DesignPixelsPerNative(owner_->GetZoom());
  // A value whose pixels did not move keeps its exact native length.
  const int pixels[4] = {owner_->GetHeight(), owner_->GetLeft(), owner_->GetTop(),
                         owner_->GetWidth()};
  // With f = 0.5 a native length of 100.6 shows as 50 pixels. While the control still has 50 it
  // stays 100.6; at 60 pixels it becomes 120.
  for (int i = 0; i < 4; ++i) {
    if (Round(native_[i] * f) != pixels[i]) native_[i] = pixels[i] / f;
  }
}

TQRPrintable::TQRPrintable(TComponent* AOwner)
    : TCustomControl(AOwner),
      frame_(std::make_unique<TQRFrame>()),
      size_(std::make_unique<TQRPrintableSize>(this)) {
  frame_->OnChange = [this](TObject*) { Invalidate(); };
  SetColor(clWhite);
}

TQRPrintable::~TQRPrintable() = default;

void TQRPrintable::ReplaceSize(std::unique_ptr<TQRPrintableSize> size) {
  if (!size) return;
  // The old object must live until its unit and values are copied. The move below then destroys
  // it, so pointers taken earlier from GetSize no longer hold.
  size->SetUnits(size_->GetUnits());
  size->CopyNatives(*size_);
  size_ = std::move(size);
}

TCustomQuickRep* TQRPrintable::GetParentReport() const {
  if (parent_report_ != nullptr) return parent_report_;
  for (TWinControl* p = GetParent(); p != nullptr; p = p->GetParent()) {
    if (auto* r = ClassCast<TCustomQuickRep>(p)) return r;
  }
  return nullptr;
}

TQRPrinter* TQRPrintable::QRPrinter() const {
  TCustomQuickRep* r = GetParentReport();
  return r != nullptr ? r->QRPrinter() : nullptr;
}

void TQRPrintable::SetZoom(int zoom) {
  // Zero and negative zooms are ignored; they would otherwise reach the factor by which
  // ReadFromControl divides.
  if (zoom <= 0 || zoom == zoom_) return;
  zoom_ = zoom;
  size_->SetParentSizes();
  Invalidate();
}

void TQRPrintable::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Invalidate();
}

void TQRPrintable::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Invalidate();
}

void TQRPrintable::Prepare() {
  is_printing_ = true;
  print_finished_ = true;
  // Lets CheckDataField report once more in the new run.
  field_checked_ = false;
}

void TQRPrintable::RunWarning(const std::string& property, const std::string& message) const {
  if (const TCustomQuickRep* report = GetParentReport())
    report->RunWarning(GetName() + "." + property + ": " + message);
}

void TQRPrintable::CheckDataField(const TDataSet& data_set, const String& field,
                                  const std::string& property) {
  if (field_checked_) return;
  field_checked_ = true;
  if (field.empty()) {
    RunWarning(property, "empty; the control prints nothing from " + data_set.GetName());
    return;
  }
  if (data_set.FindField(StringView(field)) != nullptr) return;
  std::string names;
  constexpr int kShown = 12;
  // Lists at most twelve names; from the thirteenth field on, the list ends in "...".
  for (int i = 0; i < data_set.FieldCount() && i < kShown; ++i)
    names += (i ? ", " : "") + ToUtf8(data_set.Fields()[i]->GetFieldName());
  if (data_set.FieldCount() > kShown) names += ", ...";
  RunWarning(property,
             "no field '" + ToUtf8(field) + "' in " + data_set.GetName() +
                 (names.empty() ? " (it has no fields)" : " (its fields: " + names + ")"));
}

void TQRPrintable::UnPrepare() {
  is_printing_ = false;
}

void TQRPrintable::Print(int, int) {
  // Counts as a completed print although nothing is drawn, so the engine's no-progress guard sees
  // the call.
  print_finished_ = true;
  NoteProgress();
}

void TQRPrintable::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!syncing_bounds_) size_->ReadFromControl();
}

void TQRPrintable::Loaded() {
  TCustomControl::Loaded();
  // The native values are exact; the pixel bounds follow them.
  size_->SetParentSizes();
}

void TQRPrintable::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  if (TCustomQuickRep* r = GetParentReport()) {
    // During loading the unit and zoom are not taken from the report; Loaded later derives the
    // pixels from the native values.
    if (!HasState(csLoading)) {
      size_->SetUnits(r->GetUnits());
      SetZoom(r->GetZoom());
    }
  }
}

void TQRPrintable::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  // A transparent control skips the fill but still gets its corner marks.
  if (!transparent_)
    report_draw::FillRect(*canvas, Rect(0, 0, GetWidth(), GetHeight()), GetColor());
  PaintCorners();
}

void TQRPrintable::PaintCorners() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  report_draw::CornerMarks(*canvas, Rect(0, 0, GetWidth(), GetHeight()), clBlack);
}

void TQRPrintable::PrintFrameAround(int left, int top, int right, int bottom) {
  TQRPrinter* printer = QRPrinter();
  if (printer == nullptr || printer->Canvas() == nullptr) return;
  report_draw::Frame(*printer->Canvas(), *frame_, Rect(left, top, right, bottom), *printer);
}

}  // namespace kiv
