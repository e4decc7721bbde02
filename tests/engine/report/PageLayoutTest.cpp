// Where bands print on the page: margins, band widths, columns, and the band properties that
// move bands (ForceNewColumn, ForceNewPage, LinkBand, ReprintOnNewPage, PrintBefore, loop
// bands).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"
#include "engine/graphics/Document.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRPrintable.h"
#include "engine/report/QuickRep.h"

namespace kiv {
namespace {

// One print of a marker: who, on which page, where the band's origin was, how wide the band.
struct TPrinted {
  std::string tag;
  int page = 0;
  int x = 0;
  int y = 0;
  int band_width = 0;
  friend bool operator==(const TPrinted&, const TPrinted&) = default;
};

std::ostream& operator<<(std::ostream& os, const TPrinted& p) {
  return os << p.tag << "@" << p.page << "(" << p.x << "," << p.y << " w" << p.band_width << ")";
}

// Logs each print of the last run; with Data set, the tag carries the current record's first field.
// Needs PrintsNeeded prints to finish (a print that does not finish fills the room left).
class TMarker : public TQRPrintable {
  KIV_CLASS(TMarker, TQRPrintable)
 public:
  using TQRPrintable::TQRPrintable;
  std::string Tag;
  std::vector<TPrinted>* Log = nullptr;
  TDataSet* Data = nullptr;
  int PrintsNeeded = 1;
  std::function<void()> OnPrinted;

  // Each pass over the report (a trial pass too) starts a new log.
  void Prepare() override {
    TQRPrintable::Prepare();
    prints_ = 0;
    Log->clear();
  }
  void Print(int OfsX, int OfsY) override {
    auto* band = ClassCast<TQRCustomBand>(GetParent());
    std::string tag = Tag;
    if (Data != nullptr) tag += " " + ToUtf8(Data->Fields()[0]->DisplayText());
    Log->push_back({tag, GetParentReport()->PageNumber(), OfsX, OfsY,
                    static_cast<int>(Round(band->GetBandSize()->GetNative(1)))});
    if (OnPrinted) OnPrinted();
    const bool done = ++prints_ >= PrintsNeeded;
    if (done) prints_ = 0;  // the next record starts afresh
    if (!done) {
      Extended top;
      bool expanded = true;
      const Extended room = GetParentReport()->AvailableSpace() - band->GetBandSize()->GetNative(0);
      if (room > 0) band->ExpandBand(room, top, expanded);
    }
    SetPrintFinished(done);
    NoteProgress();
  }

 private:
  int prints_ = 0;
};
KIV_IMPLEMENT_CLASS(TMarker, TQRPrintable)

// Grows its band by Extra (native units) in all, as much a portion as the page allows.
class TTall : public TMarker {
  KIV_CLASS(TTall, TMarker)
 public:
  using TMarker::TMarker;
  Extended Extra = 0;
  std::function<void()> OnPrepare;

  void Prepare() override {
    TMarker::Prepare();
    grown_ = 0;
    if (OnPrepare) OnPrepare();
  }

  void Print(int OfsX, int OfsY) override {
    auto* band = ClassCast<TQRCustomBand>(GetParent());
    std::string tag = Tag;
    if (Data != nullptr) tag += " " + ToUtf8(Data->Fields()[0]->DisplayText());
    Log->push_back({tag, GetParentReport()->PageNumber(), OfsX, OfsY, 0});
    const Extended room = GetParentReport()->AvailableSpace() - band->GetBandSize()->GetNative(0);
    const Extended grow = std::max<Extended>(0, std::min(Extra - grown_, room));
    Extended top;
    bool expanded = true;
    if (grow > 0) band->ExpandBand(grow, top, expanded);
    grown_ += grow;
    const bool done = grown_ >= Extra;
    if (done) grown_ = 0;
    SetPrintFinished(done);
    NoteProgress();
  }

