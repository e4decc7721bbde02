/*
 * Reports the progress of a run as a bar redrawn on a terminal or as separate lines in a log.
 * Update keeps the newest counts and draws when the interval has passed. The destructor draws a
 * terminal's last pending state.
 */
#include "app/Progress.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kivqr {

namespace {

// Both intervals are in seconds, the unit of the clock function.
constexpr double kTerminalInterval = 0.1;
constexpr double kLogInterval = 5.0;

// A steady clock does not jump when the system time is set, so intervals cannot turn negative.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Duration(double seconds) {
  // Rounds before splitting: 59.6 gives "1:00", and 3725 gives "1:02:05".
  const long s = std::lround(seconds);
  char buf[32];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  }
  return buf;
}

}  // namespace

TProgress::TProgress(bool enabled, bool terminal, std::FILE* out, std::function<double()> now)
    : enabled_(enabled),
      terminal_(terminal),
      out_(out),
      now_(now ? std::move(now) : SteadySeconds) {
  if (enabled_) start_ = now_();
}

TProgress::~TProgress() {
  if (!enabled_) return;
  // The final state on a terminal, so that the bar ends where the run ended.
  if (terminal_ && pending_) Draw();
  if (terminal_ && drawn_) std::fputs("\n", out_);
}

// The time left assumes an even rate: 25 of 100 records in 10 seconds gives 10 * 75 / 25, or "0:30
// left".
std::string TProgress::Line(int pages, int records, int total, double elapsed, bool bar) {
  std::string line;
  const std::string page_text = std::to_string(pages) + (pages == 1 ? " page" : " pages");
  if (total > 0) {
    if (bar) {
      constexpr int kWidth = 30;
      // Multiplied as long long to avoid overflow: 5 of 8 records fill 18 of the 30 places.
      const int filled = static_cast<int>(static_cast<long long>(records) * kWidth / total);
      std::string b(std::min(filled, kWidth), '#');
      b.resize(kWidth, '.');
      line = "[" + b + "] ";
    }
    line += std::to_string(records) + "/" + std::to_string(total) + " records, " + page_text;
    // The rate so far, once it means something.
    if (records > 0 && records < total && elapsed >= 0.5)
      line += ", " + Duration(elapsed * (total - records) / records) + " left";
  } else {
    line = std::to_string(records) + " records, " + page_text;
  }
  return line;
}

void TProgress::Update(int pages, int records, int total) {
  if (!enabled_) return;
  pages_ = pages;
  records_ = records;
  total_ = total;
  pending_ = true;
  const double t = now_();
  const double interval = terminal_ ? kTerminalInterval : kLogInterval;
  // While last_ is negative, a terminal draws at once and a log waits a full interval from start_.
  const double since = last_ < 0 ? (terminal_ ? interval : t - start_) : t - last_;
  if (since < interval) return;
  last_ = t;
  Draw();
}

void TProgress::Draw() {
  pending_ = false;
  const std::string line = Line(pages_, records_, total_, now_() - start_, terminal_);
  if (terminal_) {
    // Clears what a longer line before left behind.
    std::fprintf(out_, "\r%s\x1b[K", line.c_str());
    drawn_ = true;
  } else {
    std::fprintf(out_, "kivqr: %s\n", line.c_str());
  }
  std::fflush(out_);
}

}  // namespace kivqr
