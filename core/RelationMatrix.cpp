/*
 * Builds and evaluates the dependency graph of one parent and its printable children.
 * BuildGraphMatrix collects the nodes and enters the direct relations, BuildAccessibilityMatrix
 * extends them to indirect ones or reports a cycle, and SortNodes orders the nodes by their number
 * of masters. The calls must come in this order, as each works on the store the previous one left.
 * Row and column numbers match the node list only until it is sorted.
 */
#include "core/RelationMatrix.h"

#include <bit>
#include <string>
#include <unordered_map>

#include "core/Printable.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TkzQRRelationMatrix, TObject)

TkzQRRelationMatrix::TkzQRRelationMatrix() = default;

TkzQRRelationMatrix::~TkzQRRelationMatrix() {
  FreeMatrixStore();
  ClearControlsList();
}

int32_t TkzQRRelationMatrix::AddItem(TWinControl* Control) {
  // The list keeps a plain pointer that ClearControlsList deletes later; if Add throws, the record
  // has no owner yet and is deleted here.
  auto* item = new TkzQRRelationItem{Control, 0};
  try {
    return FControlsList.Add(item);
  } catch (...) {
    delete item;
    throw;
  }
}

// Expects an empty node list: nodes are appended, and the code below relies on Parent being node
// 0.
void TkzQRRelationMatrix::BuildGraphMatrix(TWinControl* Parent) {
  AddItem(Parent);
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    if (auto* child = dynamic_cast<TkzQRPrintable*>(Parent->Controls(i))) AddItem(child);
  }
  // The store is sized from the node count, so it has to be created after the last AddItem.
  CreateMatrixStore();
  // IndexOfControl by a table of first occurrences: large groups make many lookups.
  std::unordered_map<const TWinControl*, int32_t> index;
  // Running backwards lets the lowest number overwrite later ones, so a control listed twice maps
  // to its first node.
  for (int32_t i = GetMatrixDimension() - 1; i >= 0; --i)
    index[GetPrintControl(i)] = i;
  const auto node_of = [&index](const TWinControl* c) {
    const auto it = index.find(c);
    return it == index.end() ? -1 : it->second;
  };
  TList<TWinControl> masters;  // scratch, freed with the scope
  for (int32_t c = 1; c < GetMatrixDimension(); ++c) {
    // The cast holds because the nodes from 1 on passed the dynamic_cast above.
    auto* control = static_cast<TkzQRPrintable*>(GetPrintControl(c));
    masters.Clear();
    control->GetMasterList(masters);
    // A master outside this group maps to -1, and SetMatrix then raises EListError.
    for (int m = 0; m < masters.Count(); ++m)
      SetMatrix(c, node_of(masters[m]), 1);
    // Here the direction is reversed: the parent, row 0, waits for a child whose growth can change
    // its size.
    if (control->IsAffectParentSize()) SetMatrix(0, c, 1);
  }
}

bool TkzQRRelationMatrix::BuildAccessibilityMatrix() {
  // The same closure and verdict as merging rows until nothing changes, in O(n^2 + E * n / 64):
  // a node's masters are closed before the node (Kahn's order), so its reachable set is the
  // union of its masters and their reachable sets. A node left out of that order lies on or
  // behind a cycle, which the repeated merging would find on some diagonal.
  const int32_t n = store_dimension_;
  if (n <= 0) return true;
  // Rounds up to whole 64-bit words, so 64 nodes take one word per row and 65 take two.
  const size_t words = (static_cast<size_t>(n) + 63) / 64;
  std::vector<uint64_t> direct(words * n, 0);
  std::vector<int32_t> pending(n, 0);  // masters not yet closed
  std::vector<std::vector<int32_t>> dependants(n);
  for (int32_t i = 0; i < n; ++i) {
    const int16_t* cells = &FMatrixStore[static_cast<size_t>(i) * n];
    // A node that is its own master is a cycle by itself. On either false return the store still
    // holds the direct relations only.
    if (cells[i] == 1) return false;
    uint64_t* bits = &direct[i * words];
    for (int32_t j = 0; j < n; ++j) {
      if (cells[j] != 1) continue;
      bits[j / 64] |= uint64_t{1} << (j % 64);
      ++pending[i];
      dependants[j].push_back(i);
    }
  }
  std::vector<int32_t> order;
  order.reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    if (pending[i] == 0) order.push_back(i);
  }
  for (size_t next = 0; next < order.size(); ++next) {
    for (int32_t d : dependants[order[next]]) {
      if (--pending[d] == 0) order.push_back(d);
    }
  }
  // If nodes 1 and 2 depend on each other, neither count of pending masters reaches 0, both stay
  // out of the order and it ends up shorter than n.
  if (order.size() != static_cast<size_t>(n)) return false;
  std::vector<uint64_t> reach(words * n, 0);
  for (int32_t i : order) {
    uint64_t* row = &reach[i * words];
    for (size_t w = 0; w < words; ++w) {
      // Each round drops the lowest set bit: 12 (binary 1100) yields positions 2 and 3, then
      // becomes 0.
      for (uint64_t bits = direct[i * words + w]; bits != 0; bits &= bits - 1) {
        const int32_t m = static_cast<int32_t>(w * 64 + std::countr_zero(bits));
        // The master's row is already complete, because order places it before the node.
        const uint64_t* master = &reach[m * words];
        for (size_t k = 0; k < words; ++k)
          row[k] |= master[k];
        row[m / 64] |= uint64_t{1} << (m % 64);
      }
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    int16_t* cells = &FMatrixStore[static_cast<size_t>(i) * n];
    const uint64_t* bits = &reach[i * words];
    for (size_t w = 0; w < words; ++w) {
      for (uint64_t b = bits[w]; b != 0; b &= b - 1) {
        int16_t& cell = cells[w * 64 + std::countr_zero(b)];
        if (cell == 0) cell = 1;
      }
    }
  }
  return true;
}

