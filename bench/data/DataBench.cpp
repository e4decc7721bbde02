// Iterates a 5-column SQLite table (int, text, text, real, date) through TSQLiteQuery, reading
// every field's DisplayText, and through a bare sqlite3_step loop reading the same columns with
// sqlite3_column_text; prints both times, the ratio and the peak memory of the query pass.
//
// Usage: data_bench [rows] (default 1000000). The database is made in a temporary folder.

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/data/Field.h"
#include "engine/data/SQLiteQuery.h"

namespace {

using Clock = std::chrono::steady_clock;

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err != nullptr ? err : "error";
    sqlite3_free(err);
    throw std::runtime_error(msg);
  }
}

void MakeDatabase(const std::string& path, long rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create db");
  Exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
  Exec(db, "CREATE TABLE t(id INTEGER, name TEXT, city TEXT, amount REAL, day DATE)");
  const std::string fill =
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
      std::to_string(rows) +
      ") INSERT INTO t SELECT x, 'Customer ' || x, "
      "CASE x % 4 WHEN 0 THEN 'Amsterdam' WHEN 1 THEN 'Berlin' WHEN 2 THEN 'Chicago' ELSE "
      "'Dublin' END, (x % 100000) / 7.0, date('2000-01-01', '+' || (x % 9000) || ' days') FROM c";
  Exec(db, fill.c_str());
  sqlite3_close(db);
}

const char* kSql = "SELECT id, name, city, amount, day FROM t";

// The bare loop: what SQLite alone costs to hand over the same values as text.
size_t RawPass(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kSql, -1, &stmt, nullptr);
  size_t chars = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < 5; ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      if (text != nullptr) chars += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return chars;
}

// The query, each field's DisplayText into a buffer kept across calls.
size_t QueryPass(const std::string& path, bool reuse_buffer) {
  auto q = kiv::MakeOwned<kiv::TSQLiteQuery>();
  q->SetDatabaseName(kiv::FromUtf8(path));
  q->GetSQL()->SetText(kiv::FromUtf8(kSql));
  q->Open();
  kiv::TField* fields[5];
  for (int c = 0; c < 5; ++c)
    fields[c] = q->Fields()[c];
  size_t chars = 0;
  kiv::String text;
  for (q->First(); !q->Eof(); q->Next()) {
    for (kiv::TField* f : fields) {
      if (reuse_buffer) {
        f->GetDisplayText(text);
        chars += text.size();
      } else {
        chars += f->DisplayText().size();
      }
    }
  }
  return chars;
}

// CPU time of this thread: steadier than the wall clock on a machine that is busy with other
// work (the wall time is printed too).
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct TTimes {
  double cpu = 1e9;
  double wall = 1e9;
};

void Time(TTimes& best, const std::function<void()>& f) {
  const auto w0 = Clock::now();
  const double c0 = CpuSeconds();
  f();
  best.cpu = std::min(best.cpu, CpuSeconds() - c0);
  best.wall = std::min(best.wall, std::chrono::duration<double>(Clock::now() - w0).count());
}

double Seconds(const std::function<void()>& f) {
  TTimes t;
  Time(t, f);
  return t.wall;
}

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  }
  return -1;
}

void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::string dir = (std::filesystem::temp_directory_path() / "kiv_data_bench_XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  const std::string path = dir + "/bench.db";
  int rc = 0;
  try {
    std::printf("rows: %ld (int, text, text, real, date)\n", rows);
    std::printf("making the database ... %.2f s\n", Seconds([&] { MakeDatabase(path, rows); }));
    size_t raw_chars = 0, query_chars = 0, alloc_chars = 0;
    TTimes raw, query, alloc;
    long peak_kb = 0;
    // Three rounds each, alternating, the best of each counted: the first warms the page cache.
    for (int round = 0; round < 3; ++round) {
      Time(raw, [&] { raw_chars = RawPass(path); });
      const long before = StatusKb("VmRSS:");
      ResetPeak();
      Time(query, [&] { query_chars = QueryPass(path, true); });
      peak_kb = std::max(peak_kb, StatusKb("VmHWM:") - before);
      Time(alloc, [&] { alloc_chars = QueryPass(path, false); });
    }
    std::printf("                                        cpu ms    wall ms\n");
    std::printf("sqlite3_step + sqlite3_column_text:   %8.1f   %8.1f  (%zu chars)\n", raw.cpu * 1e3,
                raw.wall * 1e3, raw_chars);
    std::printf("TSQLiteQuery, GetDisplayText(buffer): %8.1f   %8.1f  (%zu chars)\n",
                query.cpu * 1e3, query.wall * 1e3, query_chars);
    std::printf("TSQLiteQuery, DisplayText():          %8.1f   %8.1f  (%zu chars)\n",
                alloc.cpu * 1e3, alloc.wall * 1e3, alloc_chars);
    std::printf("ratio (cpu): buffer %.2f, DisplayText %.2f   target: <= 2\n", query.cpu / raw.cpu,
                alloc.cpu / raw.cpu);
    std::printf("peak memory above the start of the query pass: %.1f MiB\n", peak_kb / 1024.0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "data_bench: %s\n", e.what());
    rc = 1;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
