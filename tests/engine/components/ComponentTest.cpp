/*
 * Tests how TComponent handles ownership: names, insertion and removal, notices between components
 * and the order of teardown. TProbe overrides Notification to log what it hears, to clear a
 * watched pointer and, when set up for it, to free another component in the middle of a notice.
 * Owners are held through MakeOwned and free what they own; a component without an owner has to be
 * freed by hand.
 */
#include "engine/components/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv {
namespace {

// Records every notice it hears, and may free a sibling while hearing one.
class TProbe : public TComponent {
  KIV_CLASS(TProbe, TComponent)
 public:
  explicit TProbe(TComponent* owner, std::vector<std::string>* log = nullptr)
      : TComponent(owner), log_(log) {}
  // Set by a test and cleared when the removal of that component is announced, so nullptr proves
  // that the notice arrived.
  TComponent* watched = nullptr;
  // Works together with victim: the removal notice for this component is the moment at which
  // victim is freed.
  TComponent* free_on_remove_of = nullptr;
  TComponent* victim = nullptr;
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (log_ != nullptr && c != this)
      log_->push_back(GetName() + (op == opInsert ? "+" : "-") + c->GetName());
    if (op == opRemove && c == watched) watched = nullptr;
    if (op == opRemove && c == free_on_remove_of && victim != nullptr) {
      TComponent* v = victim;
      // Cleared before Free, which sends further notices while this call is still running; a
      // second match must not free the same component again.
      victim = nullptr;
      v->Free();
    }
  }

 private:
  std::vector<std::string>* log_;
};
KIV_IMPLEMENT_CLASS(TProbe, TComponent)

}  // namespace

TEST(Ownership, OwnerFreesWhatItOwnsLastFirst) {
  // Declared before form so that it outlives the probes, which still write to it while they are
  // being destroyed.
  std::vector<std::string> log;
  auto form = MakeOwned<TProbe>(&log);
  form->SetName("Form");
  auto* a = new TProbe(form.get(), &log);
  a->SetName("A");
  auto* b = new TProbe(form.get(), &log);
  b->SetName("B");
  EXPECT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(a->GetOwner(), form.get());
  EXPECT_EQ(form->FindComponent("b"), b);  // names compare without case
  log.clear();
  form.reset();
  // B goes first; A hears of it while still whole, then A goes.
  EXPECT_EQ(log, (std::vector<std::string>{"A-B", "Form-B", "Form-A"}));
}

TEST(Ownership, NamesAreValidatedAmongTheOwnersComponents) {
  auto form = MakeOwned<TComponent>();
  auto* a = new TComponent(form.get());
  a->SetName("Label1");
  auto* b = new TComponent(form.get());
  EXPECT_THROW(b->SetName("LABEL1"), EComponentError);
  EXPECT_THROW(b->SetName("1abel"), EComponentError);
  EXPECT_THROW(b->SetName("a b"), EComponentError);
  // A refused name leaves the old one in place, here the empty name.
  EXPECT_EQ(b->GetName(), "");
  b->SetName("Label2");
  a->SetName("label1");  // same component, new case: allowed
  EXPECT_EQ(a->GetName(), "label1");
  auto* orphan = new TComponent(nullptr);
  orphan->SetName("Label2");
  // Insertion applies the name check too: b already holds Label2. The orphan stays without an
  // owner, so the test frees it itself.
  EXPECT_THROW(form->InsertComponent(orphan), EComponentError);
  orphan->Free();
}

TEST(Ownership, RemovalNoticesReachEveryComponentOfTheOwner) {
  std::vector<std::string> log;
  auto form = MakeOwned<TProbe>(&log);
  form->SetName("F");
  auto* a = new TProbe(form.get(), &log);
  a->SetName("A");
  auto* b = new TProbe(form.get(), &log);
  b->SetName("B");
  a->watched = b;
  log.clear();
  b->Free();
  EXPECT_EQ(a->watched, nullptr);
  EXPECT_EQ(form->ComponentCount(), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "A-B"), log.end());
}

TEST(Ownership, FreeNotificationCrossesOwners) {
  auto form1 = MakeOwned<TComponent>();
  auto form2 = MakeOwned<TComponent>();
  auto* data = new TComponent(form1.get());
  data->SetName("Data");
  auto* user = new TProbe(form2.get());
  user->watched = data;
  // data belongs to form1 and user to form2, so user is not among the components of data's owner
  // and has to register to hear of its removal.
  user->FreeNotification(data);
  data->Free();
  EXPECT_EQ(user->watched, nullptr);
}

TEST(Ownership, FreeNotificationLinkGoesWhenTheListenerGoesFirst) {
  auto form1 = MakeOwned<TComponent>();
  auto form2 = MakeOwned<TComponent>();
  auto* data = new TComponent(form1.get());
  auto* user = new TProbe(form2.get());
  user->FreeNotification(data);
  user->Free();
  data->Free();  // must not tell the freed listener (ASan would catch it)
  SUCCEED();
}

TEST(Ownership, ChildDestroyingSiblingDuringTeardown) {
  auto form = MakeOwned<TComponent>();
  auto* a = new TProbe(form.get());
  auto* b = new TProbe(form.get());
  auto* c = new TProbe(form.get());
  // When C goes (first), A frees B.
  a->free_on_remove_of = c;
  a->victim = b;
  // The form has not yet reached b when a frees it, so teardown has to cope with its component
  // list shrinking in the middle of the walk.
  form.reset();  // no double free, no use after free under the sanitizers
  SUCCEED();
}

TEST(Ownership, InsertAndRemoveMoveOwnership) {
  std::vector<std::string> log;
  auto f1 = MakeOwned<TProbe>(&log);
  f1->SetName("F1");
  auto f2 = MakeOwned<TProbe>(&log);
  f2->SetName("F2");
  auto* c = new TComponent(f1.get());
  c->SetName("C");
  log.clear();
  f2->InsertComponent(c);
  EXPECT_EQ(c->GetOwner(), f2.get());
  EXPECT_EQ(f1->ComponentCount(), 0);
  // The old owner is told of the removal before the new one hears of the insertion. C is a plain
  // TComponent and logs nothing itself.
  EXPECT_EQ(log, (std::vector<std::string>{"F1-C", "F2+C"}));
  f2->RemoveComponent(c);
  EXPECT_EQ(c->GetOwner(), nullptr);
  c->Free();
}

TEST(Ownership, StateFlagsFollowDestructionAndDesign) {
  auto form = MakeOwned<TComponent>();
  auto* a = new TComponent(form.get());
  form->SetDesigning(true);
  EXPECT_TRUE(a->HasState(csDesigning));
  auto* b = new TComponent(form.get());
  EXPECT_TRUE(b->HasState(csDesigning));  // joins a designed owner
  // Sets the flag without freeing anything, so a can still be inspected; the components go when
  // form leaves scope.
  form->Destroying();
  EXPECT_TRUE(a->HasState(csDestroying));
}

TEST(Ownership, ComponentsIndexIsChecked) {
  auto form = MakeOwned<TComponent>();
  EXPECT_THROW(form->Components(0), EListError);
}

}  // namespace kiv
