// Data-aware text: the field's text through Mask for numbers and dates, blobs as lines, the
// display text otherwise, and nothing without data.

#include <gtest/gtest.h>

#include <string>

#include "TextTestSupport.h"
#include "engine/data/DataSource.h"
#include "engine/data/MemDataSet.h"
#include "engine/format/DateTimeFormat.h"

namespace kiv {
namespace {

using test::TTextReport;

// One row of a table-driven test: the field to bind, the mask to set and the UTF-8 text the run
// has to print. An empty mask asks for the plain display text, so 1234.5 prints as "1234.5".
struct TMaskCase {
  const char* field;
  const char32_t* mask;
  const char* expected;
};

TEST(DBTextTest, MaskAppliesToNumbersAndDatesOnly) {
  const TMaskCase cases[] = {
      {"f", U"#,##0.00", "1,234.50"},       {"f", U"", "1234.5"},   {"i", U"000000", "000042"},
      {"d", U"dd mmm yyyy", "05 Mar 2024"}, {"s", U"#,##0", "abc"}, {"b", U"#", "True"},
  };
  // Each case builds its own report, data set and control, so no mask or printed text carries over
  // from the case before.
  for (const TMaskCase& c : cases) {
    TTextReport r;
    auto* data = new TMemDataSet(r.report.get());
    data->AddField("f", ftFloat);
    data->AddField("i", ftInteger);
    data->AddField("d", ftDate);
    data->AddField("s", ftString, 10);
    data->AddField("b", ftBoolean);
    data->Open();
    // The values follow the order of the AddField calls. The string and the boolean are paired
    // with number masks that would change them if applied: "abc" under #,##0 must stay "abc".
    data->AppendRecord({1234.5, 42, EncodeDate(2024, 3, 5), "abc", true});
    r.report->SetDataSet(data);
    TQRBand* band = r.AddBand(rbDetail, 10);
    auto* text = r.Add<TKivQRDBText>(band, 0, 0, 300, 10);
    // The report and the control are bound to the same set separately: the report steps through
    // the records, and the control reads its field from the current one.
    text->SetDataSet(data);
    text->SetDataField(FromUtf8(c.field));
    text->SetMask(c.mask);
    r.Run();
    EXPECT_EQ(r.TextLine(), c.expected) << c.field << " " << ToUtf8(c.mask);
  }
}

// A null value prints nothing, with or without a mask: a mask must not turn it into zero or the
// first day of the calendar.
TEST(DBTextTest, NullValuesPrintNothingWhateverTheMask) {
  const TMaskCase cases[] = {
      {"f", U"0.00", "1.50"},
      {"i", U"0000", "0007"},
      {"d", U"dddd d mmmm yyyy", "Tuesday 5 March 2024"},
      {"f", U"", "1.5"},
  };
  for (const TMaskCase& c : cases) {
    TTextReport r;
    auto* data = new TMemDataSet(r.report.get());
    data->AddField("f", ftFloat);
    data->AddField("i", ftInteger);
    data->AddField("d", ftDateTime);
    data->Open();
    data->AppendRecord({nullptr, nullptr, nullptr});
    data->AppendRecord({1.5, 7, EncodeDate(2024, 3, 5)});
    r.report->SetDataSet(data);
    TQRBand* band = r.AddBand(rbDetail, 10);
    // A fixed caption on the same band shows that a record printed its band even where the field
    // gives no text. Without it a null record and a record that never printed would look the same.
    r.Add<TKivQRText>(band, 0, 0, 50, 10)->SetCaption(U"row");
    auto* text = r.Add<TKivQRDBText>(band, 100, 0, 300, 10);
    text->SetDataSet(data);
    text->SetDataField(FromUtf8(c.field));
    text->SetMask(c.mask);
    r.Run();
    // Both records print their band; the null one shows nothing of the field.
    EXPECT_EQ(r.TextLine(), std::string("row|") + c.expected + "|row")
        << c.field << " " << ToUtf8(c.mask);
  }
}

TEST(DBTextTest, MemoPrintsItsLinesAndClosedDataPrintsNothing) {
  TTextReport r;
  auto* data = new TMemDataSet(r.report.get());
  data->AddField("m", ftMemo);
  data->Open();
  data->AppendRecord({"one\r\ntwo\r\nthree"});
  r.report->SetDataSet(data);
  TQRBand* band = r.AddBand(rbDetail, 10);
  // This control is bound through a data source, while the second one below takes its data set
  // directly, so the test covers both routes.
  auto* source = new TDataSource(r.report.get());
  source->SetDataSet(data);
  auto* text = r.Add<TKivQRDBText>(band, 0, 0, 300, 10);
  text->SetDataSource(source);
  text->SetDataField(U"m");
  text->SetAutoStretch(true);
  // This set has the field but is never opened, so the name alone must not be enough to print. Any
  // text from it would add a part to the joined line checked below.
  auto* closed = new TMemDataSet(r.report.get());
  closed->AddField("m", ftMemo);
  auto* empty = r.Add<TKivQRDBText>(band, 0, 0, 300, 10);
  empty->SetDataSet(closed);
  empty->SetDataField(U"m");
  r.Run();
  EXPECT_EQ(r.TextLine(), "one|two|three");
  EXPECT_EQ(text->GetLines()->Count(), 0) << "emptied after the run";
}

TEST(DBTextTest, BindingSurfaceHearsOfTheEndOfItsData) {
  TKivQRDBText text(nullptr);
  text.SetName("Amount");
  TDataSource source(nullptr);
  text.SetDataSource(&source);
  EXPECT_EQ(text.GetDataSource(), &source);
  EXPECT_EQ(text.Perform(KZM_GETDUALDATALINK), reinterpret_cast<intptr_t>(text.GetDualDataLink()));
  EXPECT_EQ(text.Perform(CM_GETDATALINK),
            reinterpret_cast<intptr_t>(text.GetDualDataLink()->GetDataLink()));
  // The set has no owner, so no common owner can pass on the news of its end; the control has to
  // hear it from the set it is bound to.
  TMemDataSet* data = new TMemDataSet(nullptr);
  text.SetDataSet(data);
  EXPECT_EQ(text.GetDataSet(), data);
  data->Free();
  EXPECT_EQ(text.GetDataSet(), nullptr) << "the control heard of the data set's end";
  EXPECT_TRUE(text.GetDesignAutoMinHeight());
  EXPECT_FALSE(text.GetDesignAutoWidth());
}

}  // namespace
}  // namespace kiv
