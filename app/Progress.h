#pragma once
// What `render --progress` shows on standard error: on a terminal one line redrawn in place at
// most ten times a second, elsewhere (a log, a pipe) a line every five seconds; each with the
// pages and records so far and, when the record count is known, an estimate of the time left.

#include <cstdio>
#include <functional>
#include <string>

namespace kivqr {

class TProgress {
 public:
  /// now: seconds on a steady clock; empty: the system's.
  TProgress(bool enabled, bool terminal, std::FILE* out = stderr, std::function<double()> now = {});
  ~TProgress();
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  /// Told after each page and record; draws when the interval has passed.
  void Update(int pages, int records, int total);
  /// The text of one state: "[#####.....] 1200/20000 records, 35 pages, 0:12 left".
  static std::string Line(int pages, int records, int total, double elapsed, bool bar);

 private:
  void Draw();

  bool enabled_, terminal_;
  std::FILE* out_;
  std::function<double()> now_;
  double start_ = 0, last_ = -1;
  int pages_ = 0, records_ = 0, total_ = -1;
  bool pending_ = false, drawn_ = false;
};

}  // namespace kivqr
