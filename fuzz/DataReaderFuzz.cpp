// libFuzzer target: the data readers. The first byte picks one:
//   CSV     the rest is a CSV file, read with column type inference (and, from the second
//           byte, a delimiter and declared field types), then every value of every record;
//   SQLite  the rest builds a small table of random declared column types holding values of
//           random storage classes, read through TSQLiteQuery with its type mapping.
// Reading must give values or raise one of the platform's exceptions.

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Exception.h"
#include "engine/components/Strings.h"
#include "engine/data/CsvDataSet.h"
#include "engine/data/Field.h"
#include "engine/data/SQLiteQuery.h"

namespace {

// A cursor over the fuzzer's input, which it does not own. Single bytes read past the end are 0,
// so short inputs still decode to something definite and the same input gives the same run.
class TBytes {
 public:
  TBytes(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool Empty() const { return p_ == end_; }
  uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }
  // The first byte becomes the most significant. If only the byte 01 is left, the result is
  // 0x0100000000000000, the missing bytes counting as 0.
  uint64_t Wide() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v = v << 8 | Byte();
    return v;
  }
  std::string Bytes(size_t most) {
    const size_t n = std::min<size_t>(Byte() % (most + 1), static_cast<size_t>(end_ - p_));
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  // Uses up the input, so anything else to be decoded has to be read before this call.
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(p_), static_cast<size_t>(end_ - p_));
    p_ = end_;
    return s;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// One file per process, rewritten for each input.
const std::string& ScratchPath(const char* suffix) {
  static std::string csv, db;
  std::string& path = suffix[0] == 'c' ? csv : db;
  if (path.empty()) {
    char name[] = "/tmp/kiv-datafuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    unlink(name);
    path = std::string(name) + "." + suffix;
  }
  return path;
}

// Every way a report reads a value.
void ReadAll(kiv::TDataSet& ds) {
  int records = 0;
  // The limit of 2000 records bounds the time one input can take.
  for (ds.First(); !ds.Eof() && records < 2000; ds.Next(), ++records) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
      kiv::TField* f = ds.Fields()[i];
      // Each read has its own guard, so a value that cannot become an integer is still tried as a
      // float, a date and so on. Exceptions of other types pass through and end the run as a
      // finding.
      const auto attempt = [](auto&& read) {
        try {
          read();
        } catch (const kiv::Exception&) {
        }
      };
      attempt([&] { (void)f->DisplayText(); });
      attempt([&] { (void)f->AsString(); });
      attempt([&] { (void)f->AsInteger(); });
      attempt([&] { (void)f->AsLargeInt(); });
      attempt([&] { (void)f->AsFloat(); });
      attempt([&] { (void)f->AsCurrency(); });
      attempt([&] { (void)f->AsDateTime(); });
      attempt([&] { (void)f->AsBoolean(); });
    }
  }
}

// Declared types for the columns, picked by a byte modulo the length of the table, so entries can
// be added freely. Adding one shifts what existing inputs decode to.
constexpr const char* kTypeNames[] = {"INTEGER",
                                      "INT",
                                      "BIGINT",
                                      "SMALLINT",
                                      "TINYINT",
                                      "REAL",
                                      "FLOAT",
                                      "DOUBLE",
                                      "NUMERIC",
                                      "DECIMAL(10,2)",
                                      "TEXT",
                                      "VARCHAR(20)",
                                      "CHAR(3)",
                                      "NVARCHAR(300)",
                                      "CLOB",
                                      "DATE",
                                      "DATETIME",
                                      "TIME",
                                      "TIMESTAMP",
                                      "BOOLEAN",
                                      "BOOL",
                                      "BLOB",
                                      "MEMO",
                                      "CURRENCY",
                                      "MONEY",
                                      "",
                                      "GRAPHIC",
                                      "VARCHAR(-5)",
                                      "VARCHAR(99999999999)"};

void FuzzCsv(TBytes& in) {
  // Bit 0 asks for declared field types, bit 1 for a delimiter that bit 2 chooses, and bit 3
  // changes the quote character. For example 3 reads types and sets a tab, while 6 reads no types
  // and sets a semicolon.
  const uint8_t options = in.Byte();
  const std::string& path = ScratchPath("csv");
  // Must come before Rest, which takes all remaining bytes as the file's text.
  const std::string types = options & 1 ? in.Bytes(64) : std::string();
  const std::string text = in.Rest();
  // Truncates what the previous input left; binary mode writes the bytes unchanged.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(text.data(), 1, text.size(), f);
  // Closing flushes the buffered text, so the data set finds the whole file when it opens it.
  std::fclose(f);
  kiv::TCsvDataSet ds(nullptr);
  try {
    ds.SetFileName(kiv::FromUtf8(path));
    if (options & 2) ds.SetDelimiter(options & 4 ? U";" : U"\t");
    if (options & 8) ds.SetQuoteChar(U"");
    if (!types.empty()) ds.GetFieldTypes()->SetText(kiv::FromUtf8(types));
    ds.Open();
    ReadAll(ds);
  } catch (const kiv::Exception&) {
  }
}