// Row i is read for list entry i, so this must run once per built matrix; after the sort the two
// numberings no longer agree.
void TkzQRRelationMatrix::SortNodes() {
  const int32_t n = GetMatrixDimension();
  for (int32_t i = 0; i < n; ++i) {
    int32_t sum = 0;
    for (int32_t j = 0; j < n; ++j)
      sum += GetMatrix(i, j);
    FControlsList[i]->MasterCount = sum;
  }
  // In a closed matrix a dependant has all masters of its master plus that master, so its count is
  // larger. For C on B on A the counts are 2, 1 and 0, giving A, B, C. Nodes with equal counts do
  // not depend on each other, so the unstable sort cannot break the order.
  FControlsList.Sort([](const TkzQRRelationItem* a, const TkzQRRelationItem* b) {
    return a->MasterCount - b->MasterCount;
  });
}

int32_t TkzQRRelationMatrix::GetMatrixDimension() const {
  return FControlsList.Count();
}

// Rows lie one after another: with dimension 4, cell (2, 3) is element 2 * 4 + 3 = 11.
size_t TkzQRRelationMatrix::Cell(int32_t Row, int32_t Col) const {
  return static_cast<size_t>(Row) * static_cast<size_t>(store_dimension_) +
         static_cast<size_t>(Col);
}

void TkzQRRelationMatrix::RangeError(int32_t Row, int32_t Col) const {
  throw EListError("Relation matrix index out of bounds (" + std::to_string(Row) + ", " +
                   std::to_string(Col) + ")");
}

int16_t TkzQRRelationMatrix::GetMatrix(int32_t Row, int32_t Col) const {
  // The limit is the store's dimension, not the node count; without a store it is -1 and every
  // index is refused.
  if (Row < 0 || Col < 0 || Row >= store_dimension_ || Col >= store_dimension_)
    RangeError(Row, Col);
  return FMatrixStore[Cell(Row, Col)];
}

void TkzQRRelationMatrix::SetMatrix(int32_t Row, int32_t Col, int16_t Value) {
  if (Row < 0 || Col < 0 || Row >= store_dimension_ || Col >= store_dimension_)
    RangeError(Row, Col);
  FMatrixStore[Cell(Row, Col)] = Value;
}

bool TkzQRRelationMatrix::RowsOr(int32_t Row, int32_t Source) {
  bool changed = false;
  for (int32_t k = 0; k < store_dimension_; ++k) {
    if (GetMatrix(Source, k) == 1 && GetMatrix(Row, k) == 0) {
      SetMatrix(Row, k, 1);
      changed = true;
    }
  }
  return changed;
}

TkzQRRelationItem TkzQRRelationMatrix::GetItemRecord(int32_t Index) const {
  return *FControlsList[Index];
}

TWinControl* TkzQRRelationMatrix::GetPrintControl(int32_t Index) const {
  return FControlsList[Index]->Control;
}

int32_t TkzQRRelationMatrix::IndexOfControl(const TWinControl* Control) const {
  for (int32_t i = 0; i < FControlsList.Count(); ++i) {
    if (FControlsList[i]->Control == Control) return i;
  }
  return -1;
}

void TkzQRRelationMatrix::CreateMatrixStore() {
  const int32_t n = GetMatrixDimension();
  FMatrixStore.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
  store_dimension_ = n;
}

void TkzQRRelationMatrix::FreeMatrixStore() {
  FMatrixStore.clear();
  FMatrixStore.shrink_to_fit();
  store_dimension_ = -1;
}

void TkzQRRelationMatrix::ClearControlsList() {
  // The records belong to this object and are deleted; the controls they point to are left alone.
  for (int32_t i = 0; i < FControlsList.Count(); ++i)
    delete FControlsList[i];
  FControlsList.Clear();
}

}  // namespace kiv
