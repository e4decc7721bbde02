#pragma once
// Data-aware rich text: for every record a memo or blob field (rich text or plain text) is
// loaded into the hidden rich edit and printed.

#include <memory>

#include "controls/CustomRichText.h"
#include "core/DualDataLink.h"

namespace kiv {

class TKivQRDBRichText : public TKivQRCustomRichText {
  KIV_CLASS(TKivQRDBRichText, TKivQRCustomRichText)
 public:
  /// Bound to nothing; the hidden rich edit sits just right of the control.
  explicit TKivQRDBRichText(TComponent* AOwner);
  ~TKivQRDBRichText() override;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// CM_GETDATALINK and KZM_GETDUALDATALINK.
  void CMGetDataLink(TMessage& Message);

  TDataSet* GetDataSet() const { return FDualDataLink->GetDataSet(); }
  void SetDataSet(TDataSet* Value);
  TDataSource* GetDataSource() const { return FDualDataLink->GetDataSource(); }
  void SetDataSource(TDataSource* Value);
  String GetDataField() const { return FDualDataLink->GetDataLink()->GetFieldName(); }
  /// Sets the field name and repaints.
  void SetDataField(const String& Value);
  TkzDualFieldDataLink* GetDualDataLink() const { return FDualDataLink.get(); }

 protected:
  /// DataField, else the component's name.
  String GetPaintText() override;
  /// Empties the rich edit, gives all text the default format's explicit colour and the
  /// control's alignment, then loads the current blob field (rich text or plain text; a
  /// failure to load is ignored).
  void DetermineDefaultData() override;
  /// Moves the hidden rich edit just right of the control's area; its size stays.
  void AdjustInternalRE() override;

  std::unique_ptr<TkzDualFieldDataLink> FDualDataLink;
};

}  // namespace kiv