 private:
  Extended grown_ = 0;
};
KIV_IMPLEMENT_CLASS(TTall, TMarker)

// A 2100 x 2970 page whose four margins differ: left 60, right 40, top 100, bottom 70.
struct TLayout {
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  std::vector<TPrinted> log;

  TLayout() {
    TQRPage& page = *report->GetPage();
    page.SetNative(TQRPage::LeftMargin, 60);
    page.SetNative(TQRPage::RightMargin, 40);
    page.SetNative(TQRPage::TopMargin, 100);
    page.SetNative(TQRPage::BottomMargin, 70);
  }
  template <class T = TQRBand>
  T* Band(TQRBandType type, Extended height, const std::string& name = "") {
    auto* band = new T(report.get());
    band->SetParent(report.get());
    if constexpr (std::is_same_v<T, TQRBand>) band->SetBandType(type);
    band->GetBandSize()->SetNative(0, height);
    band->GetBandSize()->SetNative(1, 700);
    if (!name.empty()) band->SetName(name);
    return band;
  }
  TMarker* Mark(TQRCustomBand* band, const std::string& name, TDataSet* data = nullptr) {
    auto* m = new TMarker(report.get());
    m->Tag = name;
    m->SetParent(band);
    m->Log = &log;
    m->Data = data;
    return m;
  }
  TMemDataSet* Records(int n, const std::string& name = "Data") {
    auto* ds = new TMemDataSet(report.get());
    ds->SetName(name);
    ds->AddField("n", ftInteger);
    ds->Open();
    for (int i = 1; i <= n; ++i)
      ds->AppendRecord({TMemValue(i)});
    return ds;
  }
  int Run() {
    TRecordingDocument doc;
    TDocumentPageSink sink(doc);
    TReportRunOptions options;
    options.DpiX = options.DpiY = 254;  // one pixel per native unit
    options.Now = 45000;
    return report->Print(sink, options);
  }
  std::vector<TPrinted> Of(const std::string& prefix) const {
    std::vector<TPrinted> out;
    for (const TPrinted& p : log) {
      if (p.tag.rfind(prefix, 0) == 0) out.push_back(p);
    }
    return out;
  }
  std::vector<std::string> Tags() const {
    std::vector<std::string> out;
    for (const TPrinted& p : log)
      out.push_back(p.tag);
    return out;
  }
};

}  // namespace

TEST(PageLayout, BandsStartAtTheLeftAndTopMarginsAndSpanThePageBetweenTheMargins) {
  TLayout f;
  TQRBand* header = f.Band(rbPageHeader, 50);
  header->GetBandSize()->SetNative(1, 5000);  // stored wider than the paper
  f.Mark(header, "header");
  f.Mark(f.Band(rbDetail, 40), "detail");
  f.Mark(f.Band(rbPageFooter, 30), "footer");
  ASSERT_EQ(f.Run(), 1);
  const int width = 2100 - 60 - 40;
  EXPECT_EQ(f.log, (std::vector<TPrinted>{{"header", 1, 60, 100, width},
                                          {"detail", 1, 60, 150, width},
                                          {"footer", 1, 60, 2970 - 70 - 30, width}}));
  EXPECT_EQ(header->GetBandSize()->GetNative(1), 5000);  // the stored width is kept
}

TEST(PageLayout, ABandWiderThanThePaperIsPaintedWithinTheMargins) {
  TLayout f;
  TQRBand* band = f.Band(rbDetail, 100);
  band->GetBandSize()->SetNative(1, 4000);
  band->SetColor(clYellow);
  band->GetFrame()->SetDrawLeft(true);
  band->GetFrame()->SetDrawRight(true);
  band->GetFrame()->SetColor(clRed);
  f.Mark(band, "detail");
  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  TReportRunOptions options;
  options.DpiX = options.DpiY = 254;
  f.report->Print(sink, options);
  int right = 0;
  for (const TRecordedOp& op : doc.Pages().at(0).ops) {
    if (op.op == "fill_rect" && (op.color == "#ffff00" || op.color == "#ff0000"))
      right = std::max(right, op.rect.Right);
  }
  EXPECT_EQ(right, 2100 - 40);
}

// Three columns 50 apart on the 2000 between the margins: each (2000 - 100) / 3 wide.
struct TLabelSheet : TLayout {
  TQRBand* header;
  TQRBand* column_header;
  TQRBand* label;
  TQRBand* footer;
  TQRBand* summary;
  TMemDataSet* data;
  static constexpr int kColumn = 633;  // (2000 - 2 * 50) / 3, rounded
  explicit TLabelSheet(int labels = 13) {
    report->GetPage()->SetColumns(3);
    report->GetPage()->SetNative(TQRPage::ColumnSpace, 50);
    data = Records(labels);
    report->SetDataSet(data);
    header = Band(rbPageHeader, 70);
    column_header = Band(rbColumnHeader, 30);
    label = Band(rbDetail, 1000);  // two labels a column: 200 + 2 x 1000 <= 2900
    footer = Band(rbPageFooter, 30);
    summary = Band(rbSummary, 40);
    Mark(header, "header");
    Mark(column_header, "column");
    Mark(label, "label", data);
    Mark(footer, "footer");
    Mark(summary, "summary");
  }
  static int ColumnX(int column) {
    return static_cast<int>(Round(60 + column * (1900.0L / 3 + 50)));
  }
};

TEST(PageLayout, LabelsFillOneColumnDownThenTheNextAndHeadersSpanThePage) {
  TLabelSheet f;
  ASSERT_EQ(f.Run(), 3);  // 6 labels a page
  const std::vector<TPrinted> labels = f.Of("label");
  ASSERT_EQ(labels.size(), 13u);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    const int on_page = i % 6;
    EXPECT_EQ(labels[i].tag, "label " + std::to_string(i + 1));
    EXPECT_EQ(labels[i].page, i / 6 + 1);
    EXPECT_EQ(labels[i].x, TLabelSheet::ColumnX(on_page / 2));
    EXPECT_EQ(labels[i].y, 200 + 1000 * (on_page % 2));
    EXPECT_EQ(labels[i].band_width, TLabelSheet::kColumn);
  }
  // The page's bands span it; the column header heads each column it starts.
  for (const TPrinted& p : f.Of("header")) {
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.band_width, 2000);
  }
  EXPECT_EQ(f.Of("footer").size(), 3u);
  EXPECT_EQ(f.Of("footer")[0], (TPrinted{"footer", 1, 60, 2970 - 70 - 30, 2000}));
  const std::vector<TPrinted> columns = f.Of("column");
  ASSERT_EQ(columns.size(), 7u);  // 3 + 3 + 1
  EXPECT_EQ(columns[1],
            (TPrinted{"column", 1, TLabelSheet::ColumnX(1), 170, TLabelSheet::kColumn}));
  EXPECT_EQ(columns[6], (TPrinted{"column", 3, 60, 170, TLabelSheet::kColumn}));
  // The summary spans the page below the lowest column.
  EXPECT_EQ(f.Of("summary"), (std::vector<TPrinted>{{"summary", 3, 60, 1200, 2000}}));
}

