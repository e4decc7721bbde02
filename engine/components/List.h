#pragma once
// A list of non-owned pointers, sorted by the platform's quicksort so that equal keys end up
// where they end up on the platform.

#include <vector>

#include "engine/components/Strings.h"

namespace kiv {

template <class T>
class TList {
 public:
  using TCompare = int (*)(const T* a, const T* b);

  int Count() const { return static_cast<int>(items_.size()); }
  int Add(T* item) {
    items_.push_back(item);
    return Count() - 1;
  }
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) RaiseListIndexError(index);
    items_.insert(items_.begin() + index, item);
  }
  void Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
  }
  int Remove(const T* item) {
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
  }
  int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i) {
      if (items_[i] == item) return i;
    }
    return -1;
  }
  void Clear() { items_.clear(); }
  T* operator[](int index) const {
    Check(index);
    return items_[index];
  }
  T* Items(int index) const { return (*this)[index]; }
  void Put(int index, T* item) {
    Check(index);
    items_[index] = item;
  }
  void Exchange(int a, int b) {
    Check(a);
    Check(b);
    std::swap(items_[a], items_[b]);
  }
  /// Sorts with a three-way comparison (negative, zero, positive); not stable.
  void Sort(TCompare compare) {
    if (Count() > 1) QuickSort(0, Count() - 1, compare);
  }
  template <class F>
  void SortBy(F compare) {
    if (Count() > 1) QuickSort(0, Count() - 1, compare);
  }

 private:
  void Check(int index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
  }
  template <class F>
  void QuickSort(int l, int r, F& compare) {
    // Middle pivot, Hoare partition; recursion on the left part, loop on the right.
    do {
      int i = l, j = r;
      T* p = items_[(l + r) >> 1];
      do {
        while (compare(items_[i], p) < 0)
          ++i;
        while (compare(items_[j], p) > 0)
          --j;
        if (i <= j) {
          if (i != j) std::swap(items_[i], items_[j]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (l < j) QuickSort(l, j, compare);
      l = i;
    } while (l < r);
  }

  std::vector<T*> items_;
};

}  // namespace kiv
