#pragma once
// The temporaries a process is writing, so that an interrupted run can remove them. Every
// TAtomicFile registers its temporary here while it exists; the registry is shared by all
// threads and guarded by its own lock.

#include <string>

namespace kiv {

/// Adds a path to remove when the process is interrupted.
void RegisterTemporaryFile(const std::string& path);
/// Forgets a path (it was renamed or removed).
void UnregisterTemporaryFile(const std::string& path);
/// Removes every registered path and refuses new ones from then on (they are removed as soon
/// as they are registered): the process is about to end.
void RemoveTemporaryFiles() noexcept;

/// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread (call it before any other thread
/// starts, so that all inherit the mask) and starts a thread that waits for them: on one it
/// removes the temporaries and ends the process with that signal's status.
void RemoveTemporaryFilesOnInterrupt();

}  // namespace kiv
