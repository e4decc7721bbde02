/*
 * Loads the current record's blob field into the picture that the inherited image control holds,
 * with the binding calls and link messages handed to TkzDataBinding together with the one owned
 * dual link.
 */
#include "controls/DBImage.h"

#include "engine/controls/Messages.h"
#include "engine/data/Field.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRDBImage, TKivQRCustomImage,
                    KIV_MESSAGE(TKivQRDBImage, CM_GETDATALINK, CMGetDataLink),
                    KIV_MESSAGE(TKivQRDBImage, KZM_GETDUALDATALINK, CMGetDataLink))

TKivQRDBImage::TKivQRDBImage(TComponent* AOwner)
    : TKivQRCustomImage(AOwner), FDualDataLink(std::make_unique<TkzDualFieldDataLink>()) {}

TKivQRDBImage::~TKivQRDBImage() {
  FDualDataLink.reset();
}

void TKivQRDBImage::Notification(TComponent* AComponent, TOperation Operation) {
  TKivQRCustomImage::Notification(AComponent, Operation);
  TkzDataBinding::Notification(FDualDataLink.get(), AComponent, Operation);
}

void TKivQRDBImage::CMGetDataLink(TMessage& Message) {
  TkzDataBinding::AnswerLinkMessage(FDualDataLink.get(), Message);
}

void TKivQRDBImage::SetDataSet(TDataSet* Value) {
  TkzDataBinding::SetDataSet(*this, *FDualDataLink, Value);
}

void TKivQRDBImage::SetDataSource(TDataSource* Value) {
  TkzDataBinding::SetDataSource(*this, *FDualDataLink, Value);
}

void TKivQRDBImage::DetermineDefaultData() {
  // Emptied before the checks, so that a record leaving early, or one without a usable field, does
  // not show the picture of the record before it.
  FPicture->SetGraphic(static_cast<const TGraphic*>(nullptr));
  if (!FDualDataLink->GetActive()) return;
  TField* field = FDualDataLink->GetDataLink()->GetField();
  if (field == nullptr || !field->IsBlob()) return;
  try {
    // Only errors derived from Exception are swallowed here; others pass on to the caller.
    FPicture->Assign(field);
  } catch (const Exception&) {
    // Contents that are no readable picture print nothing for this record.
  }
}

}  // namespace kiv
