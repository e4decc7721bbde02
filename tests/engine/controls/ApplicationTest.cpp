/*
 * Tests the work queue behind the global Application object: PostWork stores callables, and
 * ProcessMessages runs them on the calling thread. The queue outlives a single test, so the
 * fixture empties it after each one.
 */
#include "engine/controls/Application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace kiv {
namespace {

class ApplicationQueue : public testing::Test {
 protected:
  // Queued lambdas capture test locals by reference; one left behind would touch dead variables if
  // a later test ran it.
  void TearDown() override { Application.ClearWork(); }
};

TEST_F(ApplicationQueue, RunsPostedWorkInOrderOnce) {
  std::string log;
  Application.PostWork([&] { log += 'a'; });
  Application.PostWork([&] { log += 'b'; });
  Application.PostWork(nullptr);  // nothing to run: not queued
  EXPECT_EQ(Application.PendingWork(), 2u);
  Application.ProcessMessages();
  EXPECT_EQ(log, "ab");
  EXPECT_EQ(Application.PendingWork(), 0u);
  Application.ProcessMessages();
  EXPECT_EQ(log, "ab");
}

TEST_F(ApplicationQueue, WorkPostedWhileRunningWaitsForTheNextCall) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // Posts itself again while running. If the same call also took new items, ProcessMessages
    // would never return.
    Application.PostWork(again);
  };
  Application.PostWork(again);
  Application.ProcessMessages();
  EXPECT_EQ(runs, 1);
  Application.ProcessMessages();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Application.PendingWork(), 1u);
}

TEST_F(ApplicationQueue, ARaisingItemLeavesTheRestQueued) {
  std::string log;
  Application.PostWork([] { throw std::runtime_error("boom"); });
  Application.PostWork([&] { log += 'b'; });
  EXPECT_THROW(Application.ProcessMessages(), std::runtime_error);
  EXPECT_EQ(log, "");
  // Only b runs now, so the item that threw had already left the queue.
  Application.ProcessMessages();
  EXPECT_EQ(log, "b");
}

TEST_F(ApplicationQueue, EachThreadHasItsOwnQueue) {
  int here = 0;
  Application.PostWork([&] { ++here; });
  int there = 0;
  // Starts at a value the check rejects, so a 0 must have come from the thread.
  std::size_t seen_there = 99;
  std::thread t([&] {
    seen_there = Application.PendingWork();
    Application.PostWork([&] { ++there; });
    Application.ProcessMessages();
  });
  // Joining first makes the thread's writes to there and seen_there visible here without a race.
  t.join();
  EXPECT_EQ(seen_there, 0u);
  EXPECT_EQ(there, 1);
  EXPECT_EQ(here, 0);
  Application.ProcessMessages();
  EXPECT_EQ(here, 1);
}

}  // namespace
}  // namespace kiv
