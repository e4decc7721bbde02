// Times the rich text control against the plain text control on the same words and pages: a
// long text of paragraphs that continues over about 100 pages, once as a TKivQRText and once
// as a TKivQRRichText (the same words as rich text, in the same font). Pages are recorded to a
// JSON file that is thrown away.
//
// Usage: richtext_bench [paragraphs] (default 7000, about 100 pages). Runs each report in a process
// of its own and prints, for each, the pages, the time and the peak resident memory, then the
// ratio.

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/KivQRCtl.h"
#include "engine/library/Library.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace {

using namespace kiv;
using Clock = std::chrono::steady_clock;

const char* const kWords[] = {"account", "order",   "delivery", "statement", "customer", "balance",
                              "invoice", "quarter", "contact",  "catalogue", "payment",  "office"};

std::string Paragraph(int i) {
  std::string p;
  for (int w = 0; w < 14; ++w) {
    if (w > 0) p += ' ';
    p += kWords[(i * 7 + w * 5) % 12];
  }
  return p;
}

TOwned<TQuickRep> Build(bool rich, int paragraphs) {
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  report->GetFont()->SetName(U"Arial");
  report->GetFont()->SetSize(10);
  auto* band = new TQRLoopBand(report.get());
  band->SetParent(report.get());
  band->SetPrintCount(1);
  band->GetBandSize()->SetNative(0, 50);
  band->GetBandSize()->SetNative(1, 1900);
  TkzQRPrintable* c = nullptr;
  if (rich) {
    auto* t = new TKivQRRichText(report.get());
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < paragraphs; ++i)
      rtf += Paragraph(i) + "\\par\n";
    rtf += "}";
    t->SetParent(band);
    t->SetAutoStretch(true);
    t->GetRichEdit()->LoadFromBytes(rtf);
    c = t;
  } else {
    auto* t = new TKivQRText(report.get());
    t->SetParent(band);
    t->SetAutoSize(false);
    t->SetAutoStretch(true);
    String text;
    for (int i = 0; i < paragraphs; ++i)
      text += FromUtf8(Paragraph(i)) + U"\r\n";
    t->GetLines()->SetText(text);
    c = t;
  }
  TQRPrintableSize& size = *c->GetSize();
  size.SetNative(1, 0);
  size.SetNative(2, 0);
  size.SetNative(3, 1900);
  size.SetNative(0, 40);
  return report;
}

int RunOne(bool rich, int paragraphs) {
  InitializeLibrary();
  TOwned<TQuickRep> report = Build(rich, paragraphs);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("richtext_bench_" + std::to_string(getpid()) + ".json"))
                               .string();
  auto doc = TPageDocument::Open(TOutputFormat::Recording, path);
  TDocumentPageSink sink(*doc);
  TReportRunOptions options;
  const auto start = Clock::now();
  const int pages = report->Print(sink, options);
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  doc->Abort();
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%s %d %.3f %ld\n", rich ? "rich" : "plain", pages, s, u.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3) return RunOne(std::string(argv[1]) == "rich", std::atoi(argv[2]));
  const int paragraphs = argc >= 2 ? std::atoi(argv[1]) : 7000;
  double seconds[2] = {0, 0};
  for (int rich = 0; rich < 2; ++rich) {
    const std::string cmd =
        std::string(argv[0]) + (rich ? " rich " : " plain ") + std::to_string(paragraphs);
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return 1;
    char kind[16];
    int pages = 0;
    double s = 0;
    long rss = 0;
    if (std::fscanf(p, "%15s %d %lf %ld", kind, &pages, &s, &rss) != 4) {
      pclose(p);
      return 1;
    }
    pclose(p);
    seconds[rich] = s;
    std::printf("%-10s %4d pages  %7.3f s  %7.1f ms/page  peak %ld KiB\n",
                rich ? "rich text" : "plain text", pages, s, s * 1000 / pages, rss);
  }
  std::printf("rich / plain: %.2f\n", seconds[1] / seconds[0]);
  return 0;
}
