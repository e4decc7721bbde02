/*
 * Lets a control read either straight from a data set or through a foreign data source, using one
 * data link for both. A direct binding puts the data set into a private source and points the link
 * there; a foreign binding points the link elsewhere and empties the private source. So a private
 * source that holds a data set is the one the link uses, and removal handling relies on this.
 * TkzDataBinding adds the notifications and message answers a control needs around it.
 */
#include "core/DualDataLink.h"

#include "engine/controls/Messages.h"
#include "engine/data/DataSet.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TkzKivFieldDataLink, TDataLink)
KIV_IMPLEMENT_CLASS(TkzDualDataLink, TPersistent)
KIV_IMPLEMENT_CLASS(TkzDualFieldDataLink, TkzDualDataLink)

namespace {
std::unique_ptr<TDataLink> MakePlainLink() {
  return std::make_unique<TDataLink>();
}
std::unique_ptr<TDataLink> MakeFieldLink() {
  return std::make_unique<TkzKivFieldDataLink>();
}
}  // namespace

TField* TkzKivFieldDataLink::GetField() const {
  TDataSet* ds = GetDataSet();
  if (ds == nullptr) return nullptr;
  return ds->FindField(StringView(FFieldName));
}

TkzDualDataLink::TkzDualDataLink() {
  // The link maker is passed in as a function because a virtual call from this constructor would
  // not reach a descendant's override.
  Init(&MakePlainLink);
}

TkzDualDataLink::TkzDualDataLink(TLinkFactory Factory) {
  Init(Factory);
}

void TkzDualDataLink::Init(TLinkFactory Factory) {
  FInternalSource = std::make_unique<TDataSource>(nullptr);
  FDataLink = Factory();
}

TkzDualDataLink::~TkzDualDataLink() {
  // The link goes before the private source it may be attached to; plain member destruction would
  // free the source first.
  FDataLink.reset();
  FInternalSource.reset();
}

const TClassInfo& TkzDualDataLink::GetDataLinkClass() const {
  return TDataLink::StaticClass();
}

bool TkzDualDataLink::GetActive() const {
  return FDataLink->GetActive();
}

TDataSet* TkzDualDataLink::GetDataSet() const {
  return FDataLink->GetDataSet();
}

TDataSource* TkzDualDataLink::GetDataSource() const {
  TDataSource* s = FDataLink->GetDataSource();
  // Hides the private source, so a direct binding reads as having no data source and
  // IsDataSetStored lets DataSet be written.
  return s == FInternalSource.get() ? nullptr : s;
}

void TkzDualDataLink::SetDataSet(TDataSet* ADataSet) {
  FInternalSource->SetDataSet(ADataSet);
  FDataLink->SetDataSource(FInternalSource.get());
}

void TkzDualDataLink::SetDataSource(TDataSource* ADataSource) {
  // The link leaves the private source before that source is emptied.
  FDataLink->SetDataSource(ADataSource);
  FInternalSource->SetDataSet(nullptr);
}

void TkzDualDataLink::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation != opRemove || AComponent == nullptr) return;
  // GetDataSource is nullptr for a direct binding, so without the null test above a null component
  // would match here.
  if (AComponent == GetDataSource()) {
    SetDataSource(nullptr);
  } else if (AComponent == FInternalSource->GetDataSet()) {
    SetDataSet(nullptr);
  }
}

TkzDualFieldDataLink::TkzDualFieldDataLink() : TkzDualDataLink(&MakeFieldLink) {}

const TClassInfo& TkzDualFieldDataLink::GetDataLinkClass() const {
  return TkzKivFieldDataLink::StaticClass();
}

TkzKivFieldDataLink* TkzDualFieldDataLink::GetDataLink() const {
  return static_cast<TkzKivFieldDataLink*>(FDataLink.get());
}

void TkzDataBinding::SetDataSet(TComponent& Control, TkzDualDataLink& Link, TDataSet* ADataSet) {
  Link.SetDataSet(ADataSet);
  Control.FreeNotification(ADataSet);
}

void TkzDataBinding::SetDataSource(TComponent& Control, TkzDualDataLink& Link,
                                   TDataSource* ADataSource) {
  Link.SetDataSource(ADataSource);
  Control.FreeNotification(ADataSource);
}

void TkzDataBinding::Notification(TkzDualDataLink* Link, TComponent* AComponent,
                                  TOperation Operation) {
  if (Link != nullptr) Link->Notification(AComponent, Operation);
}

bool TkzDataBinding::AnswerLinkMessage(TkzDualDataLink* Link, TMessage& Message) {
  if (Message.Msg == CM_GETDATALINK) {
    // A control without a link still counts as having answered, with result 0.
    Message.Result = Link == nullptr ? 0 : reinterpret_cast<intptr_t>(Link->DataLink());
    return true;
  }
  if (Message.Msg == KZM_GETDUALDATALINK) {
    Message.Result = reinterpret_cast<intptr_t>(Link);
    return true;
  }
  return false;
}

void RegisterDualDataLinkClasses(TClassRegistry& Registry) {
  Registry.Register<TkzKivFieldDataLink>().Str("FieldName", &TkzKivFieldDataLink::GetFieldName,
                                               &TkzKivFieldDataLink::SetFieldName);
}

}  // namespace kiv
