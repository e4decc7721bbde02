#pragma once
// "Page 3 of 12": a report whose output asks for its page count runs twice, first into pages
// that measure like the real ones but keep nothing, then for real with the count known.

#include "engine/report/MeasuringPageSink.h"
#include "engine/report/QuickRep.h"

namespace kiv {

/// Whether a prepared report asks for its page count: an expression that calls PAGECOUNT or a
/// system-data control that prints it.
bool ReportAsksPageCount(TCustomQuickRep& Report);

/// Registers PAGENUMBER and PAGECOUNT, bound to Report, in its environment.
void RegisterReportFunctions(TCustomQuickRep& Report);

}  // namespace kiv
