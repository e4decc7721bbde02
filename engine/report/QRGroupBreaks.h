#pragma once
// Group bands over the records of a master: each group's header prints before the first record
// of every run of records on which its Expression keeps one value, its footer band after the
// last. A change of an outer group breaks every group inside it too. Internal to the engine.

#include <functional>
#include <memory>
#include <vector>

#include "engine/report/QREvaluator.h"

namespace kiv {

class TComponent;
class TCustomQuickRep;
class TDataSet;
class TQRCustomBand;
class TQRGroup;

class TQRGroupBreaks {
 public:
  /// Groups: every enabled group of the report, outermost first.
  TQRGroupBreaks(TCustomQuickRep& Report, const std::vector<TQRGroup*>& Groups);
  ~TQRGroupBreaks();
  TQRGroupBreaks(const TQRGroupBreaks&) = delete;
  TQRGroupBreaks& operator=(const TQRGroupBreaks&) = delete;

  /// Parses every group's expression; a syntax error raises EQRExprError naming the group.
  void Prepare();

  /// Prints the records of DataSet (opened and rewound here; nullptr: one record without data)
  /// with the groups whose master is Master (a group without one belongs to the report).
  /// Record prints the current record; PrintBand prints a header or footer band. Footers print
  /// while the data set is back on their group's last record.
  void PrintRecords(TComponent* Master, TDataSet* DataSet, const std::function<void()>& Record,
                    const std::function<void(TQRCustomBand*)>& PrintBand);

 private:
  struct TGroup;
  std::vector<TGroup*> GroupsOf(TComponent* master) const;
  TCustomQuickRep& report_;
  std::vector<std::unique_ptr<TGroup>> groups_;
};

}  // namespace kiv
