/*
 * Checks what data sets share, with a memory set as the example: moving the cursor, finding
 * fields, the order of events, editing, and holding back notices while controls are disabled. Most
 * tests start from a helper that gives an open set of numbered records with the cursor on the
 * first. Records can be appended only while a set is open, and columns can be added only while it
 * is closed, which fixes the order of the setup calls.
 */
#include "engine/data/DataSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components/Strings.h"
#include "engine/data/DataSource.h"
#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"

namespace kiv {
namespace {

// Record i holds the number i and the name "n" plus i, so N equals the record number as long as
// nothing is edited; ExpectAt depends on that. A count of 0 gives an open set without records.
TOwned<TMemDataSet> Numbers(int count) {
  auto set = MakeOwned<TMemDataSet>();
  set->SetName("Mem1");
  set->AddField("N", ftInteger);
  set->AddField("Name", ftString, 10);
  set->Open();
  for (int i = 1; i <= count; ++i)
    set->AppendRecord({i, "n" + std::to_string(i)});
  set->First();
  return set;
}

struct TNavState {
  int64_t recno;
  bool bof;
  bool eof;
};

// Record number 0 means there is no current record, so N is compared only above it.
void ExpectAt(TDataSet& set, TNavState s) {
  EXPECT_EQ(set.RecNo(), s.recno);
  EXPECT_EQ(set.Bof(), s.bof);
  EXPECT_EQ(set.Eof(), s.eof);
  if (s.recno > 0) {
    EXPECT_EQ(set.FieldByName("N").AsInteger(), s.recno);
  }
}

// The steps build on each other, each starting where the one before ended. Bof and Eof turn true
// when a move runs past the edge, not when it lands on the edge record: from 2, a move by 1 gives
// record 3 with Eof false, and the next move stays at 3 with Eof true. The result is the signed
// number of records really moved, so 10 from record 1 of 3 gives 2.
TEST(DataSetNavigation, CursorMovesLikeThePlatforms) {
  auto set = Numbers(3);
  struct TStep {
    const char* what;
    std::function<int64_t(TDataSet&)> move;
    int64_t moved;
    TNavState after;
  };
  const TStep steps[] = {
      {"open", [](TDataSet&) { return 0; }, 0, {1, true, false}},
      {"next", [](TDataSet& d) { return d.MoveBy(1); }, 1, {2, false, false}},
      {"next again", [](TDataSet& d) { return d.MoveBy(1); }, 1, {3, false, false}},
      {"next past the end", [](TDataSet& d) { return d.MoveBy(1); }, 0, {3, false, true}},
      {"next at eof", [](TDataSet& d) { return d.MoveBy(1); }, 0, {3, false, true}},
      {"prior", [](TDataSet& d) { return d.MoveBy(-1); }, -1, {2, false, false}},
      {"far back", [](TDataSet& d) { return d.MoveBy(-10); }, -1, {1, true, false}},
      {"far forward", [](TDataSet& d) { return d.MoveBy(10); }, 2, {3, false, true}},
      {"first",
       [](TDataSet& d) {
         d.First();
         return 0;
       },
       0,
       {1, true, false}},
      {"last",
       [](TDataSet& d) {
         d.Last();
         return 0;
       },
       0,
       {3, false, true}},
      {"recno 2",
       [](TDataSet& d) {
         d.SetRecNo(2);
         return 0;
       },
       0,
       {2, false, false}},
      {"prior to the first", [](TDataSet& d) { return d.MoveBy(-1); }, -1, {1, false, false}},
      {"prior at the first", [](TDataSet& d) { return d.MoveBy(-1); }, 0, {1, true, false}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.move(*set), s.moved);
    ExpectAt(*set, s.after);
  }
  EXPECT_EQ(set->RecordCount(), 3);
}

// The usual loop reads the last record too, because Eof comes only with the Next that fails from
// there. Walking back with Bof mirrors it.
TEST(DataSetNavigation, WalkingReadsEveryRecordOnce) {
  auto set = Numbers(5);
  std::vector<std::string> seen;
  for (set->First(); !set->Eof(); set->Next())
    seen.push_back(ToUtf8(set->FieldByName("Name").AsString()));
  EXPECT_EQ(seen, (std::vector<std::string>{"n1", "n2", "n3", "n4", "n5"}));
  seen.clear();
  for (set->Last(); !set->Bof(); set->Prior())
    seen.push_back(ToUtf8(set->FieldByName("Name").AsString()));
  EXPECT_EQ(seen, (std::vector<std::string>{"n5", "n4", "n3", "n2", "n1"}));
}

// An empty open set is at both ends at once, has record number 0 and reads its fields as null. A
// closed set still answers Eof and IsEmpty, but moving or counting raises an error.
TEST(DataSetNavigation, EmptyAndClosedSets) {
  auto set = Numbers(0);
  EXPECT_TRUE(set->IsEmpty());
  EXPECT_TRUE(set->Eof());
  EXPECT_TRUE(set->Bof());
  EXPECT_EQ(set->RecNo(), 0);
  EXPECT_EQ(set->MoveBy(1), 0);
  EXPECT_TRUE(set->FieldByName("N").IsNull());
  EXPECT_EQ(ToUtf8(set->FieldByName("N").DisplayText()), "");
  set->Close();
  EXPECT_TRUE(set->Eof());
  EXPECT_TRUE(set->IsEmpty());
  EXPECT_EQ(set->FieldCount(), 0);  // default fields go with the close
  try {
    set->First();
    FAIL() << "First on a closed set";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Mem1: Cannot perform this operation on a closed dataset");
  }
  EXPECT_THROW(set->RecordCount(), EDatabaseError);
}

TEST(DataSetFields, LookupByNameAndTheirNames) {
  auto set = Numbers(1);
  // Compares addresses: both lookups must give the same field object.
  EXPECT_EQ(&set->FieldByName("name"), set->FindField(U"NAME"));  // names ignore case
  // FindField answers null for an unknown name, while FieldByName raises an error, so only the
  // first suits a test for existence.
  EXPECT_EQ(set->FindField("Missing"), nullptr);
  try {
    set->FieldByName("Missing");
    FAIL() << "no such field";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Mem1: Field 'Missing' not found");
  }
  TStringList names;
  set->GetFieldNames(names);
  EXPECT_EQ(ToUtf8(names.GetCommaText()), "N,Name");
  set->Close();
  names.Clear();
  set->GetFieldNames(names);  // closed: the column definitions
  EXPECT_EQ(ToUtf8(names.GetCommaText()), "N,Name");
  EXPECT_EQ(set->FieldDefs().size(), 2u);
}

TEST(DataSetEvents, OpenScrollAndCloseInOrder) {
  auto set = MakeOwned<TMemDataSet>();
  set->AddField("N", ftInteger);
  std::vector<std::string> log;
  // Keeps the text pointer by value, which is fine for literals, and the log by reference, so the
  // handlers must not be called once log is gone.
  auto note = [&log](const char* what) { return [&log, what](TObject*) { log.push_back(what); }; };
  set->BeforeOpen = note("BeforeOpen");
  set->AfterOpen = note("AfterOpen");
  set->BeforeScroll = note("BeforeScroll");
  set->AfterScroll = note("AfterScroll");
  set->BeforeClose = note("BeforeClose");
  set->AfterClose = note("AfterClose");
  set->Open();
  set->AppendRecord({1});
  set->AppendRecord({2});
  // Drops the entries of the first Open and the two appends, so the log covers only the calls
  // below.
  log.clear();
  set->Close();
  set->Open();
  set->Next();
  // Opening gives an AfterScroll without a BeforeScroll. Of the three Next calls here, the first
  // two give both events, and the third gives only BeforeScroll, as the set already stands at Eof.
  set->Next();  // past the end: no record change, still told
  set->Next();  // at eof: nothing moves
  set->Close();
  EXPECT_EQ(log,
            (std::vector<std::string>{"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen",
                                      "AfterScroll", "BeforeScroll", "AfterScroll", "BeforeScroll",
                                      "AfterScroll", "BeforeScroll", "BeforeClose", "AfterClose"}));
}

// The values go from 1, 2 to 1, 2, 3 with the append. Cancel undoes the first 10, Next posts the
// second, and Delete then removes it and leaves the cursor on the 2. Insert puts the new record
// before the current one, hence 0, 2, 3 at the end.
TEST(DataSetEditing, AppendEditDeleteAndCancel) {
  auto set = Numbers(2);
  // One reference serves the whole test: the set stays open, so the field object lasts and reads
  // whichever record is current.
  TField& n = set->FieldByName("N");
  set->Append();
  EXPECT_EQ(set->State(), dsInsert);
  EXPECT_TRUE(n.IsNull());
  n.SetAsInteger(3);
  set->Post();
  EXPECT_EQ(set->State(), dsBrowse);
  EXPECT_EQ(set->RecordCount(), 3);
  EXPECT_EQ(set->RecNo(), 3);
  set->First();
  set->Edit();
  n.SetAsInteger(10);
  set->Cancel();
  EXPECT_EQ(n.AsInteger(), 1);
  set->Edit();
  n.SetAsInteger(10);
  set->Next();  // moving posts the edit
  set->First();
  EXPECT_EQ(n.AsInteger(), 10);
  set->Delete();
  EXPECT_EQ(set->RecordCount(), 2);
  EXPECT_EQ(n.AsInteger(), 2);
  set->Insert();
  n.SetAsInteger(0);
  set->Post();
  std::vector<int> all;
  for (set->First(); !set->Eof(); set->Next())
    all.push_back(n.AsInteger());
  EXPECT_EQ(all, (std::vector<int>{0, 2, 3}));
}

TEST(DataSetEditing, RequiredFieldsAndBadRecordsLeaveNothing) {
  auto set = Numbers(0);
  set->FieldByName("N").SetRequired(true);
  set->Append();
  try {
    set->Post();
    FAIL() << "a required field was null";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Mem1: Field 'N' must have a value");
  }
  // The failed Post leaves the new record in editing, so it has to be dropped before the next
  // attempts.
  set->Cancel();
  // AppendRecord cleans up after itself, unlike the Post above: neither a value that doesn't
  // convert nor a third value for two columns leaves a record or an insert state behind.
  EXPECT_THROW(set->AppendRecord({"not a number"}), EConvertError);
  EXPECT_THROW(set->AppendRecord({1, "x", "one too many"}), EDatabaseError);
  EXPECT_EQ(set->State(), dsBrowse);
  EXPECT_EQ(set->RecordCount(), 0);
}

TEST(DataSetEditing, MemoryRecordsSurviveCloseUntilEmptied) {
  auto set = Numbers(2);
  set->Close();
  set->Open();
  EXPECT_EQ(set->RecordCount(), 2);  // a memory set keeps its records
  set->EmptyDataSet();
  EXPECT_TRUE(set->IsEmpty());
  EXPECT_THROW(set->AddField("X", ftInteger), EDatabaseError);  // open
  set->Close();
  // The set is closed by now, so the repeated name is the only reason to refuse; "n" clashes with
  // "N", as names ignore case.
  EXPECT_THROW(set->AddField("n", ftInteger), EDatabaseError);  // repeated name
  EXPECT_THROW(set->AddField("X", ftADT), EDatabaseError);      // no field class
}

// A link that counts what it hears.
class TCountingLink : public TDataLink {
 public:
  int changed = 0;
  int scrolled = 0;
  int active_changes = 0;

