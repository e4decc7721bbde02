#pragma once
// Bands with KeepOnOnePage: a band's stretched height is known only once it has printed, so
// trial runs into a measuring sink find the prints that would be split below the top of a page
// or column, and the real run starts those on the next one. Internal to the engine.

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
  size_t Size() const { return breaks_.size(); }

 private:
  std::set<std::pair<const TQRCustomBand*, int>> breaks_;
};

/// Thrown by a trial run at the first print of a KeepOnOnePage band that would be split.
struct TKeepSplit {
  const TQRCustomBand* Band;
  int Occurrence;
};

/// Trial runs stop moving bands after this many; later splits stay as they print.
constexpr int kMaxKeepTrials = 64;

/// Runs trials (Trial prints the report into the sink with the plan, in trial mode) until no
/// KeepOnOnePage print is split, and returns the plan. Without KeepOnOnePage bands nothing
/// runs. Errors of a trial pass on: the real run would meet them too.
TKeepPlan PlanKeepOnOnePage(const TCustomQuickRep& report,
                            const std::function<void(TQRPageSink&, const TKeepPlan&)>& Trial);

}  // namespace kiv
