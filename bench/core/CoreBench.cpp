// Times the relation ordering of a sibling group: preparing a band whose printable children are
// anchored in a chain (each to the one made before) or fan in on one master, from a shuffled
// child order; and the cycle check that every anchor edit runs, on a group of 200.
//
// Usage: core_bench [largest group] (default 1000). Prints one line per measurement.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/KZQRKiv.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace {

using Clock = std::chrono::steady_clock;
using kiv::TkzQRPrintable;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

enum class TShape { Chain, FanIn };

struct TGroup {
  kiv::TOwned<kiv::TQuickRep> report = kiv::MakeOwned<kiv::TQuickRep>();
  kiv::TQRBand* band = nullptr;
  std::vector<TkzQRPrintable*> controls;
  double build_ms = 0;  // every anchor edit runs the cycle check of the growing group
};

TGroup Build(int n, TShape shape) {
  TGroup g;
  g.band = new kiv::TQRBand(g.report.get());
  g.band->SetParent(g.report.get());
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    auto* c = new TkzQRPrintable(g.report.get());
    c->SetParent(g.band);
    if (i > 0) {
      TkzQRPrintable* master = shape == TShape::Chain ? g.controls.back() : g.controls.front();
      c->GetAnchorTop()->SetEdge(kiv::edBottom);
      c->GetAnchorTop()->SetToControl(master);
      c->GetAnchorLeft()->SetToControl(master);
    }
    g.controls.push_back(c);
  }
  g.build_ms = Ms(Clock::now() - start);
  return g;
}

// Prepares every child as the engine does (the last one sorts the group), from a shuffled
// order; returns the best of a few rounds.
double TimePrepare(TGroup& g, std::mt19937& rng) {
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    std::vector<TkzQRPrintable*> order = g.controls;
    std::shuffle(order.begin(), order.end(), rng);
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
      g.band->SetChildOrder(order[i], i);
    std::vector<TkzQRPrintable*> children;
    for (int i = 0; i < g.band->ControlCount(); ++i)
      children.push_back(static_cast<TkzQRPrintable*>(g.band->Controls(i)));
    const auto start = Clock::now();
    for (TkzQRPrintable* c : children)
      c->Prepare();
    best = std::min(best, Ms(Clock::now() - start));
    for (TkzQRPrintable* c : children)
      c->UnPrepare();
    // Every control must now follow its master.
    for (TkzQRPrintable* c : g.controls) {
      TkzQRPrintable* m = c->GetAnchorTop()->GetToControl();
      if (m != nullptr && g.band->IndexOfControl(m) > g.band->IndexOfControl(c)) {
        std::fprintf(stderr, "order broken\n");
        std::exit(1);
      }
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::max(2, std::atoi(argv[1])) : 1000;
  std::mt19937 rng(42);
  std::printf("%-8s %7s %14s %18s\n", "shape", "n", "prepare (ms)", "build+checks (ms)");
  for (TShape shape : {TShape::Chain, TShape::FanIn}) {
    for (int n = std::max(2, largest / 8); n <= largest; n *= 2) {
      TGroup g = Build(n, shape);
      const double prepare = TimePrepare(g, rng);
      std::printf("%-8s %7d %14.3f %18.1f\n", shape == TShape::Chain ? "chain" : "fan-in", n,
                  prepare, g.build_ms);
    }
  }
  // The edit-time check on a group of 200: the check alone, and a whole anchor edit.
  TGroup g = Build(200, TShape::Chain);
  TkzQRPrintable* last = g.controls.back();
  const int repeats = 200;
  auto start = Clock::now();
  for (int i = 0; i < repeats; ++i)
    last->CheckRelationsDependencies();
  const double check = Ms(Clock::now() - start) / repeats;
  start = Clock::now();
  for (int i = 0; i < repeats; ++i) {
    last->GetAnchorRight()->SetToControl(g.controls[static_cast<size_t>(i % 199)]);
  }
  const double edit = Ms(Clock::now() - start) / repeats;
  std::printf("cycle check, group of 200: %.3f ms; anchor edit with its checks: %.3f ms\n", check,
              edit);
  return 0;
}
