#pragma once
// The link a detail data set keeps to its master's data source: it tells the detail whenever
// the master's current record may have changed, so that the detail reads its records again.

#include <functional>

#include "engine/data/DataSource.h"

namespace kiv {

class TMasterDataLink : public TDataLink {
 public:
  /// `changed` runs on every change of the master's record, state or layout.
  explicit TMasterDataLink(std::function<void()> changed) : changed_(std::move(changed)) {
    // Not a visual control: it keeps hearing while the master's controls are disabled.
    SetVisualControl(false);
  }

 protected:
  void ActiveChanged() override { changed_(); }
  void DataSetChanged() override { changed_(); }
  void DataSetScrolled(int64_t distance) override {
    if (distance != 0) changed_();
  }
  void RecordChanged(TField* field) override {
    if (field == nullptr) changed_();
  }
  void LayoutChanged() override { changed_(); }

 private:
  std::function<void()> changed_;
};

}  // namespace kiv
