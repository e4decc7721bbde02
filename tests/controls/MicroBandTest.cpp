// Micro-bands: the row loop through the real print loop, OnNextItem (also bound from a form
// file), the row filter, the client notices, split rows, rows moved to the next page, the work
// queue drained once per row, and the guards against rows that never end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerTestSupport.h"
#include "engine/controls/Application.h"
#include "engine/persistence/FormLoader.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/streaming/FormFile.h"

namespace kiv {
namespace {

using test::AddAt;
using test::FillsIn;
using test::MessageOf;
using test::PageOrigin;
using test::TNoticeProbe;
using test::TTextReport;

// A micro-band 20 high at (0, 20) of a title band, holding one text that prints "row<index>"
// 5 below the row's top.
struct TRows {
  TTextReport r;
  TQRBand* band = nullptr;
  TKivQRMicroBand* mb = nullptr;
  TKivQRText* text = nullptr;
  std::vector<std::string> log;

  explicit TRows(TQRBandType type = rbTitle, Extended band_height = 100) {
    band = r.AddBand(type, band_height);
    band->SetName("Band");
    mb = AddAt<TKivQRMicroBand>(r, band, 0, 20, 200, 20);
    mb->SetName("Rows");
    text = r.Add<TKivQRText>(mb, 0, 5, 100, 10);
    text->SetCaption(U"x");
    text->SetOnPrint([this](TkzQRPrintable*, bool&, String& t) {
      t = FromUtf8("row" + std::to_string(mb->GetItemIndex()));
      log.push_back(ToUtf8(t));
    });
  }
  // Answers true while fewer than n rows have printed.
  void Rows(int n) {
    mb->SetOnNextItem([this, n](TkzQRPrintable*, bool& more) { more = mb->GetItemIndex() < n; });
  }
  // "text@dy" from the first printed text, joined by '|'.
  std::string Layout() const {
    std::string out;
    const auto texts = r.Texts();
    for (const auto& t : texts) {
      if (!out.empty()) out += '|';
      out += t.text + "@" + std::to_string(t.y - texts.front().y);
    }
    return out;
  }
};

TEST(MicroBand, WithoutAHandlerPrintsOnce) {
  TRows t;
  ASSERT_EQ(t.r.Run(), 1);
  EXPECT_EQ(t.Layout(), "row0@0");
  EXPECT_EQ(t.r.Texts()[0].y, PageOrigin(t.r).Y + 25);
}

TEST(MicroBand, RowsFollowOneDesignHeightApart) {
  TRows t;
  t.Rows(3);
  t.text->SetTransparent(true);
  t.mb->SetTransparent(false);
  t.mb->SetColor(clRed);
  ASSERT_EQ(t.r.Run(), 1);
  EXPECT_EQ(t.Layout(), "row0@0|row1@20|row2@40");
  // The design rectangle, then one strip per further row.
  const TPoint o = PageOrigin(t.r);
  const auto strip = [&](int top) {
    return std::to_string(o.X) + "," + std::to_string(o.Y + top) + "," + std::to_string(o.X + 200) +
           "," + std::to_string(o.Y + top + 20);
  };
  EXPECT_EQ(FillsIn(t.r, 1, clRed), (std::vector<std::string>{strip(20), strip(40), strip(60)}));
}

TEST(MicroBand, RowsTheFilterSkipsTakeNoRoom) {
  TRows t;
  t.Rows(4);
  t.mb->SetOnPrintRow([&](TkzQRPrintable*, bool& print) { print = t.mb->GetItemIndex() != 1; });
  auto* client = AddAt<TNoticeProbe>(t.r, t.band, 300, 0, 10, 10);
  client->Master = t.mb;
  ASSERT_EQ(t.r.Run(), 1);
  EXPECT_EQ(t.Layout(), "row0@0|row2@20|row3@40");
  // A skipped portion is still a portion for the clients.
  EXPECT_EQ(client->Notices, 4);
}

TEST(MicroBand, ClientsHearOfEveryPortionBeforeItPrints) {
  TRows t;
  t.Rows(3);
  auto* client = AddAt<TNoticeProbe>(t.r, t.band, 300, 0, 10, 10);
  client->Master = t.mb;
  client->Log = &t.log;
  ASSERT_EQ(t.r.Run(), 1);
  EXPECT_EQ(t.log,
            (std::vector<std::string>{"notice", "row0", "notice", "row1", "notice", "row2"}));
  // Clients register again in every preparation.
  EXPECT_TRUE(t.mb->GetNotifyClients().empty());
}

TEST(MicroBand, ClientListKeepsNoDuplicateNoNilAndNoFreedClient) {
  TRows t;
  auto* a = new TNoticeProbe(nullptr);
  auto* b = new TNoticeProbe(t.r.report.get());
  t.mb->AddNotifyClient(a);
  t.mb->AddNotifyClient(a);
  t.mb->AddNotifyClient(nullptr);
  t.mb->AddNotifyClient(b);
  EXPECT_EQ(t.mb->GetNotifyClients(), (std::vector<TkzQRPrintable*>{a, b}));
  a->Free();  // owned elsewhere: the micro-band still hears of it
  b->Free();
  EXPECT_TRUE(t.mb->GetNotifyClients().empty());
}

TEST(MicroBand, PostedWorkRunsOncePerRow) {
  TRows t;
  t.mb->SetOnNextItem([&](TkzQRPrintable*, bool& more) {
    more = t.mb->GetItemIndex() < 3;
    Application.PostWork([&] { t.log.push_back("work"); });
  });
  Application.PostWork([&] { t.log.push_back("early"); });
  ASSERT_EQ(t.r.Run(), 1);
  EXPECT_EQ(t.log, (std::vector<std::string>{"early", "row0", "work", "row1", "work", "row2"}));
  // The answer after the last row posted work that no further row drained.
  EXPECT_EQ(Application.PendingWork(), 1u);
  Application.ClearWork();
}

TEST(MicroBand, PrintsNoFrame) {
  TRows t;
  t.Rows(2);
  TQRFrame& frame = *t.mb->GetFrame();
  frame.SetColor(clLime);
  frame.SetDrawTop(true);
  frame.SetDrawBottom(true);
  frame.SetDrawLeft(true);
  frame.SetDrawRight(true);
  ASSERT_EQ(t.r.Run(), 1);
  EXPECT_TRUE(FillsIn(t.r, 1, clLime).empty());
  EXPECT_EQ(t.r.Texts().size(), 2u);
}

TEST(MicroBand, AnchoringAnEdgeToTheParentIsACycle) {
  struct TEdge {
    const char* name;
    TkzQRAnchor* (*anchor)(TKivQRMicroBand&);
  };
  const TEdge edges[] = {
      {"top", [](TKivQRMicroBand& m) -> TkzQRAnchor* { return m.GetAnchorTop(); }},
      {"left", [](TKivQRMicroBand& m) -> TkzQRAnchor* { return m.GetAnchorLeft(); }},
      {"right", [](TKivQRMicroBand& m) -> TkzQRAnchor* { return m.GetAnchorRight(); }},
  };
  for (const TEdge& e : edges) {
    SCOPED_TRACE(e.name);
    TRows t;
    TkzQRAnchor* anchor = e.anchor(*t.mb);
    EXPECT_EQ(MessageOf([&] { anchor->SetToParent(true); }),
              "Control Rows: Cyclic relations detected");
    EXPECT_FALSE(anchor->GetToParent());
  }
}

// A micro-band on a detail band that starts `room` above the page's bottom: rows 20 high, each
// a fixed text "a<index>" and a stretching text of `lines` words.
struct TPagedRows {
  TTextReport r;
  TKivQRMicroBand* mb = nullptr;
  int area = 0;