// Binds one parameter, counted from 1 as SQLite does. The storage class is chosen without regard
// to the column's declared type, so the reader meets values that do not match their column.
void Bind(sqlite3_stmt* st, int index, TBytes& in) {
  switch (in.Byte() % 7) {
    case 0:
      sqlite3_bind_null(st, index);
      break;
    case 1:
      sqlite3_bind_int64(st, index, static_cast<int64_t>(in.Wide()));
      break;
    case 2:
      // The signed cast keeps the value between -128 and 127; the byte 0xFE gives -2.
      sqlite3_bind_int64(st, index, static_cast<int8_t>(in.Byte()));
      break;
    case 3: {
      double d;
      const uint64_t bits = in.Wide();
      // Copying the bits lets every double pattern occur, including infinities, denormals and NaN,
      // which SQLite turns into NULL.
      std::memcpy(&d, &bits, sizeof d);
      sqlite3_bind_double(st, index, d);
      break;
    }
    case 4: {
      static const char* const kTexts[] = {"2020-02-29",
                                           "2020-13-45",
                                           "99999-01-01",
                                           "12:30:00",
                                           "2001-01-01 25:61:61",
                                           "true",
                                           "abc",
                                           "1e400",
                                           "-0",
                                           "0x10",
                                           "  42 ",
                                           "2019-06-01T08:00"};
      // The 12 must equal the number of texts above. The literals live as long as the process, so
      // SQLite may use them without copying.
      sqlite3_bind_text(st, index, kTexts[in.Byte() % 12], -1, SQLITE_STATIC);
      break;
    }
    case 5: {
      const std::string s = in.Bytes(40);
      // SQLite has to make its own copy, since s is gone when this case ends. The explicit length
      // lets the text contain zero bytes, and the bytes need not be valid UTF-8.
      sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      const std::string s = in.Bytes(40);
      sqlite3_bind_blob(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

void FuzzSqlite(TBytes& in) {
  const std::string& path = ScratchPath("db");
  // Removes the database of the previous input; otherwise table t would already exist and CREATE
  // TABLE would fail.
  unlink(path.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  // Gives 1 to 5 columns. The bytes 1, 0, 10 make two columns: "CREATE TABLE t (c0 INTEGER, c1
  // TEXT)" with "INSERT INTO t VALUES (?, ?)".
  const int columns = 1 + in.Byte() % 5;
  std::string create = "CREATE TABLE t (";
  std::string insert = "INSERT INTO t VALUES (";
  for (int c = 0; c < columns; ++c) {
    create += (c ? ", c" : "c") + std::to_string(c) + " " +
              kTypeNames[in.Byte() % (sizeof kTypeNames / sizeof *kTypeNames)];
    insert += c ? ", ?" : "?";
  }
  create += ")";
  insert += ")";
  bool ok = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr) == SQLITE_OK;
  // At most 16 rows, fewer when the input runs out. A row begun with too few bytes is completed
  // with NULLs, because a missing byte reads as 0 and selects that case in Bind.
  for (int row = 0; ok && row < 16 && !in.Empty(); ++row) {
    for (int c = 1; c <= columns; ++c)
      Bind(st, c, in);
    sqlite3_step(st);
    // Makes the statement ready for the next row. Old bindings survive a reset, but Bind sets
    // every parameter again.
    sqlite3_reset(st);
  }
  // Has to precede sqlite3_close, which refuses to close a connection with open statements. A null
  // statement, left when preparing failed, is accepted.
  sqlite3_finalize(st);
  sqlite3_close(db);
  // Tested only after the cleanup, so a rejected table leaks neither statement nor connection.
  if (!ok) return;
  kiv::TSQLiteQuery q(nullptr);
  try {
    // The query opens the file itself, after the writing connection has been closed.
    q.SetDatabaseName(kiv::FromUtf8(path));
    q.GetSQL()->SetText(U"SELECT * FROM t");
    q.Open();
    ReadAll(q);
    (void)q.RecordCount();
  } catch (const kiv::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBytes in(data, size);
  // An even first byte selects CSV and an odd one SQLite; the chosen reader goes on decoding from
  // the second byte.
  if (in.Byte() % 2 == 0)
    FuzzCsv(in);
  else
    FuzzSqlite(in);
  return 0;
}
