/*
 * Passes a data set's state changes and data events on to the links attached to a source, and
 * keeps both ends of those attachments in step. An event enters at TDataSource::DataEvent, goes to
 * the links, then to the source's own event handlers; a link turns it into a call such as
 * RecordChanged or DataSetScrolled. State travels separately: UpdateState on the source works out
 * one state, and UpdateState on the link reduces it to the active and editing flags. Code that
 * attaches or detaches must change the pointers first and call UpdateState afterwards, because the
 * new state is read through them.
 */
#include "engine/data/DataSource.h"

#include <algorithm>

#include "engine/components/Strings.h"
#include "engine/data/Field.h"
#include "engine/data/ReceiverSnapshot.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TDataSource, TComponent)
KIV_IMPLEMENT_CLASS(TDataLink, TPersistent)

namespace {
// Master chains are acyclic (SetDataSet and the detail sets refuse cycles); the bound only
// guards against a chain made while one of the checks was bypassed.
constexpr int kMaxChain = 100000;
}  // namespace

// TDataSource

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

// Finds nothing left to do when BeforeDestruction has already run, since Unlink empties links_ and
// clears dataset_.
TDataSource::~TDataSource() {
  Unlink();
}

void TDataSource::BeforeDestruction() {
  Unlink();
  TComponent::BeforeDestruction();
}

void TDataSource::Unlink() {
  // Links first: they hear ActiveChanged while this source is still whole.
  while (!links_.empty()) {
    // The link is taken off the list and its source_ cleared before it is told, so its UpdateState
    // computes dsInactive. The loop looks at links_ afresh on each pass, so a handler may change
    // the list.
    TDataLink* link = links_.back();
    links_.pop_back();
    link->source_ = nullptr;
    link->UpdateState();
  }
  if (dataset_ != nullptr) {
    TDataSet* old = dataset_;
    dataset_ = nullptr;
    old->RemoveSource(this);
    RemoveFreeNotification(old);
  }
  state_ = dsInactive;
}

// Unlike Unlink, this keeps the links attached: they turn inactive and can become active again
// with the next data set.
void TDataSource::DataSetFreed() {
  if (dataset_ == nullptr) return;
  TDataSet* old = dataset_;
  dataset_ = nullptr;
  old->RemoveSource(this);
  RemoveFreeNotification(old);
  UpdateState();
}

// Climbs from this source's own set through the master sources, so both a direct and an indirect
// master answer true.
bool TDataSource::IsLinkedTo(const TDataSet* dataset) const {
  const TDataSet* ds = dataset_;
  for (int i = 0; ds != nullptr && i < kMaxChain; ++i) {
    if (ds == dataset) return true;
    const TDataSource* master = ds->GetMasterSource();
    ds = master != nullptr ? master->dataset_ : nullptr;
  }
  return false;
}

void TDataSource::SetDataSet(TDataSet* dataset) {
  if (dataset == dataset_) return;
  if (dataset != nullptr) {
    // This source would become a master of `dataset` while `dataset` is (through its own
    // masters) the set behind this source's links: a detail of itself.
    const TDataSource* src = dataset->GetMasterSource();
    // Runs before anything is changed, so a refused set leaves the old attachment intact. Example:
    // A's master source T shows B, and B's master source is this one; attaching A here goes from T
    // to this source and raises.
    for (int i = 0; src != nullptr && i < kMaxChain; ++i) {
      if (src == this || src->dataset_ == dataset)
        DatabaseError("Circular datalinks are not allowed", this);
      src = src->dataset_ != nullptr ? src->dataset_->GetMasterSource() : nullptr;
    }
  }
  if (dataset_ != nullptr) {
    TDataSet* old = dataset_;
    dataset_ = nullptr;
    old->RemoveSource(this);
    RemoveFreeNotification(old);
    // Links go inactive before the new set is attached. Switching directly between two open sets
    // would leave their active flag unchanged, and ActiveChanged would not run.
    UpdateState();
  }
  if (dataset != nullptr) {
    dataset_ = dataset;
    dataset->AddSource(this);
    FreeNotification(dataset);
    UpdateState();
  }
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == dataset_) SetDataSet(nullptr);
}

