#pragma once
// Data sources and data links: how controls and detail sets hear of a data set.
//
// A data set knows its data sources (not owned); a data source knows its data set and its links
// (neither owned); a link knows its source. Every side unlinks itself when it goes, so no
// pointer dangles whatever is freed first:
// - freeing a data set: its sources' DataSet becomes nil and their links hear ActiveChanged;
// - freeing a source: its links' DataSource becomes nil (they hear ActiveChanged when they were
//   active) and the set forgets the source;
// - freeing a link: its source forgets it.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Events.h"
#include "engine/components/Component.h"
#include "engine/components/Persistent.h"
#include "engine/data/DataSet.h"

namespace kiv {

class TDataLink;
class TField;

/// A data change: Field is the changed field, nullptr for the whole record or a scroll.
using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
  KIV_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* GetDataSet() const { return dataset_; }
  /// Raises EDatabaseError "Circular datalinks are not allowed" when the set is a master of
  /// itself through this source.
  void SetDataSet(TDataSet* dataset);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool GetAutoEdit() const { return auto_edit_; }
  void SetAutoEdit(bool v) { auto_edit_ = v; }
  /// The set's state; dsInactive without a set or when disabled.
  TDataSetState State() const { return state_; }

  int DataLinkCount() const { return static_cast<int>(links_.size()); }
  /// Raises EListError outside 0 .. DataLinkCount-1.
  TDataLink* DataLinks(int index) const;
  /// True when this source's set, or a master of it, is `dataset`.
  bool IsLinkedTo(const TDataSet* dataset) const;

  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void BeforeDestruction() override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, intptr_t info, bool controls_disabled);
  void UpdateState();
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);
  void Unlink();
  /// The set is going: forget it, keep the links (they hear ActiveChanged).
  void DataSetFreed();
  bool HasLink(const TDataLink* link) const;

  TDataSet* dataset_ = nullptr;
  std::vector<TDataLink*> links_;
  TDataSetState state_ = dsInactive;
  bool enabled_ = true;
  bool auto_edit_ = true;
};

/// A receiver of a data source's events. Subclasses override the virtuals below; each is called
/// only while the link is Active (ActiveChanged and EditingChanged on changes of those).
class TDataLink : public TPersistent {
  KIV_CLASS(TDataLink, TPersistent)
 public:
  TDataLink() = default;
  ~TDataLink() override;

  TDataSource* GetDataSource() const { return source_; }
  /// Unlinks from the old source first; nullptr detaches.
  void SetDataSource(TDataSource* source);
  /// The source's data set, or nullptr.
  TDataSet* GetDataSet() const;
  /// The source is enabled and its set is open.
  bool GetActive() const { return active_; }
  /// The set is in dsEdit or dsInsert and the link is not ReadOnly.
  bool GetEditing() const { return editing_; }
  bool GetReadOnly() const { return read_only_; }
  void SetReadOnly(bool v);
  /// How many records the link's control shows at once (1 for a single-record control). This
  /// library keeps one record buffer; ActiveRecord is always 0.
  int GetBufferCount() const { return buffer_count_; }
  void SetBufferCount(int count) { buffer_count_ = count < 1 ? 1 : count; }
  int GetActiveRecord() const { return 0; }
  void SetActiveRecord(int) {}
  /// Records in the buffer: 1 on an open, non-empty set, else 0.
  int RecordCount() const;
  /// Visual links (the default) are silenced by DisableControls; detail and report links set
  /// this false to keep hearing.
  bool GetVisualControl() const { return visual_control_; }
  void SetVisualControl(bool v) { visual_control_ = v; }
  /// Puts the set into dsEdit when the source allows (AutoEdit); answers Editing.
  bool Edit();
  /// Asks the links to write their controls' values back (deUpdateRecord).
  void UpdateRecord();

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  /// The platform's default: RecordChanged(nullptr).
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  /// The platform's default: DataSetChanged. Distance is the signed number of records moved.
  virtual void DataSetScrolled(int64_t Distance) { DataSetChanged(); }
  virtual void EditingChanged() {}
  /// Asked to focus the control that shows *Field; set *Field to nullptr when done.
  virtual void FocusControl(TField** Field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) {}
  virtual void UpdateData() {}
  /// Dispatches one event to the virtuals above.
  virtual void DataEvent(TDataEvent Event, intptr_t Info);

 private:
  friend class TDataSource;
  void UpdateState();

  TDataSource* source_ = nullptr;
  int buffer_count_ = 1;
  bool active_ = false;
  bool editing_ = false;
  bool read_only_ = false;
  bool visual_control_ = true;
  bool updating_ = false;
};

}  // namespace kiv
