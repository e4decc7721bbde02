/*
 * Drives TProgress with a clock the tests set themselves and a memory stream in place of the
 * terminal, so the output depends on the update calls alone. RunUpdates produces the whole output
 * of one run, and the timing tests count carriage returns and newlines in it. The wording of a
 * line is checked apart from timing, through the static Line function.
 */
#include "app/Progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kivqr {
namespace {

// Runs records updates spread evenly over seconds of a fake clock; returns what was written.
std::string RunUpdates(bool terminal, int records, double seconds) {
  char* buf = nullptr;
  size_t size = 0;
  // The stream sets buf and size reliably only once flushed or closed, and the caller frees the
  // buffer. The display lives in an inner scope, so anything its destructor writes still finds the
  // stream open.
  std::FILE* out = open_memstream(&buf, &size);
  double t = 0;
  {
    TProgress progress(true, terminal, out, [&t] { return t; });
    for (int r = 1; r <= records; ++r) {
      // Moves the clock the lambda reads: with 20000 records over 2 seconds, record 10000 comes at
      // 1.0.
      t = seconds * r / records;
      progress.Update(r / 100, r, records);
    }
  }
  std::fclose(out);
  std::string text(buf, size);
  std::free(buf);
  return text;
}

size_t Count(const std::string& text, char c) {
  size_t n = 0;
  for (char x : text)
    n += x == c;
  return n;
}

TEST(Progress, TerminalRedrawsAtMostTenTimesASecond) {
  const std::string text = RunUpdates(true, 20000, 2.0);
  // Twenty intervals in two seconds, and the final state.
  EXPECT_LE(Count(text, '\r'), 21u);
  // Without a lower bound, a display that hardly redraws would pass too.
  EXPECT_GE(Count(text, '\r'), 19u);
  EXPECT_EQ(Count(text, '\n'), 1u);
  EXPECT_NE(text.find("20000/20000 records, 200 pages"), std::string::npos) << text;
}

TEST(Progress, ElsewhereALineEveryFiveSeconds) {
  const std::string text = RunUpdates(false, 20000, 21.0);
  // Lines are due at 5, 10, 15 and 20 seconds; the end at 21 adds none.
  EXPECT_EQ(Count(text, '\n'), 4u) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.rfind("kivqr: ", 0), 0u);
  EXPECT_EQ(RunUpdates(false, 20000, 4.0), "");
}

TEST(Progress, LinesTellPagesRecordsAndTheTimeLeft) {
  struct Case {
    int pages, records, total;
    double elapsed;
    bool bar;
    const char* line;
  };
  // The time left scales the time spent: 100 records in 10 seconds leave 300 records, or 30
  // seconds.
  const Case cases[] = {
      {3, 100, 400, 10, false, "100/400 records, 3 pages, 0:30 left"},
      {1, 1, 7200, 1, false, "1/7200 records, 1 page, 1:59:59 left"},
      {3, 200, 400, 10, true,
       "[###############...............] 200/400 records, 3 pages, 0:10 left"},
      {5, 400, 400, 10, false, "400/400 records, 5 pages"},
      {2, 10, 400, 0.1, false, "10/400 records, 2 pages"},  // too early to estimate
      {2, 10, -1, 3, true, "10 records, 2 pages"},          // the count is unknown
  };
  for (const Case& c : cases)
    EXPECT_EQ(TProgress::Line(c.pages, c.records, c.total, c.elapsed, c.bar), c.line);
}

TEST(Progress, DisabledWritesNothing) {
  char* buf = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buf, &size);
  {
    TProgress progress(false, true, out, [] { return 100.0; });
    progress.Update(1, 1, 1);
  }
  std::fclose(out);
  EXPECT_EQ(size, 0u);
  std::free(buf);
}

}  // namespace
}  // namespace kivqr