  TPagedRows(int room, int lines, int rows, Extended row_height = 20) {
    const TQRPage& page = *r.report->GetPage();
    area = static_cast<int>(page.LengthNative() - page.Margin(TQRPage::TopMargin) -
                            page.Margin(TQRPage::BottomMargin));
    r.AddBand(rbTitle, area - room);
    TQRBand* band = r.AddBand(rbDetail, row_height);
    band->SetName("Detail");
    mb = AddAt<TKivQRMicroBand>(r, band, 0, 0, 400, row_height);
    mb->SetName("Rows");
    auto* fixed = r.Add<TKivQRText>(mb, 0, 0, 50, 10);
    fixed->SetCaption(U"a");
    fixed->SetOnPrint([this](TkzQRPrintable*, bool&, String& t) {
      t = FromUtf8("a" + std::to_string(mb->GetItemIndex()));
    });
    if (lines > 0) {
      auto* body = r.Add<TKivQRText>(mb, 100, 0, 30, 10);
      std::string words;
      for (int i = 1; i <= lines; ++i)
        words += (i > 1 ? " w" : "w") + std::to_string(i);
      body->SetCaption(FromUtf8(words));
      body->SetAutoStretch(true);
      body->SetOnPrint([this](TkzQRPrintable*, bool&, String& t) {
        t = FromUtf8(std::to_string(mb->GetItemIndex())) + t;
      });
    }
    mb->SetOnNextItem(
        [this, rows](TkzQRPrintable*, bool& more) { more = mb->GetItemIndex() < rows; });
  }
  // "text@page:y" with y from the printable area's top.
  std::string Layout() const {
    std::string out;
    const int top = PageOrigin(r).Y;
    for (const auto& t : r.Texts()) {
      if (!out.empty()) out += '|';
      out += t.text + "@" + std::to_string(t.page) + ":" + std::to_string(t.y - top);
    }
    return out;
  }
};

TEST(MicroBand, ASplitRowContinuesWithItsUnfinishedChildrenAndTheNextRowFollows) {
  // Room for two lines of the first row's five; the second row has five lines too.
  TPagedRows t(30, 5, 2);
  ASSERT_EQ(t.r.Run(), 2);
  const int y = t.area - 30;
  const auto at = [](const char* text, int page, int top) {
    return std::string(text) + "@" + std::to_string(page) + ":" + std::to_string(top);
  };
  // Page 2: the rest of the first row's text alone at the top (its finished sibling a0 does
  // not print again), then the whole second row starting where that text ended.
  const int next = 30;
  const std::vector<std::string> expected = {
      at("0w1", 1, y),        at("w2", 1, y + 10),    at("a0", 1, y),
      at("w3", 2, 0),         at("w4", 2, 10),        at("w5", 2, 20),
      at("1w1", 2, next),     at("w2", 2, next + 10), at("w3", 2, next + 20),
      at("w4", 2, next + 30), at("w5", 2, next + 40), at("a1", 2, next)};
  std::string joined;
  for (const std::string& e : expected)
    joined += (joined.empty() ? "" : "|") + e;
  EXPECT_EQ(t.Layout(), joined);
}

TEST(MicroBand, ARowLeavingNoRoomSendsTheNextToTheNextPage) {
  // The first row fits exactly; the second starts the next page at the micro-band's top.
  TPagedRows t(20, 0, 3);
  ASSERT_EQ(t.r.Run(), 2);
  EXPECT_EQ(t.Layout(), "a0@1:" + std::to_string(t.area - 20) + "|a1@2:0|a2@2:20");
}

TEST(MicroBand, RowsThatNeverEndStopAtMaxPagesNamingTheMicroBand) {
  struct TCase {
    const char* name;
    Extended row_height;
  };
  for (const TCase& c : {TCase{"rows of 20", 20}, TCase{"rows taller than a page", 4000}}) {
    SCOPED_TRACE(c.name);
    TPagedRows t(20, 0, 1000000, c.row_height);
    TDocumentPageSink sink(t.r.doc);
    TReportRunOptions options;
    options.DpiX = options.DpiY = 254;
    options.MaxPages = 3;
    t.r.report->SetName("Report");
    EXPECT_EQ(MessageOf([&] { t.r.report->Print(sink, options); }),
              "Report Report stopped: it needs more than 3 pages (MaxPages); band Detail is "
              "still continuing with Rows");
  }
}

TEST(MicroBand, InsideAContainerGrowsItAndIsNamedWhenItNeverEnds) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbDetail, 40);
  band->SetName("Detail");
  auto* box = AddAt<TKivQRContainer>(r, band, 0, 0, 400, 30);
  box->SetName("Box");
  auto* mb = AddAt<TKivQRMicroBand>(r, box, 0, 10, 300, 20);
  mb->SetName("Rows");
  auto* cell = r.Add<TKivQRText>(mb, 0, 0, 100, 10);
  cell->SetCaption(U"cell");
  int rows = 3;
  mb->SetOnNextItem([&](TkzQRPrintable*, bool& more) { more = mb->GetItemIndex() < rows; });
  TQRBand* after = r.AddBand(rbDetail, 10);
  auto* mark = r.Add<TKivQRText>(after, 0, 0, 100, 10);
  mark->SetCaption(U"after");
  ASSERT_EQ(r.Run(), 1);
  const auto texts = r.Texts();
  ASSERT_EQ(texts.size(), 4u);
  // Two more rows of 20 grow the container and the band by 40.
  EXPECT_EQ(texts[2].y - texts[0].y, 40);
  EXPECT_EQ(texts[3].y - texts[0].y, 80 - 10);
  rows = 1000000;
  TDocumentPageSink sink(r.doc);
  TReportRunOptions options;
  options.DpiX = options.DpiY = 254;
  options.MaxPages = 2;
  EXPECT_EQ(MessageOf([&] { r.report->Print(sink, options); }),
            "Report Report stopped: it needs more than 2 pages (MaxPages); band Detail is still "
            "continuing with Rows");
}