void TDataSource::UpdateState() {
  // A disabled source counts as inactive, which also makes DataEvent drop data events.
  const TDataSetState s = dataset_ != nullptr && enabled_ ? dataset_->State() : dsInactive;
  const bool changed = s != state_;
  state_ = s;
  const TReceiverSnapshot<TDataLink> snapshot(links_);
  for (TDataLink* link : snapshot) {
    // An earlier link's handler may have detached this one; HasLink only compares pointers, so a
    // removed link is not touched.
    if (HasLink(link)) link->UpdateState();
  }
  if (changed && OnStateChange) OnStateChange(this);
}

TDataLink* TDataSource::DataLinks(int index) const {
  if (index < 0 || index >= DataLinkCount()) RaiseListIndexError(index);
  return links_[static_cast<size_t>(index)];
}

bool TDataSource::HasLink(const TDataLink* link) const {
  return std::find(links_.begin(), links_.end(), link) != links_.end();
}

void TDataSource::AddLink(TDataLink* link) {
  if (!HasLink(link)) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info, bool controls_disabled) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (state_ == dsInactive) return;
  const TReceiverSnapshot<TDataLink> snapshot(links_);
  for (TDataLink* link : snapshot) {
    if (!HasLink(link)) continue;
    // With controls disabled, non-visual links still hear the event, but the source's own handlers
    // below do not.
    if (controls_disabled && link->visual_control_) continue;
    link->DataEvent(event, info);
  }
  if (controls_disabled) return;
  switch (event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

// TDataLink

TDataLink::~TDataLink() {
  // No UpdateState here: a derived link's part is already destroyed, so its handlers can no longer
  // run.
  if (source_ != nullptr) {
    source_->RemoveLink(this);
    source_ = nullptr;
  }
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == source_) return;
  if (source_ != nullptr) {
    source_->RemoveLink(this);
    source_ = nullptr;
    UpdateState();
  }
  if (source != nullptr) {
    source_ = source;
    source->AddLink(this);
    UpdateState();
  }
}

TDataSet* TDataLink::GetDataSet() const {
  return source_ != nullptr ? source_->GetDataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool v) {
  if (read_only_ == v) return;
  read_only_ = v;
  UpdateState();
}

int TDataLink::RecordCount() const {
  if (!active_) return 0;
  TDataSet* ds = GetDataSet();
  // Answers 1 during an insert into an empty set too, because IsEmpty is false in dsInsert.
  return ds != nullptr && !ds->IsEmpty() ? 1 : 0;
}

bool TDataLink::Edit() {
  if (!read_only_ && source_ != nullptr && source_->GetAutoEdit() && source_->State() == dsBrowse) {
    if (TDataSet* ds = source_->GetDataSet()) ds->Edit();
  }
  // The result is the flag kept by UpdateState, so a read-only link answers false even when the
  // set is being edited.
  return editing_;
}

void TDataLink::UpdateRecord() {
  // While UpdateData runs, DataEvent holds back RecordChanged, so the link does not react to field
  // changes it causes itself. The flag is also reset on an exception, or the link would stay deaf
  // to later ones.
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TDataLink::UpdateState() {
  const TDataSetState s = source_ != nullptr ? source_->State() : dsInactive;
  const bool active = s != dsInactive && s != dsOpening;
  // Example: in dsEdit a read-only link is active but not editing; in dsOpening it is neither.
  const bool editing = active && !read_only_ && (s == dsEdit || s == dsInsert);
  if (active != active_) {
    active_ = active;
    ActiveChanged();
  }
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      // Info is the changed field, or null when no single field is meant.
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
      DataSetChanged();
      break;
    case deDataSetScroll:
      DataSetScrolled(static_cast<int64_t>(Info));
      break;
    case deLayoutChange:
    case deFieldListChange:
      LayoutChanged();
      break;
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField**>(Info));
      break;
    default:
      break;
  }
}

}  // namespace kiv
