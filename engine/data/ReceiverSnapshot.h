#pragma once
// A copy of a list of receivers, taken before telling them of an event, so that a receiver may
// unlink itself or others while it hears (the caller checks that each is still linked). Up to
// eight entries without a heap allocation: events are told once per scroll.

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace kiv {

template <class T>
class TReceiverSnapshot {
 public:
  explicit TReceiverSnapshot(const std::vector<T*>& list) : size_(list.size()) {
    if (size_ <= kInline) {
      std::copy(list.begin(), list.end(), inline_.begin());
    } else {
      heap_ = list;
    }
  }
  T* const* begin() const { return size_ <= kInline ? inline_.data() : heap_.data(); }
  T* const* end() const { return begin() + size_; }

 private:
  static constexpr size_t kInline = 8;
  size_t size_;
  std::array<T*, kInline> inline_{};
  std::vector<T*> heap_;
};

}  // namespace kiv
