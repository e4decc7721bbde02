#pragma once
// The dependency graph of one parent's printable children: built from their anchors and sizing
// relations, closed transitively, tested for cycles and sorted into print order. A graph object
// lives within one sorting or checking call.

#include <cstdint>
#include <vector>

#include "engine/base/Object.h"
#include "engine/components/List.h"

namespace kiv {

class TWinControl;

/// One node: the control it stands for (not owned) and, after SortNodes, the number of nodes it
/// depends on directly or through others.
struct TkzQRRelationItem {
  TWinControl* Control = nullptr;
  int32_t MasterCount = 0;
};

/// Node 0 is the parent; nodes 1 .. n-1 are its printable children in child order. Cell
/// [i, j] = 1 means node i depends on node j (j must be placed and printed before i). The
/// graph object owns its node records and its store, no control.
class TkzQRRelationMatrix : public TObject {
  KIV_CLASS(TkzQRRelationMatrix, TObject)
 public:
  TkzQRRelationMatrix();
  ~TkzQRRelationMatrix() override;

  /// Appends a node {Control, 0}; returns its number.
  int32_t AddItem(TWinControl* Control);
  /// Fills the nodes and the adjacency matrix for Parent.
  void BuildGraphMatrix(TWinControl* Parent);
  /// Turns the adjacency matrix into its transitive closure in place; false when a cycle
  /// shows (a node depends on itself), true otherwise.
  bool BuildAccessibilityMatrix();
  /// Sets every node's MasterCount to its row sum and sorts the nodes by it (ascending, the
  /// platform's unstable list sort). The matrix rows keep the numbering they were built with.
  void SortNodes();
  int32_t GetMatrixDimension() const;
  /// Cell access; both indexes must lie in 0 .. n-1 of a created store, else EListError.
  int16_t GetMatrix(int32_t Row, int32_t Col) const;
  void SetMatrix(int32_t Row, int32_t Col, int16_t Value);
  /// For every column k ascending: when [Source, k] = 1 and [Row, k] = 0, sets [Row, k] to 1.
  /// True when at least one cell was set.
  bool RowsOr(int32_t Row, int32_t Source);
  /// A copy of the node record at Index (EListError outside the list).
  TkzQRRelationItem GetItemRecord(int32_t Index) const;
  TWinControl* GetPrintControl(int32_t Index) const;
  /// The number of the first node standing for Control; -1 if none.
  int32_t IndexOfControl(const TWinControl* Control) const;
  /// A zero-filled n x n store for the current node count (replacing any earlier one).
  void CreateMatrixStore();
  /// Releases the store; cell access fails until the next CreateMatrixStore.
  void FreeMatrixStore();
  /// Frees every node record and empties the list.
  void ClearControlsList();

 private:
  [[noreturn]] void RangeError(int32_t Row, int32_t Col) const;
  size_t Cell(int32_t Row, int32_t Col) const;

  TList<TkzQRRelationItem> FControlsList;
  std::vector<int16_t> FMatrixStore;
  int32_t store_dimension_ = -1;  // -1: no store
};

}  // namespace kiv
