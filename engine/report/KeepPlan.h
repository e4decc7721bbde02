#pragma once
// Bands with KeepOnOnePage: a band's stretched height is known only once it has printed, so a
// trial run into a measuring sink finds the prints that would be split below the top of a page
// or column, and the real run starts those on the next one. One trial usually does; another is
// needed after each moved band that is taller than a page. Internal to the engine.

#include <functional>
#include <set>
#include <utility>

#include "engine/report/QRBand.h"

namespace kiv {

class TCustomQuickRep;
class TQRPageSink;

/// The prints of KeepOnOnePage bands that start on a new page or column. A print is named by
/// its band and its number among that band's prints in the run (from 1).
class TKeepPlan {
 public:
  bool MustBreak(const TQRCustomBand& band, int occurrence) const {
    return breaks_.count({&band, occurrence}) != 0;
  }
  void Add(const TQRCustomBand& band, int occurrence) { breaks_.insert({&band, occurrence}); }

 private:
  std::set<std::pair<const TQRCustomBand*, int>> breaks_;
};

/// Thrown by a trial run that cannot go on from a moved band (it would be split on the next
/// page too); the band is in the plan already.
struct TKeepSplit {
  const TQRCustomBand* Band;
  int Occurrence;
};

/// At most this many trials; bands the last one did not reach are split as they print.
constexpr int kMaxKeepTrials = 64;

/// Runs trials (Trial prints the report into the sink in trial mode, adding to the plan) until
/// one completes, and returns the plan. Without KeepOnOnePage bands nothing runs. Errors of a
/// trial pass on: the real run would meet them too.
TKeepPlan PlanKeepOnOnePage(const TCustomQuickRep& report,
                            const std::function<void(TQRPageSink&, TKeepPlan&)>& Trial);

}  // namespace kiv
