/*
 * Checks how a link hears of a data set through a data source, and that none of the three keeps a
 * pointer to one that was freed. Events travel from the set to the source and from there to its
 * links, and a link reaches the set only by way of its source. The first tests compare the exact
 * order of notices for a fixed run of moves and edits. The teardown tests then free set, source
 * and link in different orders, by hand and through owning forms, and also from within a notice.
 */
#include "engine/data/DataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"

namespace kiv {
namespace {

// Logs what it hears and reads the data set's fields on every notice, so that a set or source
// that left a dangling pointer behind shows under AddressSanitizer.
class TProbeLink : public TDataLink {
 public:
  std::vector<std::string> log;
  int fields_seen = 0;

 protected:
  // Reads a field only when the set is open and has a record: a closed set with default fields has
  // none, and Fields()[0] would then be out of range. The field count is noted even for a closed
  // set.
  void Touch() {
    if (TDataSet* ds = GetDataSet()) {
      fields_seen = ds->FieldCount();
      if (ds->GetActive() && !ds->IsEmpty()) (void)ds->Fields()[0]->DisplayText();
    }
  }
  // Told in both directions, so the log entry depends on the link's state at that moment.
  void ActiveChanged() override {
    Touch();
    log.push_back(GetActive() ? "active" : "inactive");
  }
  void DataSetChanged() override {
    Touch();
    log.push_back("changed");
  }
  void DataSetScrolled(int64_t d) override {
    Touch();
    log.push_back("scrolled " + std::to_string(d));
  }
  // A null field means that the record as a whole changed, not one field of it.
  void RecordChanged(TField* f) override {
    log.push_back(f != nullptr ? "field " + ToUtf8(f->GetFieldName()) : "record");
  }
  void EditingChanged() override { log.push_back(GetEditing() ? "editing" : "browsing"); }
};

// Gives an open set with two records, on the first. With a null owner the caller has to free it.
TMemDataSet* NewSet(TComponent* owner) {
  auto* set = new TMemDataSet(owner);
  set->SetName("Mem1");
  set->AddField("N", ftInteger);
  set->Open();
  set->AppendRecord({1});
  set->AppendRecord({2});
  set->First();
  return set;
}

// The log begins with the data set, as a source without one says nothing. Next counts as a scroll
// by 1, while First is told as a general change. Edit and the assignment give one entry each, and
// Post gives two: the end of editing, then the change.
TEST(DataLink, HearsOpenScrollEditAndClose) {
  auto set = TOwned<TMemDataSet>(NewSet(nullptr));
  auto source = MakeOwned<TDataSource>();
  TProbeLink link;
  link.SetDataSource(source.get());
  EXPECT_FALSE(link.GetActive());
  source->SetDataSet(set.get());
  EXPECT_TRUE(link.GetActive());
  EXPECT_EQ(link.GetDataSet(), set.get());
  // The set holds two records, so the link's count is its own and not the set's.
  EXPECT_EQ(link.RecordCount(), 1);
  set->Next();
  set->First();
  set->Edit();
  set->FieldByName("N").SetAsInteger(5);
  set->Post();
  set->Close();
  set->Open();
  EXPECT_EQ(link.log,
            (std::vector<std::string>{"active", "scrolled 1", "changed", "editing", "field N",
                                      "browsing", "changed", "inactive", "active"}));
  // The set stays open; a disabled source alone makes its links inactive and reports its own state
  // as inactive.
  source->SetEnabled(false);
  EXPECT_FALSE(link.GetActive());
  EXPECT_EQ(source->State(), dsInactive);
  source->SetEnabled(true);
  EXPECT_TRUE(link.GetActive());
  link.SetDataSource(nullptr);
  EXPECT_EQ(source->DataLinkCount(), 0);
  EXPECT_FALSE(link.GetActive());
}

// Six entries from five steps: Edit gives "state", the assignment "field", and Cancel gives both
// "state" and "data", because it ends the edit and brings back the old value.
TEST(DataLink, SourceTellsItsOwnEvents) {
  auto set = TOwned<TMemDataSet>(NewSet(nullptr));
  auto source = MakeOwned<TDataSource>();
  std::vector<std::string> log;
  source->OnStateChange = [&](TObject*) { log.push_back("state"); };
  source->OnDataChange = [&](TObject*, TField* f) { log.push_back(f ? "field" : "data"); };
  source->SetDataSet(set.get());
  set->Next();
  set->Edit();
  set->FieldByName("N").SetAsInteger(7);
  set->Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"state", "data", "state", "field", "state", "data"}));
}

// Declared in the order that the permutations start from; the values 0 to 2 also label each run.
enum TPart { kSet, kSource, kLink };

