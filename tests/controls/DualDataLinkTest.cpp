/*
 * Checks the binding that lets a component take its data either from a data set directly or
 * through a data source. A probe component owns one link holder and passes its setters, removal
 * notices and link messages to TkzDataBinding. A data set set directly is reached through the
 * holder's private source, while a data source set from outside takes that one's place, so the
 * last setter called decides the route. The tests switch routes, open and delete the bound
 * components, and look up fields, messages and published properties to see that the link keeps up.
 */
#include "core/DualDataLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/controls/Messages.h"
#include "engine/data/DataSet.h"
#include "engine/data/DataSource.h"
#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {
namespace {

// A minimal data-aware component that uses the shared binding surface the way the controls do.
class TBoundProbe : public TComponent {
  KIV_CLASS(TBoundProbe, TComponent)
 public:
  explicit TBoundProbe(TComponent* AOwner)
      : TComponent(AOwner), FDualDataLink(std::make_unique<TkzDualFieldDataLink>()) {}
  // Drops the link before the base class destructor starts its own cleanup. reset clears the
  // pointer before it deletes the link, so a Notification that arrives meanwhile hands on null and
  // not a half-destroyed link.
  ~TBoundProbe() override { FDualDataLink.reset(); }

  TDataSet* GetDataSet() const { return FDualDataLink->GetDataSet(); }
  // The probe goes along with its link because removal notices are delivered to the component,
  // which then forwards them to the link.
  void SetDataSet(TDataSet* v) { TkzDataBinding::SetDataSet(*this, *FDualDataLink, v); }
  TDataSource* GetDataSource() const { return FDualDataLink->GetDataSource(); }
  void SetDataSource(TDataSource* v) { TkzDataBinding::SetDataSource(*this, *FDualDataLink, v); }
  std::vector<const TComponent*> removed;  // removal notices heard, in order
  const TkzDualDataLink* GetDualDataLink() const { return FDualDataLink.get(); }
  TkzDualFieldDataLink& Link() { return *FDualDataLink; }

  // Only removals are recorded, but both operations are forwarded, so telling an insert from a
  // removal is left to the binding code.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) removed.push_back(AComponent);
    TkzDataBinding::Notification(FDualDataLink.get(), AComponent, Operation);
  }
  // One handler serves both messages in the table below; AnswerLinkMessage tells them apart by
  // m.Msg and writes the pointer into m.Result.
  void OnLinkMessage(TMessage& m) { TkzDataBinding::AnswerLinkMessage(FDualDataLink.get(), m); }

 private:
  std::unique_ptr<TkzDualFieldDataLink> FDualDataLink;
};

KIV_IMPLEMENT_CLASS(TBoundProbe, TComponent,
                    KIV_MESSAGE(TBoundProbe, CM_GETDATALINK, OnLinkMessage),
                    KIV_MESSAGE(TBoundProbe, KZM_GETDUALDATALINK, OnLinkMessage))

TMemDataSet* MakeSet(TComponent* owner) {
  // Gives back a closed set, still owned by the given component, with the single record 1, "one".
  // The record outlasts Close, so a test that opens the set again can read it.
  auto* set = new TMemDataSet(owner);
  set->AddField("N", ftInteger);
  set->AddField("Name", ftString, 10);
  set->Open();
  set->AppendRecord({1, "one"});
  set->Close();
  return set;
}

// Two separate owners stand for two forms. Members are destroyed in reverse order, so form2 and
// what it still owns go before the probe on form1.
struct Forms {
  TComponent form1{nullptr};
  TComponent form2{nullptr};
};

TEST(DualDataLinkTest, DataSetThenDataSourceRoutesThroughWhicheverWasSetLast) {
  Forms f;
  auto* probe = new TBoundProbe(&f.form1);
  TMemDataSet* d = MakeSet(&f.form1);
  TMemDataSet* e = MakeSet(&f.form1);
  auto* s = new TDataSource(&f.form1);
  // The source leads to e and not to d, so GetDataSet shows which route is in use.
  s->SetDataSet(e);

  TClassRegistry registry;
  auto builder = registry.Register<TBoundProbe>();
  PublishDataBinding(builder);
  const TPropInfo* data_set_prop = registry.FindProperty(TBoundProbe::StaticClass(), "DataSet");
  const TPropInfo* source_prop = registry.FindProperty(TBoundProbe::StaticClass(), "DataSource");
  ASSERT_NE(data_set_prop, nullptr);
  ASSERT_NE(source_prop, nullptr);

  probe->SetDataSet(d);
  EXPECT_EQ(probe->GetDataSet(), d);
  EXPECT_EQ(probe->GetDataSource(), nullptr);
  // The link does sit on a source, but on the private one. GetDataSource hides that and answers
  // null, so callers never take it for a source somebody assigned.
  EXPECT_EQ(probe->Link().DataLink()->GetDataSource(), probe->Link().InternalSource());
  EXPECT_TRUE(data_set_prop->IsStored(*probe));
  EXPECT_TRUE(source_prop->IsStored(*probe));

  probe->SetDataSource(s);
  EXPECT_EQ(probe->GetDataSource(), s);
  EXPECT_EQ(probe->GetDataSet(), e);
  // With a foreign source the data set is only derived from it. Storing DataSet as well could
  // detach the source on loading, because setting a data set replaces the source, as the last step
  // here shows.
  EXPECT_FALSE(data_set_prop->IsStored(*probe));
  EXPECT_TRUE(source_prop->IsStored(*probe));
  // The private source has to let go of d, or the probe would stay tied to a set it no longer
  // shows.
  EXPECT_EQ(probe->Link().InternalSource()->GetDataSet(), nullptr);

  // Setting a data set again detaches the foreign source.
  probe->SetDataSet(d);
  EXPECT_EQ(probe->GetDataSource(), nullptr);
  EXPECT_EQ(probe->GetDataSet(), d);
  // The foreign source must also drop its side of the connection, or it would go on serving a link
  // that has moved away.
  EXPECT_EQ(s->DataLinkCount(), 0);
}

