#include "engine/base/TemporaryFiles.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <thread>

namespace kiv {

namespace {

struct TRegistry {
  std::mutex lock;
  std::set<std::string> paths;
  bool ending = false;
};

TRegistry& Registry() {
  static TRegistry* registry = new TRegistry;  // never destroyed: threads may outlive exit
  return *registry;
}

}  // namespace

void RegisterTemporaryFile(const std::string& path) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.ending) {
    ::unlink(path.c_str());
    return;
  }
  r.paths.insert(path);
}

void UnregisterTemporaryFile(const std::string& path) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> hold(r.lock);
  r.paths.erase(path);
}

void RemoveTemporaryFiles() noexcept {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> hold(r.lock);
  r.ending = true;
  for (const std::string& p : r.paths)
    ::unlink(p.c_str());
  r.paths.clear();
}

void RemoveTemporaryFilesOnInterrupt() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // A thread that only waits: the cleanup runs outside a signal handler, so it may lock.
  std::thread([set] {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) return;
    RemoveTemporaryFiles();
    signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(128 + sig);  // not reached: the default action ends the process
  }).detach();
}

}  // namespace kiv