// Frees the three parts in the given order, checking after each that what remains points at
// nothing that is gone.
void TearDownInOrder(const std::vector<TPart>& order, bool close_first) {
  // None of the three has an owner, since the loop below frees them itself. For that reason order
  // must name each part exactly once.
  TMemDataSet* set = NewSet(nullptr);
  auto* source = new TDataSource(nullptr);
  auto* link = new TProbeLink;
  source->SetDataSet(set);
  link->SetDataSource(source);
  // Close and reopen while linked: the link hears both and its default fields come and go.
  set->Close();
  EXPECT_FALSE(link->GetActive());
  set->Open();
  EXPECT_TRUE(link->GetActive());
  EXPECT_EQ(link->fields_seen, 1);
  // With the set closed beforehand the link is inactive from the start, so its pointers are
  // checked without an active set as well.
  if (close_first) set->Close();
  // After a part is freed its pointer must not be followed, so these flags decide what may still
  // be asked and which answer to expect.
  bool set_alive = true, source_alive = true, link_alive = true;
  for (TPart p : order) {
    if (p == kSet) {
      set->Free();
      set_alive = false;
    } else if (p == kSource) {
      source->Free();
      source_alive = false;
    } else {
      delete link;
      link_alive = false;
    }
    if (source_alive) {
      EXPECT_EQ(source->GetDataSet(), set_alive ? set : nullptr);
      EXPECT_EQ(source->DataLinkCount(), link_alive ? 1 : 0);
      if (!set_alive) {
        EXPECT_EQ(source->State(), dsInactive);
      }
    }
    if (link_alive) {
      EXPECT_EQ(link->GetDataSource(), source_alive ? source : nullptr);
      // Null as soon as either is gone, since a link without its source has no way to the set.
      EXPECT_EQ(link->GetDataSet(), set_alive && source_alive ? set : nullptr);
      EXPECT_EQ(link->GetActive(), set_alive && source_alive && !close_first);
    }
  }
}

TEST(DataLinkTeardown, EveryOrderLeavesNoDanglingPointer) {
  std::vector<TPart> order{kSet, kSource, kLink};
  // next_permutation reaches each order only when it starts from the sorted one. Three parts give
  // 6 orders, and each is run with the set open and closed, 12 runs in all.
  std::sort(order.begin(), order.end());
  do {
    for (bool close_first : {false, true}) {
      // For example, "201 closed" means link, set, source, with the set closed first.
      SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]) +
                   (close_first ? " closed" : " open"));
      TearDownInOrder(order, close_first);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

// Here an owner does the freeing. On one form, set and source go together and the link loses its
// source. On two forms only one of them goes: without the set, the source stays linked but has no
// data set; without the source, the set must go on working.
TEST(DataLinkTeardown, FormsFreeSetsAndSourcesInAnyArrangement) {
  struct TArrangement {
    const char* what;
    bool source_first;  // the source is made before the set on the same form
    bool separate_forms;
    bool free_set_form_first;
  };
  const TArrangement arrangements[] = {
      {"siblings, set first", false, false, true},
      {"siblings, source first", true, false, true},
      {"two forms, set's form freed first", false, true, true},
      {"two forms, source's form freed first", false, true, false},
  };
  for (const TArrangement& a : arrangements) {
    SCOPED_TRACE(a.what);
    auto set_form = MakeOwned<TComponent>();
    auto source_form = MakeOwned<TComponent>();
    TComponent* source_owner = a.separate_forms ? source_form.get() : set_form.get();
    TDataSource* source = nullptr;
    if (a.source_first) source = new TDataSource(source_owner);
    TMemDataSet* set = NewSet(set_form.get());
    if (!a.source_first) source = new TDataSource(source_owner);
    source->SetDataSet(set);
    TProbeLink link;
    link.SetDataSource(source);
    ASSERT_TRUE(link.GetActive());
    if (a.free_set_form_first) {
      set_form.reset();
      // The source may be asked only in this branch; as a sibling of the set it was freed along
      // with the form.
      if (a.separate_forms) {
        EXPECT_EQ(source->GetDataSet(), nullptr);
        EXPECT_EQ(link.GetDataSource(), source);
      } else {
        EXPECT_EQ(link.GetDataSource(), nullptr);
      }
    } else {
      source_form.reset();
      EXPECT_EQ(link.GetDataSource(), nullptr);
      set->Close();
      set->Open();  // the set no longer knows the freed source
    }
    EXPECT_FALSE(link.GetActive());
    EXPECT_EQ(link.GetDataSet(), nullptr);
  }
}

TEST(DataLinkTeardown, ALinkFreedWhileItHearsAnEvent) {
  // A control that frees another control's link while hearing of a scroll.
  auto set = TOwned<TMemDataSet>(NewSet(nullptr));
  auto source = MakeOwned<TDataSource>();
  source->SetDataSet(set.get());
  auto victim = std::make_unique<TProbeLink>();
  class TKiller : public TDataLink {
   public:
    // Points to the test's own unique_ptr, so that the test can see it become null after the
    // reset.
    std::unique_ptr<TProbeLink>* victim = nullptr;

   protected:
    void DataSetScrolled(int64_t) override { victim->reset(); }
  } killer;
  killer.victim = &victim;
  // Linked before the victim, so that the victim can be freed while its own notice of the scroll
  // is still due.
  killer.SetDataSource(source.get());
  victim->SetDataSource(source.get());
  set->Next();
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(source->DataLinkCount(), 1);
}

}  // namespace
}  // namespace kiv
