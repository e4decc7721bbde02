/*
 * Keeps each band's geometry, links and growth for the report run. The native sizes in TQRBandSize
 * are the exact ones: pixel bounds are computed from them, and bounds set from outside are read
 * back into them. Links to bands, data sets and masters are not owned; the setters ask for
 * FreeNotification, and Notification clears the pointer when the component goes away. While a
 * report runs, a control asks CanExpand first and then calls ExpandBand, and both hand the
 * question or the news to the active run.
 */
#include "engine/report/QRBand.h"

#include <algorithm>

#include "engine/data/DataSet.h"
#include "engine/report/QRPrintable.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportDraw.h"
#include "engine/report/ReportRun.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRBandSize, TQRUnitBase)
KIV_IMPLEMENT_CLASS(TQRCustomBand, TCustomControl)
KIV_IMPLEMENT_CLASS(TQRBand, TQRCustomBand)
KIV_IMPLEMENT_CLASS(TQRChildBand, TQRCustomBand)
KIV_IMPLEMENT_CLASS(TQRSubDetail, TQRCustomBand)
KIV_IMPLEMENT_CLASS(TQRGroup, TQRCustomBand)
KIV_IMPLEMENT_CLASS(TQRRepeatBand, TQRCustomBand)
KIV_IMPLEMENT_CLASS(TQRLoopBand, TQRRepeatBand)
KIV_IMPLEMENT_CLASS(TQRStringsBand, TQRRepeatBand)

namespace {
Extended BandPixelsPerNative(const TQRCustomBand& band) {
  // A band outside a report converts as if the zoom were 100 percent.
  const TCustomQuickRep* r = band.GetParentReport();
  return DesignPixelsPerNative(r != nullptr ? r->GetZoom() : 100);
}
}  // namespace

TQRBandSize::TQRBandSize(TQRCustomBand* band) : TQRUnitBase(2), band_(band) {}

const TCustomQuickRep* TQRBandSize::ReportForUnits() const {
  return band_->GetParentReport();
}

TPersistent* TQRBandSize::GetOwner() const {
  return band_;
}

void TQRBandSize::SetParentSizes() {
  const Extended f = BandPixelsPerNative(*band_);
  // While the flag is set, TQRCustomBand::SetBounds leaves the native sizes alone. Otherwise the
  // rounded pixels could replace the exact values: a height worth 100.4 pixels is shown as 100 but
  // stays 100.4 in native units.
  band_->syncing_bounds_ = true;
  try {
    band_->TCustomControl::SetBounds(band_->GetLeft(), band_->GetTop(),
                                     static_cast<int>(Round(native_[1] * f)),
                                     static_cast<int>(Round(native_[0] * f)));
  } catch (...) {
    // The flag is cleared on failure too; left set, later changes of the bounds would no longer
    // reach the native sizes.
    band_->syncing_bounds_ = false;
    throw;
  }
  band_->syncing_bounds_ = false;
}

void TQRBandSize::ReadFromControl() {
  const Extended f = BandPixelsPerNative(*band_);
  native_[0] = band_->GetHeight() / f;
  native_[1] = band_->GetWidth() / f;
}

TQRCustomBand::TQRCustomBand(TComponent* AOwner)
    : TCustomControl(AOwner),
      frame_(std::make_unique<TQRFrame>()),
      size_(std::make_unique<TQRBandSize>(this)) {
  SetControlStyle(GetControlStyle() | csAcceptsControls);
  frame_->OnChange = [this](TObject*) { Invalidate(); };
  SetColor(clWhite);
}

TQRCustomBand::~TQRCustomBand() = default;

void TQRCustomBand::SetBandType(TQRBandType t) {
  if (t == band_type_) return;
  band_type_ = t;
  Invalidate();
}

TCustomQuickRep* TQRCustomBand::GetParentReport() const {
  // Climbs from the direct parent, so the nearest enclosing report wins; a band not yet placed in
  // one gets nullptr.
  for (TWinControl* p = GetParent(); p != nullptr; p = p->GetParent()) {
    if (auto* r = ClassCast<TCustomQuickRep>(p)) return r;
  }
  return nullptr;
}

void TQRCustomBand::SetHasChild(bool v) {
  if (v == GetHasChild()) return;
  if (HasState(csLoading)) return;  // the child band is an object of the file
  if (v) {
    auto* child = new TQRChildBand(GetOwner());
    // SetParentBand links both directions, so child_band_ of this band is set here as well.
    child->SetParentBand(this);
    if (GetParent() != nullptr) child->SetParent(GetParent());
  } else {
    // The child resets child_band_ itself, through SetParentBand(nullptr) in its
    // BeforeDestruction.
    child_band_->Free();
  }
}

bool TQRCustomBand::CanExpand(Extended Amount) const {
  TCustomQuickRep* r = GetParentReport();
  // Outside a run no page limits the band, so any growth is allowed.
  if (r == nullptr || r->run_ == nullptr) return true;
  return r->run_->BandCanExpand(*this, Amount);
}

void TQRCustomBand::ExpandBand(Extended Amount, Extended& NewTop, bool& Expanded) {
  // The old bottom is taken before expanded_ grows, because the run is told both ends of the added
  // strip. With a height of 100, an earlier growth of 20 and an Amount of 15, the run hears 120 to
  // 135 and NewTop becomes 135. The room is not checked here; callers ask CanExpand first.
  const Extended from = size_->GetNative(0) + expanded_;
  expanded_ += Amount;
  TCustomQuickRep* r = GetParentReport();
  if (r != nullptr && r->run_ != nullptr) r->run_->BandExpanded(*this, from, from + Amount);
  NewTop = size_->GetNative(0) + expanded_;
  Expanded = true;
}