TEST(PageLayout, TheReportTellsTheColumnBeingFilled) {
  TLabelSheet f(8);
  std::vector<int> columns;
  auto* marker = static_cast<TMarker*>(f.label->Controls(0));
  marker->OnPrinted = [&] { columns.push_back(f.report->ColumnNumber()); };
  f.Run();
  EXPECT_EQ(columns, (std::vector<int>{1, 1, 2, 2, 3, 3, 1, 1}));
  EXPECT_EQ(f.report->ColumnNumber(), 0);
}

TEST(PageLayout, SummaryGoesBelowTheLowestColumnOfThePage) {
  TLabelSheet f(9);  // page 2: labels 7 and 8 in the first column, 9 in the second
  ASSERT_EQ(f.Run(), 2);
  EXPECT_EQ(f.Of("label").back(), (TPrinted{"label 9", 2, TLabelSheet::ColumnX(1), 200, 633}));
  EXPECT_EQ(f.Of("summary"), (std::vector<TPrinted>{{"summary", 2, 60, 2200, 2000}}));
}

TEST(PageLayout, AColumnSpaceWiderThanThePageIsDropped) {
  TLabelSheet f(3);
  f.report->GetPage()->SetNative(TQRPage::ColumnSpace, 1000);  // 2 x 1000 >= 2000
  f.Run();
  const int width = static_cast<int>(Round(2000.0L / 3));
  EXPECT_EQ(f.Of("label"), (std::vector<TPrinted>{{"label 1", 1, 60, 200, width},
                                                  {"label 2", 1, 60, 1200, width},
                                                  {"label 3", 1, 60 + width, 200, width}}));
}