TEST(DualDataLinkTest, ActiveFollowsTheBoundSet) {
  Forms f;
  auto* probe = new TBoundProbe(&f.form1);
  TMemDataSet* d = MakeSet(&f.form1);
  probe->SetDataSet(d);
  // MakeSet returns the set closed, so being bound is not yet being active. Opening it later must
  // reach the link without binding again.
  EXPECT_FALSE(probe->Link().GetActive());
  d->Open();
  EXPECT_TRUE(probe->Link().GetActive());
  probe->SetDataSet(nullptr);
  EXPECT_FALSE(probe->Link().GetActive());
  EXPECT_EQ(probe->GetDataSet(), nullptr);
  // Nil keeps the link on the private source.
  EXPECT_EQ(probe->Link().DataLink()->GetDataSource(), probe->Link().InternalSource());
}

// Removal of a bound component, owned by the probe's form or by another one: the probe forgets
// it. A data set or source of another form only reaches the probe through free notification.
TEST(DualDataLinkTest, RemovedSourceOrSetIsForgottenWhoeverOwnsIt) {
  struct Case {
    const char* name;
    bool other_form;
    bool through_source;
  };
  const Case cases[] = {
      {"source, same form", false, true},
      {"source, other form", true, true},
      {"set, same form", false, false},
      {"set, other form", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forms f;
    auto* probe = new TBoundProbe(&f.form1);
    // The owner decides how the news travels: a shared form can pass the removal on to the probe,
    // a foreign form cannot.
    TComponent* owner = c.other_form ? &f.form2 : &f.form1;
    TMemDataSet* d = MakeSet(owner);
    d->Open();
    if (c.through_source) {
      auto* s = new TDataSource(owner);
      s->SetDataSet(d);
      probe->SetDataSource(s);
      ASSERT_EQ(probe->GetDataSource(), s);
      delete s;
      EXPECT_NE(std::find(probe->removed.begin(), probe->removed.end(), s), probe->removed.end());
      EXPECT_EQ(probe->GetDataSource(), nullptr);
      // The set d is still alive and open here; the probe answers null because its only way to d
      // led through the deleted source.
      EXPECT_EQ(probe->GetDataSet(), nullptr);
      EXPECT_FALSE(probe->Link().GetActive());
    } else {
      probe->SetDataSet(d);
      ASSERT_TRUE(probe->Link().GetActive());
      delete d;
      EXPECT_NE(std::find(probe->removed.begin(), probe->removed.end(), d), probe->removed.end());
      EXPECT_EQ(probe->GetDataSet(), nullptr);
      EXPECT_EQ(probe->GetDataSource(), nullptr);
      EXPECT_FALSE(probe->Link().GetActive());
      // Losing the set must leave the link on the private source, ready for the next SetDataSet.
      EXPECT_EQ(probe->Link().DataLink()->GetDataSource(), probe->Link().InternalSource());
    }
  }
}

TEST(DualDataLinkTest, ProbeFreedBeforeAForeignSetLeavesNoDanglingNotice) {
  Forms f;
  TMemDataSet* d = MakeSet(&f.form2);
  auto* probe = new TBoundProbe(&f.form1);
  probe->SetDataSet(d);
  // The listener goes first this time. The test has no expectation of its own: it fails by a
  // crash, or under a memory checker, if the set still holds the probe when it is deleted.
  delete probe;
  delete d;  // must not notify the freed probe
}

TEST(DualDataLinkTest, NotificationOfUnrelatedComponentOrInsertChangesNothing) {
  Forms f;
  auto* probe = new TBoundProbe(&f.form1);
  TMemDataSet* d = MakeSet(&f.form1);
  probe->SetDataSet(d);
  TComponent other(nullptr);
  // These calls go straight to the link, past the probe. The first names a component that is not
  // bound, so a removal alone must not clear the binding.
  probe->Link().Notification(&other, opRemove);
  // The right component with the wrong operation: the link has to check both.
  probe->Link().Notification(d, opInsert);
  // GetDataSource answers null while a set is bound directly, so a bare comparison with it would
  // match this null component and wrongly clear the binding.
  probe->Link().Notification(nullptr, opRemove);
  EXPECT_EQ(probe->GetDataSet(), d);
}

TEST(DualDataLinkTest, FieldLookup) {
  Forms f;
  auto* probe = new TBoundProbe(&f.form1);
  TkzKivFieldDataLink* link = probe->Link().GetDataLink();
  EXPECT_TRUE(link->InheritsFrom(TkzKivFieldDataLink::StaticClass()));
  EXPECT_EQ(&probe->Link().GetDataLinkClass(), &TkzKivFieldDataLink::StaticClass());
  // The name is given before there is any data. It has to be kept and resolved later, since the
  // lookups after binding and opening do not set it again.
  link->SetFieldName(U"Name");
  EXPECT_EQ(link->GetField(), nullptr);  // no data set

  TMemDataSet* d = MakeSet(&f.form1);
  probe->SetDataSet(d);
  // Closed: whatever the set's own lookup answers.
  EXPECT_EQ(link->GetField(), d->FindField(StringView(U"Name")));
  d->Open();
  ASSERT_NE(link->GetField(), nullptr);
  EXPECT_EQ(link->GetField(), d->FindField(StringView(U"Name")));
  EXPECT_EQ(link->GetField()->GetAsString(), U"one");
  // An unknown name on an open set gives a null field and no exception.
  link->SetFieldName(U"Missing");
  EXPECT_EQ(link->GetField(), nullptr);
}

TEST(DualDataLinkTest, PlainHolderMakesAPlainLink) {
  TkzDualDataLink plain;
  EXPECT_EQ(&plain.GetDataLinkClass(), &TDataLink::StaticClass());
  // Class descriptors are compared by address, so a link of a derived class would not pass here.
  EXPECT_EQ(&plain.DataLink()->ClassType(), &TDataLink::StaticClass());
  EXPECT_EQ(plain.GetDataSet(), nullptr);
  EXPECT_EQ(plain.GetDataSource(), nullptr);
  EXPECT_FALSE(plain.GetActive());
}

TEST(DualDataLinkTest, LinkMessagesAnswerThePointers) {
  Forms f;
  auto* probe = new TBoundProbe(&f.form1);
  TMessage m;
  m.Msg = CM_GETDATALINK;
  probe->Dispatch(m);
  EXPECT_EQ(m.Result, reinterpret_cast<intptr_t>(probe->Link().GetDataLink()));
  // A fresh message clears the earlier result, so the first pointer cannot pass for the second
  // answer.
  m = TMessage{};
  m.Msg = KZM_GETDUALDATALINK;
  probe->Dispatch(m);
  EXPECT_EQ(m.Result, reinterpret_cast<intptr_t>(&probe->Link()));

  // A component that does not answer leaves the result 0; a missing link answers 0.
  TComponent silent(nullptr);
  m = TMessage{};
  m.Msg = CM_GETDATALINK;
  silent.Dispatch(m);
  EXPECT_EQ(m.Result, 0);
  m = TMessage{};
  m.Msg = CM_GETDATALINK;
  // The 7 is put there to show that a missing link writes 0 itself and still counts the message as
  // answered.
  m.Result = 7;
  EXPECT_TRUE(TkzDataBinding::AnswerLinkMessage(nullptr, m));
  EXPECT_EQ(m.Result, 0);
  // A message that is neither of the two link messages must return false and leave the result at 7
  // for whoever handles it next.
  m.Msg = WM_SETTEXT;
  m.Result = 7;
  EXPECT_FALSE(TkzDataBinding::AnswerLinkMessage(nullptr, m));
  EXPECT_EQ(m.Result, 7);
}

TEST(DualDataLinkTest, FieldNameIsPublished) {
  TClassRegistry registry;
  RegisterDualDataLinkClasses(registry);
  const TPropInfo* p = registry.FindProperty(TkzKivFieldDataLink::StaticClass(), "FieldName");
  ASSERT_NE(p, nullptr);
  TkzKivFieldDataLink link;
  // Writes through the published property and reads back both ways, so the property and the getter
  // must share one value.
  p->SetStr(link, U"Amount");
  EXPECT_EQ(link.GetFieldName(), U"Amount");
  EXPECT_EQ(p->GetStr(link), U"Amount");
}

}  // namespace
}  // namespace kiv
