/*
 * Keeps one work queue per thread and empties it when that thread calls ProcessMessages, so the
 * queues need no lock.
 */
#include "engine/controls/Application.h"

#include <deque>
#include <utility>

namespace kiv {

TApplication Application;

namespace {
std::deque<std::function<void()>>& Queue() {
  thread_local std::deque<std::function<void()>> queue;
  return queue;
}
}  // namespace

void TApplication::PostWork(std::function<void()> Work) {
  if (Work) Queue().push_back(std::move(Work));
}

void TApplication::ProcessMessages() {
  auto& queue = Queue();
  for (std::size_t n = queue.size(); n > 0 && !queue.empty(); --n) {
    // Taken off the queue before it runs, since the work may itself call ProcessMessages or
    // ClearWork; hence also the check for empty.
    std::function<void()> work = std::move(queue.front());
    queue.pop_front();
    work();
  }
}

std::size_t TApplication::PendingWork() const {
  return Queue().size();
}

void TApplication::ClearWork() {
  Queue().clear();
}

}  // namespace kiv