TEST(PageLayout, ForceNewColumnAndForceNewPage) {
  struct Case {
    const char* name;
    bool new_column;
    bool new_page;
    std::vector<TPrinted> expected;  // the labels of records 1 to 3
  };
  const int c1 = TLabelSheet::ColumnX(1);
  const Case cases[] = {
      {"neither",
       false,
       false,
       {{"label 1", 1, 60, 200, 633}, {"label 2", 1, 60, 1200, 633}, {"label 3", 1, c1, 200, 633}}},
      {"newColumn",
       true,
       false,
       {{"label 1", 1, 60, 200, 633},
        {"label 2", 1, c1, 200, 633},
        {"label 3", 1, TLabelSheet::ColumnX(2), 200, 633}}},
      {"newPage",
       false,
       true,
       {{"label 1", 1, 60, 200, 633}, {"label 2", 2, 60, 200, 633}, {"label 3", 3, 60, 200, 633}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLabelSheet f(3);
    f.label->SetForceNewColumn(c.new_column);
    f.label->SetForceNewPage(c.new_page);
    f.Run();
    EXPECT_EQ(f.Of("label"), c.expected);
  }
}

TEST(PageLayout, ForceNewColumnInOneColumnStartsANewPage) {
  TLayout f;
  TMemDataSet* data = f.Records(2);
  f.report->SetDataSet(data);
  TQRBand* detail = f.Band(rbDetail, 100);
  detail->SetForceNewColumn(true);
  f.Mark(detail, "d", data);
  ASSERT_EQ(f.Run(), 2);
  EXPECT_EQ(f.Of("d"),
            (std::vector<TPrinted>{{"d 1", 1, 60, 100, 2000}, {"d 2", 2, 60, 100, 2000}}));
}

TEST(PageLayout, AnUnfinishedBandContinuesInTheNextColumn) {
  TLabelSheet f(2);
  f.label->GetBandSize()->SetNative(0, 500);
  auto* grower = static_cast<TMarker*>(f.label->Controls(0));
  grower->PrintsNeeded = 2;  // the first portion fills the column
  // Every column reaches the page bottom: the summary, spanning the page, needs a new one.
  ASSERT_EQ(f.Run(), 2);
  EXPECT_EQ(f.Of("summary").at(0).page, 2);
  EXPECT_EQ(f.Of("label"),
            (std::vector<TPrinted>{{"label 1", 1, 60, 200, 633},
                                   {"label 1", 1, TLabelSheet::ColumnX(1), 200, 633},
                                   {"label 2", 1, TLabelSheet::ColumnX(1), 700, 633},
                                   {"label 2", 1, TLabelSheet::ColumnX(2), 200, 633}}));
}

TEST(PageLayout, ChildBandsAndGroupsFollowTheirColumn) {
  TLabelSheet f(2);
  f.label->GetBandSize()->SetNative(0, 1300);
  auto* child = new TQRChildBand(f.report.get());
  child->SetParent(f.report.get());
  child->SetParentBand(f.label);
  child->GetBandSize()->SetNative(0, 100);
  f.Mark(child, "child");
  auto* group = f.Band<TQRGroup>(rbGroupHeader, 20);
  f.Mark(group, "group");
  ASSERT_EQ(f.Run(), 1);
  EXPECT_EQ(f.Of("group"), (std::vector<TPrinted>{{"group", 1, 60, 200, 633}}));
  EXPECT_EQ(f.Of("child"),
            (std::vector<TPrinted>{{"child", 1, 60, 1520, 633},
                                   {"child", 1, TLabelSheet::ColumnX(1), 1500, 633}}));
}

TEST(PageLayout, ABandThatDoesNotFitBelowTheTitleGoesToTheNextPage) {
  // The title prints on the first page only, so the next page has room the first lacks.
  TLayout f;
  f.Mark(f.Band(rbTitle, 2500), "title");
  f.Mark(f.Band(rbDetail, 500), "detail");
  ASSERT_EQ(f.Run(), 2);
  EXPECT_EQ(f.Of("detail"), (std::vector<TPrinted>{{"detail", 2, 60, 100, 2000}}));
  // Taller than any page: printed once, cut at the bottom of the page after the title's.
  static_cast<TQRCustomBand*>(f.report->Controls(1))->GetBandSize()->SetNative(0, 3000);
  ASSERT_EQ(f.Run(), 2);
  EXPECT_EQ(f.Of("detail"), (std::vector<TPrinted>{{"detail", 2, 60, 100, 2000}}));
}

TEST(PageLayout, LinkedBandsMoveTogether) {
  // A group header linked to the detail band: header and first detail go to the next page
  // together when both do not fit below the first detail band.
  TLayout f;
  TQRBand* filler = f.Band(rbTitle, 2500);
  f.Mark(filler, "title");
  auto* group = f.Band<TQRGroup>(rbGroupHeader, 100, "Group");
  f.Mark(group, "group");
  TQRBand* detail = f.Band(rbDetail, 250, "Detail");
  f.Mark(detail, "detail");
  // 100 + 2500 + 100 <= 2900: the header alone fits; with the detail it does not.
  ASSERT_EQ(f.Run(), 2);
  EXPECT_EQ(f.Of("group"), (std::vector<TPrinted>{{"group", 1, 60, 2600, 2000}}));
  group->SetLinkBand(detail);
  ASSERT_EQ(f.Run(), 2);
  EXPECT_EQ(f.Of("group"), (std::vector<TPrinted>{{"group", 2, 60, 100, 2000}}));
  EXPECT_EQ(f.Of("detail"), (std::vector<TPrinted>{{"detail", 2, 60, 200, 2000}}));
  // Links that loop count each band once; a band linked to itself has no link.
  detail->SetLinkBand(group);
  group->SetLinkBand(group);
  EXPECT_EQ(group->GetLinkBand(), nullptr);
  group->SetLinkBand(detail);
  ASSERT_EQ(f.Run(), 2);
  EXPECT_EQ(f.Of("group").at(0).page, 2);
  // Removing the linked band clears the link.
  detail->Free();
  EXPECT_EQ(group->GetLinkBand(), nullptr);
}

TEST(PageLayout, AGroupHeaderWithReprintOnNewPageHeadsEveryPageOfItsGroup) {
  for (const bool reprint : {false, true}) {
    SCOPED_TRACE(reprint);
    TLayout f;
    TMemDataSet* data = f.Records(5);
    f.report->SetDataSet(data);
    f.Mark(f.Band(rbPageHeader, 50), "page");
    auto* group = f.Band<TQRGroup>(rbGroupHeader, 100);
    group->SetReprintOnNewPage(reprint);
    f.Mark(group, "group");
    f.Mark(f.Band(rbDetail, 1000), "detail", data);
    TQRBand* footer = f.Band(rbGroupFooter, 30);
    group->SetFooterBand(footer);
    f.Mark(footer, "gfooter");
    f.Mark(f.Band(rbSummary, 2850), "summary");  // after the group closed: a page of its own
    ASSERT_EQ(f.Run(), 4);
    std::vector<std::string> expected = {"page", "group", "detail 1", "detail 2", "page"};
    if (reprint) expected.push_back("group");
    for (const char* t : {"detail 3", "detail 4", "page"})
      expected.push_back(t);
    if (reprint) expected.push_back("group");
    for (const char* t : {"detail 5", "gfooter", "page", "summary"})
      expected.push_back(t);
    EXPECT_EQ(f.Tags(), expected);
    if (reprint) {
      EXPECT_EQ(f.Of("group").at(1), (TPrinted{"group", 2, 60, 150, 2000}));
    }
  }
}

TEST(PageLayout, SubDetailsAndLoopBandsPrintAfterOrWithPrintBeforeBeforeTheirMaster) {
  TLayout f;
  TMemDataSet* masters = f.Records(2, "Masters");
  TMemDataSet* items = f.Records(2, "Items");
  f.report->SetDataSet(masters);
  f.Mark(f.Band(rbDetail, 10), "master", masters);
  auto* sub = f.Band<TQRSubDetail>(rbSubDetail, 10);
  sub->SetDataSet(items);
  f.Mark(sub, "item", items);
  auto* before = f.Band<TQRLoopBand>(rbDetail, 10);
  before->SetPrintBefore(true);
  before->SetPrintCount(2);
  f.Mark(before, "loop-before");
  auto* per_item = f.Band<TQRLoopBand>(rbDetail, 10);
  per_item->SetMaster(sub);
  per_item->SetPrintCount(1);
  f.Mark(per_item, "loop-item");
  auto* none = f.Band<TQRLoopBand>(rbDetail, 10);
  none->SetPrintCount(0);
  f.Mark(none, "never");
  auto* sub_before = f.Band<TQRSubDetail>(rbSubDetail, 10);
  sub_before->SetPrintBefore(true);
  f.Mark(sub_before, "sub-before");
  f.Run();
  const std::vector<std::string> one_master = {"loop-before", "loop-before", "sub-before", "item 1",
                                               "loop-item",   "item 2",      "loop-item"};
  std::vector<std::string> expected;
  for (const char* m : {"master 1", "master 2"}) {
    std::vector<std::string> block = one_master;
    block.insert(block.begin() + 3, m);
    expected.insert(expected.end(), block.begin(), block.end());
  }
  EXPECT_EQ(f.Tags(), expected);
}

TEST(PageLayout, ALoopBandTellsItsPassAndItsMasterClearsOnRemoval) {
  TLayout f;
  auto* loop = f.Band<TQRLoopBand>(rbDetail, 10);
  loop->SetPrintCount(3);
  std::vector<int> passes;
  loop->BeforePrint = [&](TObject*, bool&) { passes.push_back(loop->GetIteration()); };
  f.Run();
  EXPECT_EQ(passes, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(loop->GetIteration(), 0);
  auto* sub = f.Band<TQRSubDetail>(rbSubDetail, 10);
  loop->SetMaster(sub);
  sub->Free();
  EXPECT_EQ(loop->GetMaster(), nullptr);
}

TEST(PageLayout, KeepOnOnePageStartsABandThatWouldBeSplitOnTheNextPage) {
  struct Case {
    const char* name;
    bool keep;
    Extended extra;                 // growth beyond the design height of 100
    std::vector<int> keep_pages;    // the pages the kept band prints on
    std::vector<int> second_pages;  // and its second record
    int passes;                     // trial passes and the print
  };
  // The filler takes the first page down to 2100 of 2900; each record of the kept band
  // then needs 100 + extra.
  const Case cases[] = {
      {"splitWithoutKeep", false, 1000, {1, 2}, {2}, 1},
      {"keptWhole", true, 1000, {2}, {2}, 2},
      {"secondRecordKeptToo", true, 2000, {2}, {3}, 2},
      // Each band taller than a page takes a trial of its own.
      {"tallerThanAPageStartsOnTopAndContinues", true, 4000, {2, 3}, {4, 5}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLayout f;
    TMemDataSet* data = f.Records(2);
    f.report->SetDataSet(data);
    int report_events = 0;
    f.report->BeforePrint = [&](TObject*, bool&) { ++report_events; };
    TQRBand* filler = f.Band(rbTitle, 2000);
    f.Mark(filler, "title");
    TQRBand* kept = f.Band(rbDetail, 100);
    kept->SetKeepOnOnePage(c.keep);
    auto* tall = new TTall(f.report.get());
    tall->SetParent(kept);
    tall->Log = &f.log;
    tall->Extra = c.extra;
    tall->Tag = "kept";
    tall->Data = data;
    int passes = 0;
    tall->OnPrepare = [&] { ++passes; };
    f.Run();
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(report_events, 1);  // trial runs are no prints of the report
    std::vector<int> first, second;
    for (const TPrinted& p : f.Of("kept 1"))
      first.push_back(p.page);
    for (const TPrinted& p : f.Of("kept 2"))
      second.push_back(p.page);
    EXPECT_EQ(first, c.keep_pages);
    EXPECT_EQ(second, c.second_pages);
  }
}

TEST(PageLayout, KeptBandsOfManyHeightsAreNeverSplitBelowTheTopOfAPage) {
  // The trial's picture of the pages must be the print's: a band it did not move must fit.
  TLayout f;
  TMemDataSet* data = f.Records(60);
  f.report->SetDataSet(data);
  TQRBand* kept = f.Band(rbDetail, 50);
  kept->SetKeepOnOnePage(true);
  struct TVaried : TTall {
    using TTall::TTall;
    void Print(int OfsX, int OfsY) override {
      const int n = Data->Fields()[0]->AsInteger();
      Extra = (n * 7919) % 1400;  // 0 to 1399 beyond the design height
      TTall::Print(OfsX, OfsY);
    }
  };
  auto* tall = new TVaried(f.report.get());
  tall->SetParent(kept);
  tall->Log = &f.log;
  tall->Tag = "kept";
  tall->Data = data;
  int passes = 0;
  tall->OnPrepare = [&] { ++passes; };
  const int pages = f.Run();
  EXPECT_EQ(passes, 2);  // one trial
  EXPECT_GT(pages, 10);
  int moved = 0;
  for (size_t i = 0; i < f.log.size(); ++i) {
    SCOPED_TRACE(f.log[i].tag);
    if (i + 1 < f.log.size() && f.log[i + 1].tag == f.log[i].tag) {
      ADD_FAILURE() << "split from y " << f.log[i].y << " on page " << f.log[i].page;
    }
    if (i > 0 && f.log[i].y == 100 && f.log[i - 1].page + 1 == f.log[i].page) ++moved;
  }
  EXPECT_GT(moved, 0);
}

TEST(PageLayout, AStringsBandPrintsOncePerLineForEachMasterRecord) {
  TLayout f;
  TMemDataSet* data = f.Records(2);
  f.report->SetDataSet(data);
  f.Mark(f.Band(rbDetail, 10), "record", data);
  auto* strings = f.Band<TQRStringsBand>(rbDetail, 10);
  strings->GetItems()->Add(U"first");
  strings->GetItems()->Add(U"second");
  std::vector<std::string> items;
  auto* marker = f.Mark(strings, "line");
  marker->OnPrinted = [&] { items.push_back(ToUtf8(strings->GetItem())); };
  f.Run();
  EXPECT_EQ(f.Tags(),
            (std::vector<std::string>{"record 1", "line", "line", "record 2", "line", "line"}));
  EXPECT_EQ(items, (std::vector<std::string>{"first", "second", "first", "second"}));
  EXPECT_EQ(strings->GetItem(), String());  // outside a pass
  strings->GetItems()->Clear();
  f.Run();
  EXPECT_EQ(f.Of("line").size(), 0u);  // no lines, no prints
}

}  // namespace kiv
