/*
 * Decides whether a report needs its page total before the real run, and makes the page numbers
 * available to its expressions.
 */
#include "engine/report/PageCountPass.h"

#include "engine/graphics/Canvas.h"
#include "engine/report/QRControls.h"
#include "engine/report/QREvaluator.h"

namespace kiv {

bool ReportAsksPageCount(TCustomQuickRep& report) {
  if (report.GetEnvironment()->WasCalled(U"PAGECOUNT")) return true;
  std::vector<TQRPrintable*> all;
  CollectPrintables(report, all);
  for (TQRPrintable* p : all) {
    auto* sys = ClassCast<TQRSysData>(p);
    // A disabled control does not count, so it cannot cause the extra run by itself.
    if (sys != nullptr && sys->GetEnabled() && sys->GetData() == qrsPageCount) return true;
  }
  return false;
}

void RegisterReportFunctions(TCustomQuickRep& report) {
  TQREvEnvironment& env = *report.GetEnvironment();
  // The functions hold the report by reference and read it at each call, so they must not be
  // called after it is gone.
  env.RegisterFunction(U"PAGENUMBER", 0, 0, [&report](const std::vector<TQREvResult>&) {
    return TQREvResult::Int(report.PageNumber());
  });
  env.RegisterFunction(U"PAGECOUNT", 0, 0, [&report](const std::vector<TQREvResult>&) {
    return TQREvResult::Int(report.PageCount());
  });
}

}  // namespace kiv
