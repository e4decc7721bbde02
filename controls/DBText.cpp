/*
 * Turns the current field of a bound data set into Lines and leaves layout and printing to the
 * text base. The binding setters and link messages go to one owned link, which
 * DetermineDefaultData queries for each record. The field's type, null state and the mask decide
 * how the value becomes text, and Lines must be filled before the inherited step runs.
 */
#include "controls/DBText.h"

#include "engine/controls/Messages.h"
#include "engine/data/Field.h"
#include "engine/format/DateTimeFormat.h"
#include "engine/format/FloatFormat.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRDBText, TKivQRCustomText,
                    KIV_MESSAGE(TKivQRDBText, CM_GETDATALINK, CMGetDataLink),
                    KIV_MESSAGE(TKivQRDBText, KZM_GETDUALDATALINK, CMGetDataLink))

TKivQRDBText::TKivQRDBText(TComponent* AOwner)
    : TKivQRCustomText(AOwner), FDualDataLink(std::make_unique<TkzDualFieldDataLink>()) {
  SetDesignAutoMinHeight(true);
}

TKivQRDBText::~TKivQRDBText() {
  FDualDataLink.reset();
}

void TKivQRDBText::Notification(TComponent* AComponent, TOperation Operation) {
  TKivQRCustomText::Notification(AComponent, Operation);
  TkzDataBinding::Notification(FDualDataLink.get(), AComponent, Operation);
}

void TKivQRDBText::Prepare() {
  TKivQRCustomText::Prepare();
  // A missing data set only causes a warning, and preparation stands. The text tells the two cases
  // apart: a data source that leads to no data set, or neither of them assigned.
  if (GetDataSet() == nullptr)
    RunWarning(GetDataSource() != nullptr ? "DataSource" : "DataSet",
               GetDataSource() != nullptr ? "shows no data set; the control prints nothing"
                                          : "empty; the control prints nothing");
}

void TKivQRDBText::UnPrepare() {
  // Drops the last record's text, which would otherwise stay in Lines after the run.
  FLines->Clear();
  TKivQRCustomText::UnPrepare();
}

void TKivQRDBText::CMGetDataLink(TMessage& Message) {
  TkzDataBinding::AnswerLinkMessage(FDualDataLink.get(), Message);
}

void TKivQRDBText::SetDataSet(TDataSet* Value) {
  TkzDataBinding::SetDataSet(*this, *FDualDataLink, Value);
}

void TKivQRDBText::SetDataSource(TDataSource* Value) {
  TkzDataBinding::SetDataSource(*this, *FDualDataLink, Value);
}

void TKivQRDBText::SetDataField(const String& Value) {
  FDualDataLink->GetDataLink()->SetFieldName(Value);
  // The field name is what GetPaintText shows, so a new name needs a repaint.
  Invalidate();
}

String TKivQRDBText::GetPaintText() {
  String field = GetDataField();
  return field.empty() ? FromUtf8(GetName()) : field;
}

void TKivQRDBText::DetermineDefaultData() {
  TField* field = FDualDataLink->GetActive() ? FDualDataLink->GetDataLink()->GetField() : nullptr;
  // An active link without a field points to a bad field name, so the name is checked against the
  // data set. An inactive link skips this and just gives empty text.
  if (field == nullptr && FDualDataLink->GetActive())
    CheckDataField(*FDualDataLink->GetDataSet(), GetDataField());
  if (field == nullptr) {
    FLines->Clear();
  } else if (ClassCast<TBlobField>(field) != nullptr) {
    // Blobs are tested before nulls and masks, so a mask has no effect on them.
    FLines->SetText(field->AsString());
  } else if (field->IsNull()) {
    // A mask would format a missing value as zero or as the first day of the calendar.
    FLines->SetText(field->DisplayText());
  } else if (!FMask.empty() && ClassCast<TNumericField>(field) != nullptr) {
    // With the mask "0.00" and a point as decimal separator, 3.5 becomes "3.50". The separators
    // come from the data set's settings.
    FLines->SetText(
        FormatFloat(FMask, field->AsFloat(), FDualDataLink->GetDataSet()->FormatSettings()));
  } else if (!FMask.empty() && ClassCast<TDateTimeField>(field) != nullptr) {
    FLines->SetText(
        FormatDateTime(FMask, field->AsDateTime(), FDualDataLink->GetDataSet()->FormatSettings()));
  } else {
    // Fields of other types land here even with a mask set, as does any remaining field when the
    // mask is empty.
    FLines->SetText(field->DisplayText());
  }
  TKivQRCustomText::DetermineDefaultData();
}

}  // namespace kiv
