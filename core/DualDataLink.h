#pragma once
// Binding of data-aware report controls: either directly to a data set (through a private data
// source the dual link owns) or to a foreign data source. Whichever was set last wins.

#include <cstdint>
#include <memory>

#include "engine/base/String.h"
#include "engine/components/Component.h"
#include "engine/components/Persistent.h"
#include "engine/data/DataSource.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

class TDataSet;
class TField;

/// A data link that carries the name of the one field its control shows.
class TkzKivFieldDataLink : public TDataLink {
  KIV_CLASS(TkzKivFieldDataLink, TDataLink)
 public:
  TkzKivFieldDataLink() = default;

  const String& GetFieldName() const { return FFieldName; }
  void SetFieldName(const String& Value) { FFieldName = Value; }
  /// The field named FieldName of the link's data set; nullptr without a data set or when the
  /// set has no field of that name. Not owned.
  virtual TField* GetField() const;

 private:
  String FFieldName;
};

/// Holds the one data link a control reads through, plus the private source used for direct
/// data-set binding. Owns both; neither the data set nor a foreign source is owned.
class TkzDualDataLink : public TPersistent {
  KIV_CLASS(TkzDualDataLink, TPersistent)
 public:
  TkzDualDataLink();
  ~TkzDualDataLink() override;

  /// The class of the link this holder creates.
  virtual const TClassInfo& GetDataLinkClass() const;
  virtual bool GetActive() const;
  /// The data set of whichever source the link uses; nullptr when none.
  virtual TDataSet* GetDataSet() const;
  /// The foreign source the link uses; nullptr when bound directly (or to nothing).
  virtual TDataSource* GetDataSource() const;
  /// Binds the link to the private source, which then shows ADataSet (nullptr: no data set).
  virtual void SetDataSet(TDataSet* ADataSet);
  /// Binds the link to ADataSource (nullptr: to nothing) and empties the private source.
  virtual void SetDataSource(TDataSource* ADataSource);
  /// Forgets a removed data source or directly bound data set.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  /// The inner link (owned by this object, never nullptr).
  TDataLink* DataLink() const { return FDataLink.get(); }
  /// The private source (owned, never nullptr).
  TDataSource* InternalSource() const { return FInternalSource.get(); }

 protected:
  using TLinkFactory = std::unique_ptr<TDataLink> (*)();
  /// For descendants that hold another link class: Factory makes it.
  explicit TkzDualDataLink(TLinkFactory Factory);

  std::unique_ptr<TDataLink> FDataLink;
  std::unique_ptr<TDataSource> FInternalSource;

 private:
  void Init(TLinkFactory Factory);
};

/// The dual link of controls that show one field; its link is a TkzKivFieldDataLink.
class TkzDualFieldDataLink : public TkzDualDataLink {
  KIV_CLASS(TkzDualFieldDataLink, TkzDualDataLink)
 public:
  TkzDualFieldDataLink();
  const TClassInfo& GetDataLinkClass() const override;
  /// The inner link as a field link (owned by this object, never nullptr).
  virtual TkzKivFieldDataLink* GetDataLink() const;
};

/// The binding surface shared by data-aware controls. Control is the component that holds Link;
/// every call that binds makes Control hear (through Notification) of the bound data set or
/// source being freed, even when another form owns it. Link may be nullptr where stated.
struct TkzDataBinding {
  static void SetDataSet(TComponent& Control, TkzDualDataLink& Link, TDataSet* ADataSet);
  static void SetDataSource(TComponent& Control, TkzDualDataLink& Link, TDataSource* ADataSource);
  /// DataSet is written to a form only when the control has no data source.
  static bool IsDataSetStored(const TkzDualDataLink* Link) {
    return Link == nullptr || Link->GetDataSource() == nullptr;
  }
  /// Forwards to Link when it exists; call after the control's base handling.
  static void Notification(TkzDualDataLink* Link, TComponent* AComponent, TOperation Operation);
  /// Answers CM_GETDATALINK (the inner link) and KZM_GETDUALDATALINK (Link itself) in
  /// Message.Result; true when the message was one of them. Link nullptr answers 0.
  static bool AnswerLinkMessage(TkzDualDataLink* Link, TMessage& Message);
};

/// Publishes "DataSet" (stored only without a data source) and "DataSource" for a control T with
/// GetDataSet/SetDataSet/GetDataSource/SetDataSource and a const GetDualDataLink().
template <class T>
void PublishDataBinding(TClassBuilder<T>& Builder) {
  Builder.template Component<TDataSet>("DataSet", &T::GetDataSet, &T::SetDataSet).Stored([](T& c) {
    return TkzDataBinding::IsDataSetStored(c.GetDualDataLink());
  });
  Builder.template Component<TDataSource>("DataSource", &T::GetDataSource, &T::SetDataSource);
}

/// Registers TkzKivFieldDataLink with its published FieldName.
void RegisterDualDataLinkClasses(TClassRegistry& Registry);

}  // namespace kiv
