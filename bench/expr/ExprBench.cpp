// Times a group report over N records (default 100,000; groups of 100): a detail band with three
// fields and a group footer with three TQRExpr totals (SUM, COUNT and MAX, reset after each
// print), against the same report with three labels in the totals' place. Both run in the same
// process, alternately, best of a few rounds; pages measure text but draw nothing, so the ratio
// is the expressions' share of the engine's own work, not of a PDF writer's.
//
// Usage: expr_bench [records] [rounds]. Prints one line per report and the ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/data/MemDataSet.h"
#include "engine/report/PageCountPass.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRExpr.h"
#include "engine/report/QuickRep.h"

namespace {

using namespace kiv;
using Clock = std::chrono::steady_clock;

template <class T>
T* Add(TQuickRep& rep, TQRCustomBand* band, Extended left, Extended width) {
  auto* c = new T(&rep);
  c->SetParent(band);
  c->SetAutoSize(false);
  c->GetSize()->SetNative(1, left);
  c->GetSize()->SetNative(2, 5);
  c->GetSize()->SetNative(3, width);
  c->GetSize()->SetNative(0, 40);
  return c;
}

template <class B>
B* AddBand(TQuickRep& rep, TQRBandType type) {
  auto* b = new B(&rep);
  b->SetParent(&rep);
  b->SetBandType(type);
  b->GetBandSize()->SetNative(0, 50);
  b->GetBandSize()->SetNative(1, 1900);
  return b;
}

struct TReport {
  TOwned<TQuickRep> rep = MakeOwned<TQuickRep>();
  TReport(int records, bool expressions) {
    auto* data = new TMemDataSet(rep.get());
    data->SetName("Sales");
    data->AddField("grp", ftInteger);
    data->AddField("name", ftString, 30);
    data->AddField("amount", ftFloat);
    data->Open();
    for (int i = 0; i < records; ++i)
      data->AppendRecord({i / 100, "Customer " + std::to_string(i / 100), (i % 977) * 1.25});
    rep->SetDataSet(data);
    auto* group = AddBand<TQRGroup>(*rep, rbGroupHeader);
    group->SetExpression(U"Sales.grp");
    Add<TQRDBText>(*rep, group, 0, 600)->SetDataSet(data);
    static_cast<TQRDBText*>(group->Controls(0))->SetDataField(U"name");
    auto* detail = AddBand<TQRBand>(*rep, rbDetail);
    const char32_t* fields[] = {U"grp", U"name", U"amount"};
    for (int i = 0; i < 3; ++i) {
      auto* t = Add<TQRDBText>(*rep, detail, i * 600, 550);
      t->SetDataSet(data);
      t->SetDataField(fields[i]);
    }
    auto* footer = AddBand<TQRBand>(*rep, rbGroupFooter);
    group->SetFooterBand(footer);
    const char32_t* totals[] = {U"SUM(amount)", U"COUNT", U"MAX(amount)"};
    for (int i = 0; i < 3; ++i) {
      if (expressions) {
        auto* e = Add<TQRExpr>(*rep, footer, i * 600, 550);
        e->SetExpression(totals[i]);
        e->SetMask(U"#,##0.00");
        e->SetResetAfterPrint(true);
        e->SetMaster(rep.get());
      } else {
        Add<TQRLabel>(*rep, footer, i * 600, 550)->SetCaption(U"123,456.00");
      }
    }
  }
  double Run(int& pages) {
    TQRMeasuringPageSink sink;
    TReportRunOptions o;
    o.DpiX = o.DpiY = 300;
    o.Now = 45000;
    const auto start = Clock::now();
    pages = rep->Print(sink, o);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  TReport plain(records, false), with(records, true);
  double best_plain = 1e300, best_with = 1e300;
  int pages_plain = 0, pages_with = 0;
  for (int r = 0; r < rounds; ++r) {
    best_plain = std::min(best_plain, plain.Run(pages_plain));
    best_with = std::min(best_with, with.Run(pages_with));
  }
  std::printf("%-28s %8d records %6d pages %8.3f s\n", "group report, labels", records, pages_plain,
              best_plain);
  std::printf("%-28s %8d records %6d pages %8.3f s\n", "group report, 3 TQRExpr", records,
              pages_with, best_with);
  std::printf("ratio %.3f\n", best_with / best_plain);
  return 0;
}
