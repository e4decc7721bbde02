#pragma once
// Data-aware text: the value of one field of the current record, formatted with Mask when the
// field is numeric or a date-time, printed as the text base prints its lines.

#include <memory>

#include "controls/CustomText.h"
#include "core/DualDataLink.h"

namespace kiv {

class TKivQRDBText : public TKivQRCustomText {
  KIV_CLASS(TKivQRDBText, TKivQRCustomText)
 public:
  /// DesignAutoMinHeight switched on; bound to nothing.
  explicit TKivQRDBText(TComponent* AOwner);
  ~TKivQRDBText() override;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// Warns when bound to no data set, then the inherited preparation.
  void Prepare() override;
  /// Empties Lines, then the inherited clean-up.
  void UnPrepare() override;

  /// CM_GETDATALINK and KZM_GETDUALDATALINK.
  void CMGetDataLink(TMessage& Message);

  // ---- Properties ---------------------------------------------------------------------------

  TDataSet* GetDataSet() const { return FDualDataLink->GetDataSet(); }
  void SetDataSet(TDataSet* Value);
  TDataSource* GetDataSource() const { return FDualDataLink->GetDataSource(); }
  void SetDataSource(TDataSource* Value);
  String GetDataField() const { return FDualDataLink->GetDataLink()->GetFieldName(); }
  /// Sets the field name and repaints.
  void SetDataField(const String& Value);
  const String& GetMask() const { return FMask; }
  void SetMask(const String& Value) { FMask = Value; }
  /// The binding (owned, never nullptr while the control lives).
  TkzDualFieldDataLink* GetDualDataLink() const { return FDualDataLink.get(); }

 protected:
  /// DataField, else the component's name.
  String GetPaintText() override;
  /// The current field as Lines (a blob's text, a masked number or date-time, else the
  /// field's DisplayText; nothing without an active link or field), then the print text.
  void DetermineDefaultData() override;

  std::unique_ptr<TkzDualFieldDataLink> FDualDataLink;
  String FMask;
};

}  // namespace kiv
