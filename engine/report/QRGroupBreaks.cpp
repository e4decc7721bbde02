/*
 * Walks a master's records and turns changes of group expressions into header and footer calls.
 * Prepare must run first, because it binds each evaluator and decides which groups have an
 * expression at all. PrintRecords then compares each group's value with the one remembered for the
 * current run of records, and steps the data set back so that footers see the last record of the
 * run they close.
 */
#include "engine/report/QRGroupBreaks.h"

#include "engine/data/DataSet.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {

struct TQRGroupBreaks::TGroup {
  TQRGroup* band = nullptr;
  TQREvaluator evaluator;
  bool has_expression = false;
  // The value of the current run of records, as kind and text.
  TQREvResultType kind = resError;
  String text;

  // Compares the kind as well as the text, so the number 1 and the string '1' differ. A new value
  // is stored at once, so a second call on the same record returns false.
  bool Changed() {
    if (!has_expression) return false;
    const TQREvResult r = evaluator.Value();
    const String t = r.AsText();
    if (r.Kind == kind && t == text) return false;
    kind = r.Kind;
    text = t;
    return true;
  }
  void Take() { Changed(); }
};

TQRGroupBreaks::TQRGroupBreaks(TCustomQuickRep& report, const std::vector<TQRGroup*>& groups)
    : report_(report) {
  for (TQRGroup* g : groups) {
    auto group = std::make_unique<TGroup>();
    group->band = g;
    groups_.push_back(std::move(group));
  }
}

TQRGroupBreaks::~TQRGroupBreaks() = default;

void TQRGroupBreaks::Prepare() {
  for (auto& g : groups_) {
    g->evaluator.SetName(g->band->GetName().empty() ? g->band->ClassName() : g->band->GetName());
    g->evaluator.SetDatasets(report_.AllDataSets());
    g->evaluator.SetEnvironment(report_.GetEnvironment());
    String expr = g->band->GetExpression();
    g->has_expression = false;
    for (Char c : expr) {
      if (c > ' ') g->has_expression = true;
    }
    if (g->has_expression) g->evaluator.Prepare(expr);
  }
}

std::vector<TQRGroupBreaks::TGroup*> TQRGroupBreaks::GroupsOf(TComponent* master) const {
  std::vector<TGroup*> out;
  for (const auto& g : groups_) {
    TComponent* m = g->band->GetMaster() != nullptr ? g->band->GetMaster() : &report_;
    if (m == master && g->band->GetEnabled()) out.push_back(g.get());
  }
  return out;
}

void TQRGroupBreaks::PrintRecords(TComponent* master, TDataSet* ds,
                                  const std::function<void()>& record,
                                  const std::function<void(TQRCustomBand*)>& print_band) {
  const std::vector<TGroup*> groups = GroupsOf(master);
  auto headers = [&](size_t from) {
    for (size_t i = from; i < groups.size(); ++i)
      print_band(groups[i]->band);
  };
  auto footers = [&](size_t from) {
    // Innermost footer first. The test compares before it decrements, so with from = 0 and two
    // groups the body runs for 1, then for 0.
    for (size_t i = groups.size(); i-- > from;)
      print_band(groups[i]->band->GetFooterBand());
  };
  if (ds == nullptr) {
    headers(0);
    record();
    footers(0);
    return;
  }
  if (!ds->GetActive()) ds->Open();
  ds->First();
  if (ds->Eof()) return;
  // Primes the remembered values, so the second record is compared with the first and not with
  // leftovers of an earlier call.
  for (TGroup* g : groups)
    g->Take();
  headers(0);
  while (true) {
    record();
    ds->Next();
    if (ds->Eof()) break;
    // The outermost group whose value changed breaks, and every group inside it.
    size_t broken = groups.size();
    // There is no early exit, because every group must take in its new value. If the second and
    // third of three groups change, broken is 1 and both values are updated.
    for (size_t i = 0; i < groups.size(); ++i) {
      if (groups[i]->Changed() && broken == groups.size()) broken = i;
    }
    if (broken == groups.size()) continue;
    ds->Prior();
    footers(broken);
    ds->Next();
    headers(broken);
  }
  footers(0);
}

}  // namespace kiv
