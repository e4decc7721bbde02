/*
 * Prints reports into a recording document and checks what was drawn, in which order and where.
 * Three tests load the list report from form text and fill its in-memory data set, and two build
 * their bands in code. All of them print through a page sink into a document that keeps each
 * page's operations in drawing order, so sequences of texts can be compared directly. Where a form
 * is loaded, the class registry is built first and outlives the report.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/data/DataClasses.h"
#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"
#include "engine/graphics/Document.h"
#include "engine/persistence/FormLoader.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRControls.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportClasses.h"
#include "engine/streaming/FormFile.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {
namespace {

struct TRegistry {
  TClassRegistry r;
  TRegistry() {
    RegisterPlatformClasses(r);
    RegisterDataClasses(r);
    RegisterReportClasses(r);
    r.Register<TMemDataSet>();
    r.Freeze();
  }
};

// A list over an in-memory data set: page header, detail with two fields, summary, and a page
// footer with the page number.
const char* kListReport =
    "object Rep: TQuickRep\r\n"
    "  DataSet = Data\r\n"
    "  ReportTitle = 'People'\r\n"
    "  object Data: TMemDataSet\r\n"
    "  end\r\n"
    "  object Header: TQRBand\r\n"
    "    Width = 718\r\n"
    "    Height = 40\r\n"
    "    BandType = rbPageHeader\r\n"
    "    object Title: TQRLabel\r\n"
    "      Width = 200\r\n"
    "      Height = 20\r\n"
    "      Caption = 'People'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Detail: TQRBand\r\n"
    "    Width = 718\r\n"
    "    Height = 20\r\n"
    "    BandType = rbDetail\r\n"
    "    object Id: TQRDBText\r\n"
    "      Width = 60\r\n"
    "      Height = 17\r\n"
    "      AutoSize = False\r\n"
    "      DataSet = Data\r\n"
    "      DataField = 'id'\r\n"
    "    end\r\n"
    "    object PersonName: TQRDBText\r\n"
    "      Left = 80\r\n"
    "      Width = 300\r\n"
    "      Height = 17\r\n"
    "      AutoSize = False\r\n"
    "      DataSet = Data\r\n"
    "      DataField = 'name'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Summary: TQRBand\r\n"
    "    Width = 718\r\n"
    "    Height = 20\r\n"
    "    BandType = rbSummary\r\n"
    "    object Done: TQRLabel\r\n"
    "      Width = 200\r\n"
    "      Height = 17\r\n"
    "      Caption = 'End of list'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Footer: TQRBand\r\n"
    "    Width = 718\r\n"
    "    Height = 30\r\n"
    "    BandType = rbPageFooter\r\n"
    "    object PageNo: TQRSysData\r\n"
    "      Width = 100\r\n"
    "      Height = 17\r\n"
    "      Data = qrsPageNumber\r\n"
    "      Text = 'Page '\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// Loads kListReport and fills Data with records numbered from 1. The form declares Data without
// fields, so the two fields the detail band names are added first, then the set is opened and the
// records are appended. The static_cast relies on Data being a TMemDataSet in the text. The data
// set belongs to the returned root.
TOwned<TComponent> LoadList(const TClassRegistry& r, int records) {
  auto root = LoadForm(form::ReadForm(kListReport, {"list.dfm"}), {"list.dfm"}, r);
  auto* data = static_cast<TMemDataSet*>(root->FindComponent("Data"));
  data->AddField("id", ftInteger);
  data->AddField("name", ftString, 40);
  data->Open();
  for (int i = 1; i <= records; ++i)
    data->AppendRecord({TMemValue(i), TMemValue(std::string("Person ") + std::to_string(i))});
  return root;
}

// Keeps only the text operations, in drawing order. Tests rely on that order to tell the header,
// which comes first, from the footer, which comes last.
std::vector<std::string> Texts(const TRecordedPage& page) {
  std::vector<std::string> out;
  for (const TRecordedOp& op : page.ops) {
    if (op.op == "text") out.push_back(ToUtf8(op.text));
  }
  return out;
}

TReportRunOptions Fixed() {
  TReportRunOptions o;
  o.Now = 45000.5;  // system data prints the same date in every run
  return o;
}

}  // namespace

TEST(ReportOutput, AThousandRecordsBreakIntoPagesWithFootersAndPageNumbers) {
  TRegistry reg;
  auto root = LoadList(reg.r, 1000);
  auto* rep = static_cast<TCustomQuickRep*>(root.get());
  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  const int pages = rep->Print(sink, Fixed());
  // The loops below index the recorded pages by the number Print returned, so the two counts have
  // to agree before going on.
  ASSERT_EQ(static_cast<int>(doc.Pages().size()), pages);
  // 287 - 10 - 10.6 (header) - 7.9 (footer) mm leaves room for 49 details of 5.3 mm.
  EXPECT_GT(pages, 15);
  int details = 0;
  for (int p = 0; p < pages; ++p) {
    SCOPED_TRACE(p + 1);
    std::vector<std::string> texts = Texts(doc.Pages()[p]);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "People");                        // the header first
    EXPECT_EQ(texts.back(), "Page " + std::to_string(p + 1));  // the footer last
    for (const std::string& t : texts) {
      if (t.rfind("Person ", 0) == 0) {
        ++details;
        // The counter was raised just before, so it is the number this record must carry. It runs
        // on across pages, and so a record lost or repeated at a page break fails at that very
        // place.
        EXPECT_EQ(t, "Person " + std::to_string(details));  // in order, none twice
      }
    }
  }
  EXPECT_EQ(details, 1000);
  std::vector<std::string> last = Texts(doc.Pages().back());
  // The footer's page number is the last text of the page, so the summary has to be the one just
  // before it.
  EXPECT_EQ(last[last.size() - 2], "End of list");
}

TEST(ReportOutput, OnStartPageAndOnEndPageFrameEveryPage) {
  TRegistry reg;
  auto root = LoadList(reg.r, 1000);
  auto* rep = static_cast<TQuickRep*>(root.get());
  std::vector<std::string> calls;
  // The handlers read PageNumber while the report is printing, so it has to be right already when
  // a page starts and still be unchanged when the page ends.
  rep->OnStartPage = [&](TObject* sender) {
    EXPECT_EQ(sender, rep);
    calls.push_back("start " + std::to_string(rep->PageNumber()));
  };
  rep->OnEndPage = [&](TObject*) { calls.push_back("end " + std::to_string(rep->PageNumber())); };
  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  const int pages = rep->Print(sink, Fixed());
  ASSERT_GT(pages, 1);
  ASSERT_EQ(calls.size(), static_cast<size_t>(2 * pages));
  for (int p = 1; p <= pages; ++p) {
    // Two entries per page, start before end: page 3 is found at calls[4] and calls[5]. Together
    // with the size check above, this rules out an extra or a missing call.
    EXPECT_EQ(calls[2 * (p - 1)], "start " + std::to_string(p));
    EXPECT_EQ(calls[2 * (p - 1) + 1], "end " + std::to_string(p));
  }
}

// Each run has its own report, data set and document, and the threads share nothing but the frozen
// registry. The single run before them gives the text both must reproduce, so any state shared
// between reports would show as a difference.
TEST(ReportOutput, TwoReportsPrintAtOnceOnTwoThreadsAsOneAfterTheOther) {
  TRegistry reg;
  auto run = [&](std::string& json) {
    auto root = LoadList(reg.r, 300);
    TRecordingDocument doc;
    TDocumentPageSink sink(doc);
    static_cast<TCustomQuickRep*>(root.get())->Print(sink, Fixed());
    json = doc.Json();
  };
  std::string alone;
  run(alone);
  std::string a, b;
  std::thread ta([&] { run(a); });
  std::thread tb([&] { run(b); });
  // Both threads write to strings of this function, so they must have finished before the strings
  // are compared or destroyed.
  ta.join();
  tb.join();
  EXPECT_EQ(a, alone);
  EXPECT_EQ(b, alone);
}

// The detail set is not linked to the master set, so both its records print again under each of
// the three masters. That only works if the set is started from its first record each time.
TEST(ReportOutput, SubDetailsPrintUnderEachMasterRecordAndNotifyClients) {
  TRegistry reg;
  auto rep = MakeOwned<TQuickRep>();
  auto* masters = new TMemDataSet(rep.get());
  masters->AddField("m", ftInteger);
  masters->Open();
  for (int i = 1; i <= 3; ++i)
    masters->AppendRecord({TMemValue(i)});
  auto* details = new TMemDataSet(rep.get());
  details->AddField("d", ftInteger);
  details->Open();
  for (int i = 1; i <= 2; ++i)
    details->AppendRecord({TMemValue(i)});
  rep->SetDataSet(masters);

  // Logs its calls instead of drawing. With no data set to watch it logs "?", which marks the
  // master band; otherwise it logs the value of d at the moment of printing, which shows the
  // record the report stands on.
  struct TCounter : TQRPrintable {
    using TQRPrintable::TQRPrintable;
    std::vector<std::string>* log = nullptr;
    TDataSet* watch = nullptr;
    void Print(int, int) override {
      log->push_back((watch == nullptr ? "?" : "detail ") +
                     (watch ? ToUtf8(watch->FieldByName("d").DisplayText()) : std::string()));
      SetPrintFinished(true);
    }
    void QRNotification(TObject*, int op) override {
      log->push_back("notify " + std::to_string(op));
    }
  };
  std::vector<std::string> log;
  auto* master_band = new TQRBand(rep.get());
  master_band->SetParent(rep.get());
  master_band->SetBandType(rbDetail);
  master_band->GetBandSize()->SetNative(0, 50);
  auto* m = new TCounter(rep.get());
  m->SetParent(master_band);
  m->log = &log;
  auto* sub = new TQRSubDetail(rep.get());
  sub->SetParent(rep.get());
  sub->SetDataSet(details);
  sub->GetBandSize()->SetNative(0, 50);
  auto* d = new TCounter(rep.get());
  d->SetParent(sub);
  d->log = &log;
  d->watch = details;
  // Only the printable on the sub-detail band is registered, so no notification comes before the
  // "?" entries, and one comes before each detail.
  sub->AddNotifyClient(d);
  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  rep->Print(sink, Fixed());
  // One master entry and two pairs of notification and detail make five entries, repeated for
  // three masters.
  const std::vector<std::string> expected = {"?", "notify 0", "detail 1", "notify 0", "detail 2",
                                             "?", "notify 0", "detail 1", "notify 0", "detail 2",
                                             "?", "notify 0", "detail 1", "notify 0", "detail 2"};
  EXPECT_EQ(log, expected);
}

}  // namespace kiv

namespace kiv {

// The printable on the band draws nothing and only asks for more height, so any yellow below the
// design height comes from the growth.
TEST(ReportOutput, AColouredBandIsFilledDownToWhereItGrew) {
  auto rep = MakeOwned<TQuickRep>();
  auto* band = new TQRBand(rep.get());
  band->SetParent(rep.get());
  band->SetBandType(rbDetail);
  band->SetColor(clYellow);
  band->GetBandSize()->SetNative(0, 100);
  band->GetBandSize()->SetNative(1, 1000);
  struct TGrower : TQRPrintable {
    using TQRPrintable::TQRPrintable;
    // Asks for 400 more native units while the band is printing. On top of the design height of
    // 100, the band ends 500 below its start, at 600 on the page.
    void Print(int, int) override {
      auto* b = static_cast<TQRCustomBand*>(GetParent());
      Extended top;
      bool expanded = true;
      b->ExpandBand(400, top, expanded);
      SetPrintFinished(true);
    }
  };
  (new TGrower(rep.get()))->SetParent(band);
  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  TReportRunOptions opt = Fixed();
  opt.DpiX = opt.DpiY = 254;  // one pixel per native unit
  rep->Print(sink, opt);
  std::vector<TRect> yellow;
  for (const TRecordedOp& op : doc.Pages().at(0).ops) {
    if (op.op == "fill_rect" && op.color == "#ffff00") yellow.push_back(op.rect);
  }
  // The design height first, then the strip the band grew into; the band is as wide as the
  // page between its margins, whatever width it stores.
  ASSERT_EQ(yellow.size(), 2u);
  // The band starts at the margins, 100 in and 100 down. Its right edge is at 2000, where the
  // stored width of 1000 would have ended it at 1100.
  EXPECT_EQ(yellow[0], Rect(100, 100, 2000, 200));
  EXPECT_EQ(yellow[1], Rect(100, 200, 2000, 600));
  EXPECT_EQ(band->GetBandSize()->GetNative(1), 1000);  // the stored width is back
}

}  // namespace kiv
