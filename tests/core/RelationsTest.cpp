/*
 * Tests how anchors and size flags between controls become a directed graph, how that graph is
 * closed and sorted, and how edits that would make it cyclic are refused. The first tests drive
 * the matrix by hand: add nodes, create the store, set cells, build the closure, sort. Later ones
 * build it from live controls on a band and check the child order that follows. The last ones edit
 * anchors and flags and check both the message and the restored state. Throughout, a 1 in cell [i,
 * j] means that node i depends on node j, so masters sort to the front.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CoreTestSupport.h"
#include "core/RelationMatrix.h"
#include "engine/report/QRControls.h"

namespace kiv {
namespace {

using test::MessageOf;
using test::TReportFixture;
using test::TTestPrintable;

// ---- The matrix itself ----------------------------------------------------------------------

TEST(RelationMatrix, CellsAreBoundsChecked) {
  TkzQRRelationMatrix m;
  EXPECT_THROW(m.GetMatrix(0, 0), EListError);  // no store yet
  // A node may stand for no control; AddItem returns its index, which is all that the cell tests
  // need.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(m.AddItem(nullptr), i);
  // The store takes its size from the nodes added so far, so it is created after them: three nodes
  // give 3 by 3 cells.
  m.CreateMatrixStore();
  EXPECT_EQ(m.GetMatrixDimension(), 3);
  m.SetMatrix(2, 1, 1);
  EXPECT_EQ(m.GetMatrix(2, 1), 1);
  // Relations have a direction, so setting [2,1] must leave the mirrored cell at zero.
  EXPECT_EQ(m.GetMatrix(1, 2), 0);
  // Valid indices are 0 to 2. Row and column go out of range one at a time, because a check on a
  // flat index alone would accept {0, 3}: 0 * 3 + 3 is the offset of [1,0].
  const std::pair<int, int> outside[] = {{3, 0}, {0, 3}, {-1, 0}, {0, -1}, {100, 100}};
  for (auto [r, c] : outside) {
    SCOPED_TRACE(testing::Message() << r << "," << c);
    EXPECT_THROW(m.GetMatrix(r, c), EListError);
    EXPECT_THROW(m.SetMatrix(r, c, 1), EListError);
  }
  m.FreeMatrixStore();
  // Without a store even a cell that was valid before must throw, just as it did before the store
  // was created.
  EXPECT_THROW(m.GetMatrix(0, 0), EListError);
  EXPECT_THROW(m.GetItemRecord(3), EListError);
  m.ClearControlsList();
  EXPECT_EQ(m.GetMatrixDimension(), 0);
}

TEST(RelationMatrix, RowsOrMergesOnlyMissingOnes) {
  TkzQRRelationMatrix m;
  for (int i = 0; i < 4; ++i)
    m.AddItem(nullptr);
  m.CreateMatrixStore();
  // Row 1 becomes 1001 and row 2 becomes 0001; the order of the nodes within a row is that of
  // AddItem.
  m.SetMatrix(1, 0, 1);
  m.SetMatrix(1, 3, 1);
  m.SetMatrix(2, 3, 1);
  // RowsOr(2, 1) merges row 1 into row 2: 0001 or 1001 gives 1001. It returns true because [2,0]
  // is new. The merge copies what row 1 holds and does not itself record an edge from 2 to 1,
  // hence the zero in [2,1] below.
  EXPECT_TRUE(m.RowsOr(2, 1));
  EXPECT_EQ(m.GetMatrix(2, 0), 1);
  EXPECT_EQ(m.GetMatrix(2, 3), 1);
  EXPECT_EQ(m.GetMatrix(2, 1), 0);
  EXPECT_FALSE(m.RowsOr(2, 1));  // nothing left to add
  // A row merged with itself cannot gain a cell, so the answer is false whatever the row holds.
  EXPECT_FALSE(m.RowsOr(0, 0));
}

TEST(RelationMatrix, NodesAndSortKeys) {
  TOwned<TTestPrintable> a = MakeOwned<TTestPrintable>();
  TOwned<TTestPrintable> b = MakeOwned<TTestPrintable>();
  TkzQRRelationMatrix m;
  m.AddItem(a.get());
  m.AddItem(b.get());
  // The same control is added a second time, as node 2, so that the lookup has two candidates.
  m.AddItem(a.get());
  EXPECT_EQ(m.IndexOfControl(a.get()), 0);  // the first node that stands for it
  EXPECT_EQ(m.IndexOfControl(b.get()), 1);
  EXPECT_EQ(m.IndexOfControl(nullptr), -1);
  m.CreateMatrixStore();
  // Node 0 depends on 1 and 2, and node 1 on 2. That gives 2, 1 and 0 masters, so sorting by the
  // count turns the order round: node 2, node 1, node 0.
  m.SetMatrix(0, 1, 1);
  m.SetMatrix(0, 2, 1);
  m.SetMatrix(1, 2, 1);
  ASSERT_TRUE(m.BuildAccessibilityMatrix());
  m.SortNodes();
  EXPECT_EQ(m.GetItemRecord(0).MasterCount, 0);
  EXPECT_EQ(m.GetItemRecord(1).MasterCount, 1);
  EXPECT_EQ(m.GetItemRecord(2).MasterCount, 2);
  EXPECT_EQ(m.GetPrintControl(1), b.get());
  EXPECT_EQ(m.GetItemRecord(2).Control, a.get());
}

// The closure by repeated passes with at most one row merge per pass, as the cells and RowsOr
// define it; the matrix's own closure must give the same verdict and, without a cycle, the
// same cells.
bool CloseByPasses(TkzQRRelationMatrix& m) {
  const int n = m.GetMatrixDimension();
  // The loop ends because each further pass needs a merge that set at least one new cell, and
  // there are only n * n of them.
  bool changed = true;
  while (changed) {
    changed = false;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // Once a merge has added something, the rest of the pass only looks at the diagonal. A
        // merge that adds nothing leaves changed false, so the scan goes on to the next edge.
        if (m.GetMatrix(i, j) == 1 && !changed) changed = m.RowsOr(i, j);
        // A 1 on the diagonal means that the node reaches itself. The return leaves the cells half
        // closed, so callers may compare cells only after a true result.
        if (m.GetMatrix(i, i) == 1) return false;
      }
    }
  }
  return true;
}

TEST(RelationMatrix, ClosureAgreesWithRepeatedRowMergesOnRandomGraphs) {
  // The seed is fixed so that a failing round can be repeated with the same library. The standard
  // leaves the algorithm of uniform_real_distribution open, so the edges may differ between
  // standard libraries.
  std::mt19937 rng(20240607);
  int cyclic = 0, acyclic = 0;
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + static_cast<int>(rng() % 24);
    // Runs from 0 to 99 / 400, about 0.25, so there are graphs without edges as well as fairly
    // dense ones.
    const double density = static_cast<double>(rng() % 100) / 400.0;
    const bool dag = rng() % 2 == 0;  // half of the graphs point only to lower numbers
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // Keeping only j < i rules out self-loops and cycles, so these rounds must come out
        // acyclic.
        if (dag && j >= i) continue;
        if (std::uniform_real_distribution<double>(0, 1)(rng) < density) edges.emplace_back(i, j);
      }
    }
    TkzQRRelationMatrix fast, slow;
    // Both matrices get the same nodes and edges, so a difference can only come from the way they
    // are closed.
    for (TkzQRRelationMatrix* m : {&fast, &slow}) {
      for (int i = 0; i < n; ++i)
        m->AddItem(nullptr);
      m->CreateMatrixStore();
      for (auto [i, j] : edges)
        m->SetMatrix(i, j, 1);
    }
    SCOPED_TRACE(testing::Message()
                 << "round " << round << ", " << n << " nodes, " << edges.size() << " edges");
    const bool expected = CloseByPasses(slow);
    ASSERT_EQ(fast.BuildAccessibilityMatrix(), expected);
    ++(expected ? acyclic : cyclic);
    // After a cycle CloseByPasses has stopped early and its cells mean nothing as a reference;
    // only the verdict is compared.
    if (!expected) continue;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j)
        ASSERT_EQ(fast.GetMatrix(i, j), slow.GetMatrix(i, j)) << i << "," << j;
    }
  }
  // Guards the test itself: about half of the 400 rounds are acyclic by construction, and these
  // bounds fail if a change to the generator leaves either verdict hardly exercised.
  EXPECT_GT(cyclic, 50);
  EXPECT_GT(acyclic, 150);
}

// ---- The graph of a sibling group -----------------------------------------------------------

// The worked example: P holds, in child order, C (bottom anchored to P), B (top anchored to A's
// bottom) and A (AutoStretch).
struct TWorkedExample : TReportFixture {
  // The members are initialised in the order of their declaration, and that order is the child
  // order C, B, A which the node numbers below rely on. It is deliberately the reverse of the
  // order that the relations call for.
  TQRBand* band = AddBand(rbDetail, 400);
  TTestPrintable* p = Add(band, "P", 0, 0, 1000, 300);
  TTestPrintable* c = Add(p, "C", 0, 200, 100, 50);
  TTestPrintable* b = Add(p, "B", 0, 100, 100, 50);
  TTestPrintable* a = Add(p, "A", 0, 0, 100, 50);
  TWorkedExample() {
    c->GetAnchorBottom()->SetToParent(true);
    b->GetAnchorTop()->SetEdge(edBottom);
    b->GetAnchorTop()->SetToControl(a);
    // Stretching lets A change the height of P, so here the container depends on its child: the
    // edge [0,3].
    a->SetAutoStretch(true);
  }
};

TEST(Relations, WorkedExampleGraphClosureKeysAndOrder) {
  TWorkedExample w;
  TkzQRRelationMatrix m;
  // Node 0 is the container itself and its children follow in child order, so P, C, B, A are nodes
  // 0 to 3.
  m.BuildGraphMatrix(w.p);
  ASSERT_EQ(m.GetMatrixDimension(), 4);
  EXPECT_EQ(m.GetPrintControl(0), w.p);
  EXPECT_EQ(m.GetPrintControl(1), w.c);
  EXPECT_EQ(m.GetPrintControl(2), w.b);
  EXPECT_EQ(m.GetPrintControl(3), w.a);
  // Writes the cells row by row, one group of digits for each node; it reads the matrix at each
  // call, so it serves before and after the closure.
  auto cells = [&] {
    std::string out;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j)
        out += static_cast<char>('0' + m.GetMatrix(i, j));
      out += i < 3 ? " " : "";
    }
    return out;
  };
  EXPECT_EQ(cells(), "0001 1000 0001 0000");  // [0,3] [1,0] [2,3]
  // C needs P, and P needs A. Merging row 0 into row 1 gives 1000 or 0001 = 1001, so C has A as an
  // indirect master.
  ASSERT_TRUE(m.BuildAccessibilityMatrix());
  EXPECT_EQ(cells(), "0001 1001 0001 0000");  // closure adds [1,3]
  // The keys are the row sums of the closed matrix: P 1, C 2, B 1, A 0. A comes first and C last,
  // with P and B tied between them.
  m.SortNodes();
  EXPECT_EQ(m.GetPrintControl(0), w.a);
  EXPECT_EQ(m.GetItemRecord(0).MasterCount, 0);
  EXPECT_EQ(m.GetItemRecord(1).MasterCount, 1);  // P and B in either order
  EXPECT_EQ(m.GetItemRecord(2).MasterCount, 1);
  EXPECT_EQ(m.GetPrintControl(3), w.c);
  EXPECT_EQ(m.GetItemRecord(3).MasterCount, 2);

  // Preparing the container applies the order from position 0: A, B, C.
  w.p->Prepare();
  // P was sorted along with its children but is not one of them, so it takes no position here.
  ASSERT_EQ(w.p->ControlCount(), 3);
  EXPECT_EQ(w.p->Controls(0), w.a);
  EXPECT_EQ(w.p->Controls(1), w.b);
  EXPECT_EQ(w.p->Controls(2), w.c);
  w.p->UnPrepare();
}

TEST(Relations, MastersAndInfluenceOnTheParent) {
  TWorkedExample w;
  TList<TWinControl> masters;
  // B now names A through two anchors, its top being tied to A already; the list gets one entry
  // for each anchor.
  w.b->GetAnchorLeft()->SetToControl(w.a);
  w.b->GetMasterList(masters);
  ASSERT_EQ(masters.Count(), 2);  // left, then top: the same master twice
  EXPECT_EQ(masters[0], w.a);
  EXPECT_EQ(masters[1], w.a);
  masters.Clear();
  w.c->GetMasterList(masters);
  ASSERT_EQ(masters.Count(), 1);
  EXPECT_EQ(masters[0], w.p);
  EXPECT_TRUE(w.a->IsAffectParentSize());
  // P has no flag of its own set; its size counts because A can change it, so the question is
  // passed down to the children.
  EXPECT_TRUE(w.p->IsAffectParentSize());  // through its stretching child
  EXPECT_FALSE(w.b->IsAffectParentSize());
  // AutoSize counts inside a printable parent only.
  TTestPrintable* d = w.Add(w.p, "D", 200, 0, 100, 20);
  d->SetAutoSize(true);
  EXPECT_TRUE(d->IsAffectParentSize());
  TTestPrintable* on_band = w.Add(w.band, "OnBand", 0, 350, 100, 20);
  on_band->SetAutoSize(true);
  EXPECT_FALSE(on_band->IsAffectParentSize());
  // A single edge however many anchors name the same sibling.
  TkzQRRelationMatrix m;
  m.BuildGraphMatrix(w.p);
  ASSERT_TRUE(m.BuildAccessibilityMatrix());
  m.SortNodes();
  for (int i = 0; i < m.GetMatrixDimension(); ++i) {
    // The sort decides where B ends up, so it is looked up by control. Its left and top anchors
    // set the same cell, which is why the sum of its row is 1 and not 2.
    if (m.GetPrintControl(i) == w.b) {
      EXPECT_EQ(m.GetItemRecord(i).MasterCount, 1);
    }
  }
}

TEST(Relations, OneUnanchoredChildKeepsItsPlace) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  auto* label = new TQRLabel(f.report.get());
  label->SetParent(band);
  TTestPrintable* x = f.Add(band, "X", 0, 0, 100, 20);
  TkzQRRelationMatrix m;
  m.BuildGraphMatrix(band);
  // One node for the band and one for X: the label is not printable and gets none.
  EXPECT_EQ(m.GetMatrixDimension(), 2);
  ASSERT_TRUE(m.BuildAccessibilityMatrix());
  EXPECT_EQ(m.GetMatrix(0, 1) + m.GetMatrix(1, 0), 0);
  // X must stay at position 1, behind the label, although it is the first and only printable.
  x->SortByRelations();
  EXPECT_EQ(band->Controls(0), label);
  EXPECT_EQ(band->Controls(1), x);
}

TEST(Relations, PrintablesStandTogetherFromTheFirstPrintablePosition) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  auto* before = new TQRLabel(f.report.get());
  before->SetParent(band);
  TTestPrintable* p1 = f.Add(band, "P1", 0, 0, 100, 20);
  auto* between = new TQRLabel(f.report.get());
  between->SetParent(band);
  TTestPrintable* p2 = f.Add(band, "P2", 200, 0, 100, 20);
  // P1 now depends on P2, which stands behind it, so a sort has to swap them.
  p1->GetAnchorLeft()->SetToControl(p2);
  // The label occupies position 0, so the printables start at 1.
  EXPECT_EQ(p1->GetFirstChildOrderKZ(), 1);
  EXPECT_FALSE(p1->IsLastChildOrderKZ());
  EXPECT_TRUE(p2->IsLastChildOrderKZ());
  p1->ProcessNeedOfSorting();  // not the last printable: nothing moves
  EXPECT_EQ(band->Controls(1), p1);
  // P2 is the last printable, so its call sorts the whole group. P2 and P1 take positions 1 and 2,
  // and the label between them moves from 2 to 3.
  p2->ProcessNeedOfSorting();
  EXPECT_EQ(band->Controls(0), before);
  EXPECT_EQ(band->Controls(1), p2);
  EXPECT_EQ(band->Controls(2), p1);
  EXPECT_EQ(band->Controls(3), between);
}

TEST(Relations, EveryControlFollowsItsMastersAfterPreparingALargeGroup) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  std::mt19937 rng(7);
  std::vector<TTestPrintable*> controls;
  for (int i = 0; i < 200; ++i) {
    TTestPrintable* c = f.Add(band, "N" + std::to_string(i), 0, 0, 10, 10);
    // Masters among the controls made before: a DAG whatever the child order.
    if (i > 0) c->GetAnchorLeft()->SetToControl(controls[rng() % i]);
    // About half of the controls from the third on get a second master, which may be the same
    // control as the first.
    if (i > 1 && rng() % 2 == 0) c->GetAnchorRight()->SetToControl(controls[rng() % i]);
    controls.push_back(c);
  }
  // Shuffle the child order so that the sort has work to do.
  for (int i = 0; i < 200; ++i)
    band->SetChildOrder(controls[rng() % 200], static_cast<int>(rng() % 200));
  // The loop goes by position, so it relies on the children staying put until the last one is
  // reached; a move before that could skip a control or prepare it twice.
  for (int i = 0; i < band->ControlCount(); ++i)
    static_cast<TTestPrintable*>(band->Controls(i))->Prepare();
  auto position = [&](TControl* c) { return band->IndexOfControl(c); };
  for (TTestPrintable* c : controls) {
    // Left and right are the only anchors set above, so these cover every relation in the group.
    for (TkzHorAnchor* anchor : {c->GetAnchorLeft(), c->GetAnchorRight()}) {
      if (anchor->GetToControl() != nullptr) {
        EXPECT_LT(position(anchor->GetToControl()), position(c)) << c->GetName();
      }
    }
  }
  for (TTestPrintable* c : controls)
    c->UnPrepare();
}

// ---- Checks on edits ------------------------------------------------------------------------

struct TGroup : TReportFixture {
  // Four siblings with no relations yet. Each case builds its own group, so a refused edit cannot
  // influence the next case.
  TQRBand* band = AddBand(rbDetail, 400);
  TTestPrintable* a = Add(band, "A", 0, 0, 100, 50);
  TTestPrintable* b = Add(band, "B", 0, 100, 100, 50);
  TTestPrintable* x = Add(band, "X", 200, 0, 100, 50);
  TTestPrintable* y = Add(band, "Y", 200, 100, 100, 50);
};

TEST(RelationChecks, CyclesAreRefusedAndTheEditUndone) {
  {
    SCOPED_TRACE("a control anchored to itself");
    TGroup g;
    EXPECT_EQ(MessageOf([&] { g.a->GetAnchorTop()->SetToControl(g.a); }),
              "Control A: Cyclic relations detected");
    EXPECT_EQ(g.a->GetAnchorTop()->GetToControl(), nullptr);
  }
  {
    SCOPED_TRACE("two siblings anchored to each other");
    TGroup g;
    g.a->GetAnchorTop()->SetToControl(g.b);
    // B gets a target first, so that the refused edit has something to put back and not just a
    // control to clear.
    g.b->GetAnchorTop()->SetToParent(true);
    EXPECT_EQ(MessageOf([&] { g.b->GetAnchorTop()->SetToControl(g.a); }),
              "Control B: Cyclic relations detected");
    EXPECT_EQ(g.b->GetAnchorTop()->GetToControl(), nullptr);
    EXPECT_TRUE(g.b->GetAnchorTop()->GetToParent());  // the previous target
  }
  {
    SCOPED_TRACE("AutoStretch with an anchor to the parent, either order");
    TGroup g;
    // The anchor makes A depend on the band, while stretching would make the band depend on A: a
    // cycle of two nodes.
    g.a->GetAnchorLeft()->SetToParent(true);
    g.a->SetReprintAfterBreak(true);
    EXPECT_EQ(MessageOf([&] { g.a->SetAutoStretch(true); }),
              "Control A: Cyclic relations detected");
    EXPECT_FALSE(g.a->GetAutoStretch());
    EXPECT_TRUE(g.a->GetReprintAfterBreak());  // restored as well
    // Now the stretch is in place first, and it is the anchor's setter that has to refuse.
    g.b->SetAutoStretch(true);
    EXPECT_EQ(MessageOf([&] { g.b->GetAnchorRight()->SetToParent(true); }),
              "Control B: Cyclic relations detected");
    EXPECT_FALSE(g.b->GetAnchorRight()->GetToParent());
  }
  {
    SCOPED_TRACE("AutoSize inside a printable container with an anchor to the parent");
    TGroup g;
    // X is printable, so the child's AutoSize counts towards the size of X and closes a cycle with
    // the anchor to the parent.
    TTestPrintable* child = g.Add(g.x, "Child", 0, 0, 50, 20);
    child->GetAnchorTop()->SetToParent(true);
    EXPECT_EQ(MessageOf([&] { child->SetAutoSize(true); }),
              "Control Child: Cyclic relations detected");
    EXPECT_FALSE(child->GetAutoSize());
    g.a->GetAnchorTop()->SetToParent(true);
    g.a->SetAutoSize(true);  // on a band AutoSize does not feed the parent's size
    EXPECT_TRUE(g.a->GetAutoSize());
  }
}

TEST(RelationChecks, FloatingEdgesCannotBeAnchored) {
  TGroup g;
  g.a->SetAutoStretch(true);
  // There is no cycle here. The bottom of a stretching control moves with its content, so it
  // cannot be tied as well, and the message is a different one.
  EXPECT_EQ(MessageOf([&] { g.a->GetAnchorBottom()->SetToControl(g.x); }),
            "Floating edge can't be at anchor");
  EXPECT_EQ(g.a->GetAnchorBottom()->GetToControl(), nullptr);
  g.a->GetAnchorTop()->SetToControl(g.x);  // the top does not float
  // The left anchor is B's only one, so the refusal of AutoSize must come from that edge.
  g.b->GetAnchorLeft()->SetToControl(g.x);
  EXPECT_EQ(MessageOf([&] { g.b->SetAutoSize(true); }), "Floating edge can't be at anchor");
  EXPECT_FALSE(g.b->GetAutoSize());
  EXPECT_TRUE(g.b->IsAutoFloatVertEdge(edTop) == false);
}

TEST(RelationChecks, VerticalAnchorsArePairedOnOneTarget) {
  {
    SCOPED_TRACE("top moves the anchored bottom along");
    TGroup g;
    // The bottom starts on Y. Tying the top to X takes it along to X, while its own edge setting
    // stays.
    g.a->GetAnchorBottom()->SetToControl(g.y);
    g.a->GetAnchorBottom()->SetEdge(edBottom);
    g.a->GetAnchorTop()->SetToControl(g.x);
    EXPECT_EQ(g.a->GetAnchorBottom()->GetToControl(), g.x);
    EXPECT_EQ(g.a->GetAnchorBottom()->GetEdge(), edBottom);  // edges are not paired
  }
  {
    SCOPED_TRACE("bottom to the parent takes the top to the parent");
    TGroup g;
    g.a->GetAnchorTop()->SetToControl(g.x);
    g.a->GetAnchorBottom()->SetToParent(true);
    EXPECT_TRUE(g.a->GetAnchorTop()->GetToParent());
    EXPECT_EQ(g.a->GetAnchorTop()->GetToControl(), nullptr);
  }
  {
    SCOPED_TRACE("an unanchored bottom stays so; horizontal anchors are not paired");
    TGroup g;
    g.a->GetAnchorTop()->SetToControl(g.x);
    EXPECT_FALSE(g.a->GetAnchorBottom()->Anchored());
    g.a->GetAnchorLeft()->SetToControl(g.x);
    g.a->GetAnchorRight()->SetToControl(g.y);
    EXPECT_EQ(g.a->GetAnchorLeft()->GetToControl(), g.x);
  }
  {
    SCOPED_TRACE("a refused copy leaves both anchors where they were");
    TGroup g;
    g.a->GetAnchorTop()->SetToControl(g.x);
    g.a->GetAnchorBottom()->SetToControl(g.x);
    // Moving A's top to Y would also pull the bottom there and then close a cycle with this
    // anchor, so the undo has to restore two anchors.
    g.y->GetAnchorLeft()->SetToControl(g.a);  // Y depends on A
    EXPECT_EQ(MessageOf([&] { g.a->GetAnchorTop()->SetToControl(g.y); }),
              "Control A: Cyclic relations detected");
    EXPECT_EQ(g.a->GetAnchorTop()->GetToControl(), g.x);
    EXPECT_EQ(g.a->GetAnchorBottom()->GetToControl(), g.x);
  }
}

TEST(RelationChecks, ClearingAnAnchorRunsNoCheck) {
  TGroup g;
  g.a->GetAnchorLeft()->SetToParent(true);
  g.b->GetAnchorTop()->SetToControl(g.x);
  // With the left anchor to the parent this makes A and the band depend on each other.
  g.a->ForceAutoStretch(true);  // a cycle the checks never saw
  // Clearing can only remove an edge, so it has to work even while the group holds a cycle
  // elsewhere.
  g.b->GetAnchorTop()->SetToControl(nullptr);
  EXPECT_FALSE(g.b->GetAnchorTop()->Anchored());
  // The check is asked of B but covers the whole sibling group, so it finds the cycle between A
  // and the band.
  EXPECT_THROW(g.b->CheckRelationsDependencies(), Exception);  // the cycle is still there
}

TEST(RelationChecks, ACycleThatReachesPreparationFailsTheRunWithLoopDetected) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = f.Add(band, "A", 0, 0, 100, 50);
  TTestPrintable* b = f.Add(band, "B", 0, 60, 100, 20);
  b->GetAnchorLeft()->SetToControl(a);
  a->GetAnchorTop()->SetToParent(true);
  a->ForceAutoStretch(true);  // past the edit checks
  EXPECT_EQ(MessageOf([&] { f.Run(); }), "Loop detected");
  EXPECT_EQ(band->Controls(0), a);  // nothing moved
  EXPECT_EQ(band->Controls(1), b);
  // The run ended in an exception, yet neither control may be left in the printing state.
  EXPECT_FALSE(a->IsPrinting());
  EXPECT_FALSE(b->IsPrinting());
}

TEST(RelationChecks, PlacingAStretchingChildIntoAnAnchoredContainerIsChecked) {
  TGroup g;
  g.x->GetAnchorBottom()->SetToControl(g.y);
  // The child gets its flag while it has no parent, so the conflict with X's anchor first shows
  // when it is placed.
  TOwned<TTestPrintable> child = MakeOwned<TTestPrintable>();
  child->SetAutoStretch(true);
  // The container's bottom would float with its child while anchored.
  EXPECT_EQ(MessageOf([&] { child->SetParent(g.x); }), "Floating edge can't be at anchor");
  EXPECT_EQ(child->GetParent(), g.x);  // the re-parenting itself has happened
  // The child is declared after the group and so destroyed before it; it is taken off X first.
  child->SetParent(nullptr);
}

}  // namespace
}  // namespace kiv