 protected:
  void ActiveChanged() override { ++active_changes; }
  void DataSetChanged() override { ++changed; }
  void DataSetScrolled(int64_t) override { ++scrolled; }
};

// The calls to DisableControls nest, so the first EnableControls changes nothing and the second
// releases the notices. The three scrolls held back for the visual link come out as a single
// change, and OnDataChange is likewise called once.
TEST(DataSetControls, DisabledControlsHearOneChangeAfterwards) {
  auto set = Numbers(5);
  auto source = MakeOwned<TDataSource>();
  source->SetDataSet(set.get());
  TCountingLink visual, detail;
  // Marks a link that has to follow each record even while the display is frozen, as a detail set
  // must.
  detail.SetVisualControl(false);
  visual.SetDataSource(source.get());
  detail.SetDataSource(source.get());
  int data_changes = 0;
  source->OnDataChange = [&](TObject*, TField*) { ++data_changes; };
  set->DisableControls();
  set->DisableControls();
  for (int i = 0; i < 3; ++i)
    set->Next();
  set->EnableControls();
  EXPECT_EQ(visual.scrolled + visual.changed, 0);
  set->EnableControls();
  EXPECT_EQ(visual.scrolled, 0);
  EXPECT_EQ(visual.changed, 1);
  EXPECT_EQ(detail.scrolled, 3);  // a non-visual link hears every scroll
  EXPECT_EQ(data_changes, 1);
  set->Close();  // state changes pass even while disabled
  EXPECT_FALSE(visual.GetActive());
}

}  // namespace
}  // namespace kiv
