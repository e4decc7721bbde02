#pragma once
// The application object: the queue of work posted to a thread, run when that thread processes
// its pending messages (long loops such as a micro-band's rows do so once per step, so that
// handlers posted by the application run in between).

#include <cstddef>
#include <functional>

namespace kiv {

class TApplication {
 public:
  /// Queues Work to run on the calling thread at its next ProcessMessages. Each thread has its
  /// own queue, so two reports printing on two threads never see each other's work.
  void PostWork(std::function<void()> Work);
  /// Runs, in posting order, the work that was queued on the calling thread when the call began;
  /// work posted meanwhile waits for the next call, so a handler that posts again cannot keep
  /// the caller here. When an item raises, the items after it stay queued and the exception
  /// passes on.
  void ProcessMessages();
  /// Work items queued on the calling thread.
  std::size_t PendingWork() const;
  /// Drops the work queued on the calling thread without running it.
  void ClearWork();
};

/// The one application object. It keeps no state of its own: the queues are per thread.
extern TApplication Application;

}  // namespace kiv
