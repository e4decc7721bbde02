// Times micro-band rows against the same rows printed one record per detail band: a report of
// N master records whose detail band holds a micro-band of five rows (driven by OnNextItem, or
// a DB micro-band over a five-record set), against a report of 5 N records with a plain detail
// band. Each row is one data-aware text. Pages are recorded to a JSON file that is thrown away.
//
// Usage: microband_bench [largest N] (default 10000). Prints time per row for each report at
// N/4, N/2 and N with the ratio to the plain band, after the peak resident memory of each
// micro-band report run alone, smallest first (flat when memory does not grow with the rows).

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/KivQRCtl.h"
#include "engine/data/MemDataSet.h"
#include "engine/library/Library.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace {

using namespace kiv;
using Clock = std::chrono::steady_clock;

constexpr int kRowsPerMaster = 5;
constexpr Extended kRowHeight = 40;  // native units: 4 mm

enum class TKind { Plain, MicroBand, DBMicroBand };

const char* Name(TKind k) {
  switch (k) {
    case TKind::Plain:
      return "plain detail band";
    case TKind::MicroBand:
      return "micro-band (OnNextItem)";
    case TKind::DBMicroBand:
      return "DB micro-band";
  }
  return "";
}

TQRBand* AddBand(TQuickRep& report, Extended height) {
  auto* band = new TQRBand(&report);
  band->SetParent(&report);
  band->SetBandType(rbDetail);
  band->GetBandSize()->SetNative(0, height);
  band->GetBandSize()->SetNative(1, 1900);
  return band;
}

template <class T>
T* Place(TQuickRep& report, TWinControl* parent, Extended width, Extended height) {
  auto* c = new T(&report);
  c->SetParent(parent);
  c->GetSize()->SetNative(1, 0);
  c->GetSize()->SetNative(2, 0);
  c->GetSize()->SetNative(3, width);
  c->GetSize()->SetNative(0, height);
  return c;
}

TMemDataSet* Items(TQuickRep& report, int records) {
  auto* data = new TMemDataSet(&report);
  data->AddField("item", ftString, 20);
  data->Open();
  for (int i = 0; i < records; ++i)
    data->AppendRecord({"item " + std::to_string(i % kRowsPerMaster + 1)});
  return data;
}

TKivQRDBText* Cell(TQuickRep& report, TWinControl* parent, TDataSet* data) {
  auto* cell = Place<TKivQRDBText>(report, parent, 600, kRowHeight);
  cell->SetDesignAutoMinHeight(false);
  cell->SetDataSet(data);
  cell->SetDataField(U"item");
  return cell;
}

TOwned<TQuickRep> Build(TKind kind, int masters) {
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  if (kind == TKind::Plain) {
    TMemDataSet* rows = Items(*report, masters * kRowsPerMaster);
    report->SetDataSet(rows);
    Cell(*report, AddBand(*report, kRowHeight), rows);
    return report;
  }
  TMemDataSet* master = Items(*report, masters);
  report->SetDataSet(master);
  TQRBand* band = AddBand(*report, kRowHeight);
  if (kind == TKind::MicroBand) {
    auto* mb = Place<TKivQRMicroBand>(*report, band, 1900, kRowHeight);
    mb->SetOnNextItem(
        [mb](TkzQRPrintable*, bool& more) { more = mb->GetItemIndex() < kRowsPerMaster; });
    Cell(*report, mb, master);
  } else {
    TMemDataSet* detail = Items(*report, kRowsPerMaster);
    auto* mb = Place<TKivQRDBMicroBand>(*report, band, 1900, kRowHeight);
    mb->SetDataSet(detail);
    Cell(*report, mb, detail);
  }
  return report;
}

struct TTiming {
  double seconds = 0;
  int pages = 0;
};

TTiming Run(TKind kind, int masters, const std::string& path) {
  TOwned<TQuickRep> report = Build(kind, masters);
  auto doc = TPageDocument::Open(TOutputFormat::Recording, path);
  TDocumentPageSink sink(*doc);
  TReportRunOptions options;
  const auto start = Clock::now();
  const int pages = report->Print(sink, options);
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  doc->Abort();
  return {s, pages};
}

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::max(4, std::atoi(argv[1])) : 10000;
  InitializeLibrary();
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("microband_bench_" + std::to_string(getpid()) + ".json"))
                               .string();
  // Memory first, before any larger report has raised the peak: the micro-band reports alone,
  // smallest first.
  std::printf("%-24s %8s %8s %10s\n", "report", "masters", "rows", "peak MiB");
  for (TKind kind : {TKind::MicroBand, TKind::DBMicroBand}) {
    for (int masters = largest / 4; masters <= largest; masters *= 2) {
      Run(kind, masters, path);
      std::printf("%-24s %8d %8d %10.1f\n", Name(kind), masters, masters * kRowsPerMaster,
                  PeakRssKiB() / 1024.0);
    }
  }
  std::printf("\n%-24s %8s %8s %7s %12s %8s\n", "report", "masters", "rows", "pages", "us per row",
              "ratio");
  for (int masters = largest / 4; masters <= largest; masters *= 2) {
    const int rows = masters * kRowsPerMaster;
    double best[3] = {1e300, 1e300, 1e300};
    int pages[3] = {0, 0, 0};
    // Interleaved rounds, best of three, so that the machine's load hits every report alike.
    for (int round = 0; round < 3; ++round) {
      for (TKind kind : {TKind::MicroBand, TKind::DBMicroBand, TKind::Plain}) {
        const int k = static_cast<int>(kind);
        const TTiming t = Run(kind, masters, path);
        best[k] = std::min(best[k], t.seconds);
        pages[k] = t.pages;
      }
    }
    for (TKind kind : {TKind::Plain, TKind::MicroBand, TKind::DBMicroBand}) {
      const int k = static_cast<int>(kind);
      std::printf("%-24s %8d %8d %7d %12.2f %8.2f\n", Name(kind), masters, rows, pages[k],
                  best[k] * 1e6 / rows, best[k] / best[0]);
    }
  }
  return 0;
}
