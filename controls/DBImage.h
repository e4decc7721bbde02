#pragma once
// A picture loaded for every record from a blob field, bound to a data set directly or
// through a data source. A record whose field is missing, empty or not a readable picture
// prints no image, without a message.

#include <memory>

#include "controls/CustomImage.h"
#include "core/DualDataLink.h"

namespace kiv {

class TKivQRDBImage : public TKivQRCustomImage {
  KIV_CLASS(TKivQRDBImage, TKivQRCustomImage)
 public:
  explicit TKivQRDBImage(TComponent* AOwner);
  ~TKivQRDBImage() override;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// CM_GETDATALINK (the field data link) and KZM_GETDUALDATALINK (the dual link).
  void CMGetDataLink(TMessage& Message);

  TDataSet* GetDataSet() const { return FDualDataLink->GetDataSet(); }
  void SetDataSet(TDataSet* Value);
  TDataSource* GetDataSource() const { return FDualDataLink->GetDataSource(); }
  void SetDataSource(TDataSource* Value);
  bool IsDataSetStored() const { return GetDataSource() == nullptr; }
  String GetDataField() const { return FDualDataLink->GetDataLink()->GetFieldName(); }
  /// Only the name: the field is looked up anew for every record.
  void SetDataField(const String& Value) { FDualDataLink->GetDataLink()->SetFieldName(Value); }
  /// The binding (owned; nullptr only while the control is destroyed).
  TkzDualFieldDataLink* GetDualDataLink() const { return FDualDataLink.get(); }

 protected:
  /// The current record's picture: empty, then loaded from the blob field when the link is
  /// active and the field exists and is a blob; a failed load is discarded.
  void DetermineDefaultData() override;

  std::unique_ptr<TkzDualFieldDataLink> FDualDataLink;
};

}  // namespace kiv