void TQRCustomBand::SetLinkBand(TQRCustomBand* b) {
  if (b == this) b = nullptr;  // a band is always on its own page
  link_band_ = b;
  if (b != nullptr) FreeNotification(b);
}

void TQRCustomBand::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One component may fill several roles, so each pointer is compared on its own.
  if (AComponent == child_band_) child_band_ = nullptr;
  if (AComponent == link_band_) link_band_ = nullptr;
}

void TQRCustomBand::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Only a change from outside is read back; one made by SetParentSizes already comes from the
  // native sizes.
  if (!syncing_bounds_) size_->ReadFromControl();
}

void TQRCustomBand::Loaded() {
  TCustomControl::Loaded();
  // Once loading is done the native sizes decide, and the pixel bounds are recomputed from them at
  // the report's zoom.
  size_->SetParentSizes();
}

void TQRCustomBand::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  report_draw::FillRect(*canvas, Rect(0, 0, GetWidth(), GetHeight()), GetColor());
  // The caption is drawn by the design surface, which knows where the controls leave room.
  report_draw::BandSeparator(*canvas, *this);
}

TQRChildBand::TQRChildBand(TComponent* AOwner) : TQRCustomBand(AOwner) {
  SetBandType(rbChild);
}

TQRChildBand::~TQRChildBand() = default;

void TQRChildBand::BeforeDestruction() {
  // Unlinking happens while the object is still whole, so the parent is not left with a pointer to
  // a destroyed child.
  SetParentBand(nullptr);
  TQRCustomBand::BeforeDestruction();
}

void TQRChildBand::SetParentBand(TQRCustomBand* band) {
  if (band == parent_band_) return;
  // The old parent's pointer is cleared only if it still names this band, so another child that
  // took the place stays linked.
  if (parent_band_ != nullptr && parent_band_->child_band_ == this)
    parent_band_->child_band_ = nullptr;
  parent_band_ = band;
  if (band != nullptr) {
    // A band has one child at a time. The child displaced here loses its parent link but is not
    // freed.
    if (band->child_band_ != nullptr && band->child_band_ != this)
      band->child_band_->parent_band_ = nullptr;
    band->child_band_ = this;
    FreeNotification(band);
  }
}

void TQRChildBand::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomBand::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == parent_band_) parent_band_ = nullptr;
}

TQRSubDetail::TQRSubDetail(TComponent* AOwner) : TQRCustomBand(AOwner) {
  SetBandType(rbSubDetail);
}

TQRSubDetail::~TQRSubDetail() = default;

void TQRSubDetail::SetDataSet(TDataSet* ds) {
  data_set_ = ds;
  if (ds != nullptr) FreeNotification(ds);
}

void TQRSubDetail::SetMaster(TComponent* master) {
  master_ = master;
  if (master != nullptr) FreeNotification(master);
}

void TQRSubDetail::SetHeaderBand(TQRCustomBand* b) {
  header_ = b;
  if (b != nullptr) FreeNotification(b);
}

void TQRSubDetail::SetFooterBand(TQRCustomBand* b) {
  footer_ = b;
  if (b != nullptr) FreeNotification(b);
}

void TQRSubDetail::AddNotifyClient(TComponent* client) {
  // A client is listed once however often it is added, so it hears each notification once.
  if (client == nullptr || std::find(clients_.begin(), clients_.end(), client) != clients_.end())
    return;
  clients_.push_back(client);
  FreeNotification(client);
}

void TQRSubDetail::RemoveNotifyClient(TComponent* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void TQRSubDetail::NotifyClients(int operation) {
  // Iterates over a copy because a client may add or remove clients while it is being notified.
  // The lookup skips those removed meanwhile, which may already be destroyed; those added
  // meanwhile wait for the next call.
  std::vector<TComponent*> clients = clients_;
  for (TComponent* c : clients) {
    if (std::find(clients_.begin(), clients_.end(), c) == clients_.end()) continue;
    if (auto* p = ClassCast<TQRPrintable>(c)) p->QRNotification(this, operation);
  }
}

void TQRSubDetail::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomBand::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == data_set_) data_set_ = nullptr;
  if (AComponent == master_) master_ = nullptr;
  if (AComponent == header_) header_ = nullptr;
  if (AComponent == footer_) footer_ = nullptr;
  // A destroyed client must leave the list too, or NotifyClients would call through a dead
  // pointer.
  RemoveNotifyClient(AComponent);
}

TQRGroup::TQRGroup(TComponent* AOwner) : TQRCustomBand(AOwner) {
  SetBandType(rbGroupHeader);
}

void TQRGroup::SetFooterBand(TQRCustomBand* b) {
  footer_ = b;
  if (b != nullptr) FreeNotification(b);
}

void TQRGroup::SetMaster(TComponent* m) {
  master_ = m;
  if (m != nullptr) FreeNotification(m);
}

void TQRGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomBand::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == footer_) footer_ = nullptr;
  if (AComponent == master_) master_ = nullptr;
}

void TQRRepeatBand::SetMaster(TComponent* m) {
  master_ = m;
  if (m != nullptr) FreeNotification(m);
}

void TQRRepeatBand::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomBand::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == master_) master_ = nullptr;
}

TQRLoopBand::TQRLoopBand(TComponent* AOwner) : TQRRepeatBand(AOwner) {}

TQRStringsBand::TQRStringsBand(TComponent* AOwner)
    : TQRRepeatBand(AOwner), items_(std::make_unique<TStringList>()) {}

TQRStringsBand::~TQRStringsBand() = default;

String TQRStringsBand::GetItem() const {
  const int i = GetIteration() - 1;
  return i >= 0 && i < items_->Count() ? (*items_)[i] : String();
}

}  // namespace kiv