TEST(MicroBand, RowsTallerThanAPageEndWithTheirData) {
  // Each row is cut at the page bottom as a band taller than the page is; the run ends. The
  // band does not fit below the title, so it starts on the next page.
  TPagedRows t(20, 0, 3, 4000);
  ASSERT_EQ(t.r.Run(), 4);
  EXPECT_EQ(t.Layout(), "a0@2:0|a1@3:0|a2@4:0");
}

TEST(MicroBand, OnNextItemFromAFormFile) {
  const std::string dfm = R"(object Report: TQuickRep
  object Title: TQRBand
    Left = 0
    Top = 0
    Width = 700
    Height = 100
    BandType = rbTitle
    object Rows: TKivQRMicroBand
      Left = 0
      Top = 0
      Width = 300
      Height = 20
      OnNextItem = RowsNextItem
      object Cell: TKivQRText
        Left = 0
        Top = 0
        Width = 100
        Height = 17
        Lines.Strings = (
          'cell')
      end
    end
  end
end
)";
  int asked = 0;
  THandlerRegistry handlers;
  handlers.Add("RowsNextItem",
               TkzQRBeforePrintEvent([&](TkzQRPrintable*, bool& more) { more = ++asked < 3; }));
  TFormLoadOptions options;
  options.Handlers = &handlers;
  const form::TFormSource source{"rows.dfm"};
  TOwned<TComponent> root =
      LoadForm(form::ReadForm(dfm, source), source, test::TextClasses(), options);
  auto* mb = ClassCast<TKivQRMicroBand>(root->FindComponent("Rows"));
  ASSERT_NE(mb, nullptr);
  ASSERT_TRUE(mb->GetOnNextItem());
  bool more = false;
  mb->GetOnNextItem()(mb, more);
  EXPECT_TRUE(more);
  EXPECT_EQ(asked, 1);
  // An unknown handler name is a warning naming it, and an error when handlers are strict.
  std::vector<std::string> warnings;
  TFormLoadOptions warn;
  warn.Warn = [&](const std::string& w) { warnings.push_back(w); };
  LoadForm(form::ReadForm(dfm, source), source, test::TextClasses(), warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("RowsNextItem"), std::string::npos);
  TFormLoadOptions strict;
  strict.StrictHandlers = true;
  EXPECT_NE(MessageOf([&] {
              LoadForm(form::ReadForm(dfm, source), source, test::TextClasses(), strict);
            }).find("RowsNextItem"),
            std::string::npos);
}

}  // namespace
}  // namespace kiv
