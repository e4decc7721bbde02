/*
 * Prints small reports built in code and checks page counts, band positions and the errors that
 * stop a run. A test builds bands on a fresh report, hangs scripted controls on them and hands a
 * page sink to the report's Print. The controls tell the engine whether they finished and whether
 * they made progress, and they log page and offset of each print for the test to read afterwards.
 * Sizes are in tenths of a millimetre; outside the refused-page test the runs use 254 dpi, so
 * logged pixel positions compare directly with them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/Gdi.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRControls.h"
#include "engine/report/QuickRep.h"

namespace kiv {
namespace {

// Pages that measure but draw nothing; remembers what each page was given.
class TCountingSink : public TQRPageSink {
 public:
  // The canvas sits on an information context with the requested size and resolution. The returned
  // reference holds only until EndPage destroys the canvas. The counter tells pages begun, not
  // pages finished, and is not reset between runs.
  TCanvas& BeginPage(int w, int h, int dx, int dy) override {
    TDeviceCaps caps;
    caps.dpi_x = dx;
    caps.dpi_y = dy;
    caps.width = w;
    caps.height = h;
    dc_ = CreateInfoDC(caps);
    canvas_ = std::make_unique<TCanvas>(dc_);
    ++pages;
    return *canvas_;
  }
  void EndPage() override {
    // The canvas was built on the device context, so it goes first and does not outlive what it
    // uses.
    canvas_.reset();
    DeleteDC(dc_);
    dc_ = nullptr;
  }
  // A run that stops with an exception can leave a page open; ending it here releases its canvas
  // and context.
  ~TCountingSink() override { EndPage(); }
  int pages = 0;

 private:
  HDC dc_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
};

// A printable that needs a number of prints to finish and logs each call.
class TStubborn : public TQRPrintable {
  KIV_CLASS(TStubborn, TQRPrintable)
 public:
  using TQRPrintable::TQRPrintable;
  // With 3, the first two prints report unfinished and the third reports finished.
  int prints_needed = 1;
  int prints = 0;
  bool grows = true;  // a print that does not finish grows the band to the page bottom
  std::vector<std::pair<int, int>> calls;  // (page, OfsY)
  void Prepare() override {
    TQRPrintable::Prepare();
    // The log starts over with each run, so after a second Print of the same report it holds that
    // run alone.
    prints = 0;
    calls.clear();
  }
  void Print(int OfsX, int OfsY) override {
    ++prints;
    calls.push_back({GetParentReport()->PageNumber(), OfsY});
    const bool done = prints >= prints_needed;
    SetPrintFinished(done);
    // An unfinished print with grows off notes no progress, which is how a test makes a control
    // that is stuck. A finishing print notes progress whatever grows says.
    if (done || grows) NoteProgress();
  }
};
KIV_IMPLEMENT_CLASS(TStubborn, TQRPrintable)

struct TReportFixture {
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  // Index 0 of a band's size is its height and index 1 its width. The width of 1900 is A4's 2100
  // less two side margins of 100.
  TQRBand* AddBand(TQRBandType type, Extended height_native) {
    auto* band = new TQRBand(report.get());
    band->SetParent(report.get());
    band->SetBandType(type);
    band->GetBandSize()->SetNative(0, height_native);
    band->GetBandSize()->SetNative(1, 1900);
    return band;
  }
  // A control's size is indexed differently from a band's: 0 is the height, 2 the top and 3 the
  // width. The report is passed as owner, while SetParent puts the control on its band.
  template <class T>
  T* AddControl(TQRCustomBand* band, Extended top, Extended height) {
    auto* c = new T(report.get());
    c->SetParent(band);
    c->GetSize()->SetNative(0, height);
    c->GetSize()->SetNative(1, 10);
    c->GetSize()->SetNative(2, top);
    c->GetSize()->SetNative(3, 300);
    return c;
  }
};

// One device pixel per native unit.
TReportRunOptions At254() {
  TReportRunOptions o;
  // An inch is 254 tenths of a millimetre, so a band 100 high takes exactly 100 pixels and no
  // expected position needs rounding.
  o.DpiX = o.DpiY = 254;
  return o;
}

}  // namespace

TEST(ReportRun, AnUnfinishedControlPrintsItsBandAgainWithEveryControl) {
  TReportFixture f;
  f.report->SetName("Rep");
  TQRBand* detail = f.AddBand(rbDetail, 100);
  auto* a = f.AddControl<TStubborn>(detail, 0, 50);
  auto* b = f.AddControl<TStubborn>(detail, 50, 50);
  // Only this control holds the band back; the other keeps its default of one print and is done on
  // the first page.
  a->prints_needed = 3;
  TCountingSink sink;
  const int pages = f.report->Print(sink, At254());
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(a->prints, 3);
  EXPECT_EQ(b->prints, 3);  // Print reaches every control on every page
  // Ends the test if the log is short, since the checks below index into it.
  ASSERT_EQ(a->calls.size(), 3u);
  EXPECT_EQ(a->calls[1].first, 2);
  EXPECT_EQ(a->calls[2].first, 3);
  EXPECT_EQ(a->calls[1].second, 100);                   // the top margin of the next page
  EXPECT_EQ(detail->GetBandSize()->GetNative(0), 100);  // design height back
}

TEST(ReportRun, HeadersFootersAndBandsTakeTheirPlaces) {
  TReportFixture f;
  TQRBand* header = f.AddBand(rbPageHeader, 50);
  TQRBand* title = f.AddBand(rbTitle, 30);
  TQRBand* detail = f.AddBand(rbDetail, 200);
  // Created before the summary but expected at the page bottom: the band type decides the place,
  // not the order of creation.
  TQRBand* footer = f.AddBand(rbPageFooter, 40);
  TQRBand* summary = f.AddBand(rbSummary, 20);
  auto* h = f.AddControl<TStubborn>(header, 0, 10);
  auto* t = f.AddControl<TStubborn>(title, 0, 10);
  auto* d = f.AddControl<TStubborn>(detail, 0, 10);
  auto* ft = f.AddControl<TStubborn>(footer, 0, 10);
  auto* s = f.AddControl<TStubborn>(summary, 0, 10);
  TCountingSink sink;
  EXPECT_EQ(f.report->Print(sink, At254()), 1);
  // A4 with 10 mm margins: header at the top margin, title below it, the detail, the summary,
  // and the footer at the bottom margin less its height.
  EXPECT_EQ(h->calls.at(0).second, 100);
  // Each band starts where the one above ends: 100 + 50 = 150, then 150 + 30 = 180 for the detail
  // and 180 + 200 = 380 for the summary.
  EXPECT_EQ(t->calls.at(0).second, 150);
  EXPECT_EQ(d->calls.at(0).second, 180);
  EXPECT_EQ(s->calls.at(0).second, 380);
  EXPECT_EQ(ft->calls.at(0).second, 2970 - 100 - 40);
}

TEST(ReportRun, NoProgressOnAFreshPageStopsTheRunNamingBandAndControl) {
  TReportFixture f;
  TQRBand* detail = f.AddBand(rbDetail, 100);
  detail->SetName("Detail");
  auto* stuck = f.AddControl<TStubborn>(detail, 0, 50);
  stuck->SetName("Stuck");
  stuck->prints_needed = 1000000;
  // Without progress a new page does not help, so the run can end only by the engine noticing that
  // nothing moves.
  stuck->grows = false;
  TCountingSink sink;
  try {
    f.report->Print(sink, At254());
    FAIL() << "the run should stop";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Band Detail makes no progress on a new page: Stuck cannot finish");
  }
  // An upper bound, not an exact count: the engine needs a fresh page before it can tell that the
  // control is stuck there too.
  EXPECT_LE(sink.pages, 3);
  EXPECT_FALSE(stuck->IsPrinting());    // UnPrepare ran
  EXPECT_EQ(f.report->GetUnits(), MM);  // the unit is back
}

// A page the output cannot take is refused before any page begins or any file is left, with
// the page setting named: past what PDF coordinates reach, past the int range of device pixels,
// no pixel at all, or no resolution.
TEST(ReportRun, APageTheOutputCannotTakeIsRefusedBeforeAnythingPrints) {
  // The setting picks the page dimension to change and native is its value, so 30000000 reads as
  // 3000000.0 mm in the message. The int range ends at 2147483647 pixels, and 2147483647 / 600 *
  // 25.4 gives the 90910141.1 mm of the second message.
  struct TCase {
    const char* what;
    TQRPage::Index setting;
    Extended native;
    int dpi;
    bool pdf;
    const char* message;
  } cases[] = {
      {"3 km in PDF", TQRPage::Length, 30000000, 600, true,
       "Report Rep: Page.Length of 3000000.0 mm is more than this output takes at 600 dpi "
       "(2959314.1 mm at most)"},
      {"pixels past int", TQRPage::Length, 2000000000, 600, false,
       "Report Rep: Page.Length of 200000000.0 mm is more than this output takes at 600 dpi "
       "(90910141.1 mm at most)"},
      {"no width", TQRPage::Width, 0, 600, false,
       "Report Rep: Page.Width of 0.0 mm is too small to print"},
      {"no resolution", TQRPage::Width, 2100, 0, false, "Report Rep: cannot print at 0 x 0 dpi"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TReportFixture f;
    f.report->SetName("Rep");
    f.report->GetPage()->SetNative(c.setting, c.native);
    auto* d = f.AddControl<TStubborn>(f.AddBand(rbDetail, 100), 0, 50);
    TReportRunOptions options;
    options.DpiX = options.DpiY = c.dpi;
    const std::string dir = testing::TempDir() + "/page-setup-" + std::to_string(c.setting);
    // Cases that change the same setting share this folder name, so it is emptied first; a
    // leftover file would spoil the emptiness check at the end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TCountingSink counting;
    std::unique_ptr<TPageDocument> doc;
    std::unique_ptr<TDocumentPageSink> pdf;
    if (c.pdf) {
      doc = TPageDocument::Open(TOutputFormat::Pdf, dir + "/out.pdf");
      pdf = std::make_unique<TDocumentPageSink>(*doc);
    }
    try {
      // The cast gives both branches the base type the conditional needs. Only the chosen branch
      // is evaluated, so the null pdf pointer is not dereferenced in the other cases.
      f.report->Print(c.pdf ? static_cast<TQRPageSink&>(*pdf) : counting, options);
      ADD_FAILURE() << "the page should be refused";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(counting.pages, 0);
    EXPECT_EQ(d->prints, 0);
    if (doc) {
      EXPECT_EQ(doc->PageCount(), 0);
      doc.reset();  // no commit: the temporary goes
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::filesystem::remove_all(dir);
  }
}

TEST(ReportRun, MaxPagesBoundsARunThatKeepsProgressing) {
  TReportFixture f;
  f.report->SetName("Endless");
  TQRBand* detail = f.AddBand(rbDetail, 100);
  detail->SetName("Detail");
  auto* c = f.AddControl<TStubborn>(detail, 0, 50);
  c->SetName("Grower");
  c->prints_needed = 1000000;  // progresses on every page, never ends
  TCountingSink sink;
  TReportRunOptions opt = At254();
  // The control notes progress on each page, so the stuck check does not apply and this limit has
  // to end the run.
  opt.MaxPages = 5;
  try {
    f.report->Print(sink, opt);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Report Endless stopped: it needs more than 5 pages (MaxPages); band Detail is "
              "still continuing with Grower");
  }
  // The fifth page is begun, the sixth is not.
  EXPECT_EQ(sink.pages, 5);
}

TEST(ReportRun, BandsThatDoNotFitStartANewPage) {
  TReportFixture f;
  TQRBand* detail = f.AddBand(rbDetail, 1000);
  auto* c = f.AddControl<TStubborn>(detail, 0, 50);
  TQRBand* summary = f.AddBand(rbSummary, 1000);
  auto* s = f.AddControl<TStubborn>(summary, 0, 50);
  TQRBand* big = f.AddBand(rbColumnHeader, 0);  // empty column header: no room taken
  (void)big;
  (void)c;
  TCountingSink sink;
  EXPECT_EQ(f.report->Print(sink, At254()), 1);  // 100 + 1000 + 1000 < 2870
  // Now 100 + 1000 + 2000 = 3100 is past the 2870 where the bottom margin starts, so the summary
  // has to move to page 2.
  summary->GetBandSize()->SetNative(0, 2000);
  TCountingSink sink2;
  EXPECT_EQ(f.report->Print(sink2, At254()), 2);
  // The first entry belongs to the second run, because Prepare cleared the log: page 2, at the top
  // margin.
  EXPECT_EQ(s->calls.at(0), std::make_pair(2, 100));
}

TEST(ReportRun, BandExpansionIsRoomLeftOnThePage) {
  TReportFixture f;
  TQRBand* detail = f.AddBand(rbDetail, 100);
  struct TGrower : TStubborn {
    using TStubborn::TStubborn;
    // Both start at the opposite of what is expected, so the test also fails if Print is never
    // reached.
    bool could_small = false, could_huge = true;
    void Print(int OfsX, int OfsY) override {
      auto* band = static_cast<TQRCustomBand*>(GetParent());
      // Asked before expanding, as expansion uses up room. The band starts at 100 and is 100 high,
      // which leaves 2870 - 200 = 2670: enough for 500, too little for 2870.
      could_small = band->CanExpand(500);
      could_huge = band->CanExpand(2870);
      Extended top;
      bool expanded = true;
      band->ExpandBand(500, top, expanded);
      EXPECT_EQ(top, 600);
      EXPECT_EQ(band->GetExpanded(), 500);
      // The base class logs the call and reports the print finished, so the band is not repeated.
      TStubborn::Print(OfsX, OfsY);
    }
  };
  auto* g = new TGrower(f.report.get());
  g->SetParent(detail);
  auto* after = f.AddControl<TStubborn>(f.AddBand(rbSummary, 10), 0, 5);
  TCountingSink sink;
  f.report->Print(sink, At254());
  EXPECT_TRUE(g->could_small);
  EXPECT_FALSE(g->could_huge);
  // The band grew from 100 to 600, which puts the summary at 700 instead of 200.
  EXPECT_EQ(after->calls.at(0).second, 100 + 600);  // the summary follows the grown band
}

}  // namespace kiv
