#pragma once
// The data-aware micro-band: one row per record of a data set, bound directly or through a data
// source. Bound to a detail set whose master is the report's set, it lists each master record's
// details under it.

#include <memory>

#include "controls/CustomMicroBand.h"
#include "core/DualDataLink.h"

namespace kiv {

class TKivQRDBMicroBand : public TKivQRCustomMicroBand {
  KIV_CLASS(TKivQRDBMicroBand, TKivQRCustomMicroBand)
 public:
  explicit TKivQRDBMicroBand(TComponent* AOwner);
  ~TKivQRDBMicroBand() override;

  /// The inherited notices, then the dual link's (a removed set or source is forgotten).
  void Notification(TComponent* AComponent, TOperation Operation) override;

  /// CM_GETDATALINK (the inner link) and KZM_GETDUALDATALINK (the dual link).
  void CMGetDataLink(TMessage& Message);
  void KZMGetDualDataLink(TMessage& Message);

  TDataSet* GetDataSet() const { return FDualDataLink->GetDataSet(); }
  void SetDataSet(TDataSet* Value);
  TDataSource* GetDataSource() const { return FDualDataLink->GetDataSource(); }
  void SetDataSource(TDataSource* Value);
  bool IsDataSetStored() const { return TkzDataBinding::IsDataSetStored(FDualDataLink.get()); }
  /// The binding (owned, never nullptr while the control lives).
  TkzDualDataLink* GetDualDataLink() const { return FDualDataLink.get(); }

 protected:
  /// The set on its first record; false without a set, when it is closed or when it is empty.
  bool InitDataPortion() override;
  /// The set on its next record; true unless it is at its end, then OnNextItem may change it.
  /// Without an active set (a BeforePrint handler forced printing) it answers as the base.
  bool NextDataPortion() override;

  std::unique_ptr<TkzDualDataLink> FDualDataLink;
};

}  // namespace kiv
