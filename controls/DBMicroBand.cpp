/*
 * Drives the micro-band's rows from a data set: InitDataPortion places the set on its first
 * record, and each NextDataPortion moves it one record on until its end. The cursor moved is the
 * set's own and is not put back here, so whatever else reads the set sees it move.
 */
#include "controls/DBMicroBand.h"

#include "engine/controls/Messages.h"
#include "engine/data/DataSet.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRDBMicroBand, TKivQRCustomMicroBand,
                    KIV_MESSAGE(TKivQRDBMicroBand, CM_GETDATALINK, CMGetDataLink),
                    KIV_MESSAGE(TKivQRDBMicroBand, KZM_GETDUALDATALINK, KZMGetDualDataLink))

TKivQRDBMicroBand::TKivQRDBMicroBand(TComponent* AOwner)
    : TKivQRCustomMicroBand(AOwner), FDualDataLink(std::make_unique<TkzDualDataLink>()) {}

TKivQRDBMicroBand::~TKivQRDBMicroBand() {
  FDualDataLink.reset();
}

void TKivQRDBMicroBand::Notification(TComponent* AComponent, TOperation Operation) {
  TKivQRCustomMicroBand::Notification(AComponent, Operation);
  TkzDataBinding::Notification(FDualDataLink.get(), AComponent, Operation);
}

void TKivQRDBMicroBand::CMGetDataLink(TMessage& Message) {
  TkzDataBinding::AnswerLinkMessage(FDualDataLink.get(), Message);
}

void TKivQRDBMicroBand::KZMGetDualDataLink(TMessage& Message) {
  TkzDataBinding::AnswerLinkMessage(FDualDataLink.get(), Message);
}

void TKivQRDBMicroBand::SetDataSet(TDataSet* Value) {
  TkzDataBinding::SetDataSet(*this, *FDualDataLink, Value);
}

void TKivQRDBMicroBand::SetDataSource(TDataSource* Value) {
  TkzDataBinding::SetDataSource(*this, *FDualDataLink, Value);
}

bool TKivQRDBMicroBand::InitDataPortion() {
  TDataSet* ds = FDualDataLink ? FDualDataLink->GetDataSet() : nullptr;
  if (ds == nullptr || !ds->GetActive()) return false;
  ds->First();
  // After First, both flags together mean that there is no record; a set with a single record has
  // Bof but not Eof.
  return !(ds->Bof() && ds->Eof());
}

bool TKivQRDBMicroBand::NextDataPortion() {
  TDataSet* ds = FDualDataLink ? FDualDataLink->GetDataSet() : nullptr;
  if (ds == nullptr || !ds->GetActive()) return TKivQRCustomMicroBand::NextDataPortion();
  ds->Next();
  bool result = !ds->Eof();
  // The set has already moved when the handler runs, so it sees the next record, or the end with
  // result false.
  DoNextItem(result);
  return result;
}

}  // namespace kiv
