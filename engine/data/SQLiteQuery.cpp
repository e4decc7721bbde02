/*
 * Runs one reading SQL statement against an SQLite file and serves its rows by number, although
 * SQLite itself only steps forward. OpenCursor opens the connection, prepares the statement, binds
 * the parameters and hands a TCursor to cursor_, which must be set before rows, counts or field
 * definitions are asked for. InternalGetRecord then goes through TCursor::Get, which steps the
 * statement, packs rows into blocks and decodes the wanted one, running the statement again when
 * the row lies behind it and is no longer cached. A change in the master ends in InternalRequery,
 * which rebinds and restarts the same statement.
 */
#include "engine/data/SQLiteQuery.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/data/Field.h"
#include "engine/format/DateTimeFormat.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TSQLiteQuery, TDataSet)

namespace {

// Row r lives in block r / 256 at position r % 256: row 600 is entry 88 of block 2, which starts
// at row 512.
constexpr int64_t kBlockRows = 256;

// Rows of one block, each row its columns one after another: a kind byte, then 8 bytes for
// numbers or a 4-byte length and the bytes for text and blobs.
struct TBlock {
  int64_t first = 0;
  // offsets[i] is where row first + i begins in bytes. Its size is also the number of rows stored
  // so far, so a block can be partly filled.
  std::vector<size_t> offsets;
  std::string bytes;
  // Counts capacity rather than size, since reserved memory is what the cache limit has to hold
  // down.
  size_t Footprint() const {
    return sizeof(TBlock) + bytes.capacity() + offsets.capacity() * sizeof(size_t);
  }
};

struct TDeclName {
  const char* name;
  TFieldType type;
};

// Names first, exactly; then SQLite's own affinity rules for names it does not list.
constexpr TDeclName kDeclNames[] = {
    {"INTEGER", ftInteger},
    {"INT", ftInteger},
    {"INT4", ftInteger},
    {"MEDIUMINT", ftInteger},
    {"SMALLINT", ftSmallint},
    {"INT2", ftSmallint},
    {"TINYINT", ftSmallint},
    {"BIGINT", ftLargeint},
    {"INT8", ftLargeint},
    {"LARGEINT", ftLargeint},
    {"UNSIGNED BIG INT", ftLargeint},
    {"REAL", ftFloat},
    {"FLOAT", ftFloat},
    {"DOUBLE", ftFloat},
    {"DOUBLE PRECISION", ftFloat},
    {"NUMERIC", ftFloat},
    {"DECIMAL", ftFloat},
    {"CURRENCY", ftCurrency},
    {"MONEY", ftCurrency},
    {"BOOLEAN", ftBoolean},
    {"BOOL", ftBoolean},
    {"DATE", ftDate},
    {"TIME", ftTime},
    {"DATETIME", ftDateTime},
    {"TIMESTAMP", ftDateTime},
    {"TEXT", ftString},
    {"VARCHAR", ftString},
    {"CHAR", ftString},
    {"CHARACTER", ftString},
    {"VARYING CHARACTER", ftString},
    {"STRING", ftString},
    {"NCHAR", ftWideString},
    {"NVARCHAR", ftWideString},
    {"NATIVE CHARACTER", ftWideString},
    {"MEMO", ftMemo},
    {"CLOB", ftMemo},
    {"BLOB", ftBlob},
    {"BINARY", ftBlob},
    {"VARBINARY", ftBlob},
    {"GRAPHIC", ftGraphic},
    {"IMAGE", ftGraphic},
    {"PICTURE", ftGraphic},
};

std::string Trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
    ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
    --b;
  return std::string(s.substr(a, b - a));
}

// The field type of a declared column type, and the length of "VARCHAR(n)". ftUnknown when the
// name says nothing (the first row's value decides then).
TFieldType MapDeclType(std::string_view decl, int& size) {
  size = 0;
  // "varchar(30)" gives size 30 and is looked up as VARCHAR; "decimal(10,2)" stops at the comma
  // with size 10, which ReadFieldDefs uses for string types alone.
  std::string u = UpperAscii(Trimmed(decl));
  const size_t paren = u.find('(');
  if (paren != std::string::npos) {
    int64_t n = 0;
    size_t i = paren + 1;
    while (i < u.size() && u[i] == ' ')
      ++i;
    bool digits = false;
    for (; i < u.size() && std::isdigit(static_cast<unsigned char>(u[i])); ++i) {
      digits = true;
      // Digits stop counting once n has nine places, so n ends at 999999999 at most and a long run
      // of digits cannot overflow.
      if (n < 100000000) n = n * 10 + (u[i] - '0');
    }
    if (digits && n > 0) size = static_cast<int>(std::min<int64_t>(n, INT_MAX));
    u = Trimmed(std::string_view(u).substr(0, paren));
  }
  // Collapse runs of blanks ("DOUBLE   PRECISION").
  std::string name;
  for (char c : u) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!name.empty() && name.back() != ' ') name.push_back(' ');
    } else {
      name.push_back(c);
    }
  }
  for (const TDeclName& d : kDeclNames) {
    if (name == d.name) return d.type;
  }
  // The order matters: a name holding both INT and CHAR becomes an integer, as in SQLite. Unlike
  // SQLite, a name that matches nothing gives ftUnknown rather than a numeric type.
  if (name.find("INT") != std::string::npos) return ftInteger;
  if (name.find("CHAR") != std::string::npos || name.find("CLOB") != std::string::npos ||
      name.find("TEXT") != std::string::npos)
    return ftString;
  if (name.find("BLOB") != std::string::npos) return ftBlob;
  if (name.find("REAL") != std::string::npos || name.find("FLOA") != std::string::npos ||
      name.find("DOUB") != std::string::npos)
    return ftFloat;
  return ftUnknown;
}

// Pragmas whose argument names what to describe rather than a new setting.
constexpr const char* kDescribingPragmas[] = {"table_info",  "table_xinfo", "index_info",
                                              "index_xinfo", "index_list",  "foreign_key_list"};

// Only reading: no writes, no ATTACH (which could create files), no transaction control (the
// query holds its own read transaction), and pragmas only to ask, never to set.
int Authorize(void*, int action, const char* arg1, const char* arg2, const char*, const char*) {
  // SQLite calls this while it compiles a statement, and a denial makes the prepare fail. Actions
  // not listed fall to the default, so another kind of action needs its own case to pass.
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_PRAGMA:
      if (arg2 == nullptr) return SQLITE_OK;
      for (const char* p : kDescribingPragmas) {
        if (arg1 != nullptr && SameText(std::string_view(arg1), std::string_view(p)))
          return SQLITE_OK;
      }
      return SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}

template <class T>
void PutRaw(std::string& out, const T& v) {
  char buf[sizeof(T)];
  std::memcpy(buf, &v, sizeof(T));
  out.append(buf, sizeof(T));
}

// Goes through memcpy because values follow a one-byte kind and so may be unaligned, and moves p
// past the value for the next read.
template <class T>
T GetRaw(const char*& p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  p += sizeof(T);
  return v;
}

bool FitsInt32(int64_t v) {
  return v >= INT32_MIN && v <= INT32_MAX;
}

// Master values as parameters: dates as the ISO text SQLite keeps them in.
TStoredValue ParamValue(const TFieldValue& v) {
  // Text and blobs are copied, since the master's value may be a view into its own row cache,
  // which can change at its next fetch.
  switch (v.Kind) {
    case TValueKind::Null:
      return TStoredValue::Null();
    case TValueKind::Integer:
    case TValueKind::Boolean:
      return TStoredValue::Integer(v.Int);
    case TValueKind::Float:
      return TStoredValue::Float64(v.Float);
    case TValueKind::Text:
      return TStoredValue::Text(std::string(v.Bytes));
    case TValueKind::Blob:
      return TStoredValue::Blob(std::string(v.Bytes));
    case TValueKind::DateTime: {
      // The fraction of the number is the time of day: a value ending in .5 is written with
      // 12:00:00, one without a fraction as the date alone.
      const bool has_time = v.Float != std::trunc(v.Float);
      if (!has_time) return TStoredValue::Text(DateToIso(v.Float));
      return TStoredValue::Text(
          ToUtf8(FormatDateTime(U"yyyy-mm-dd hh:nn:ss", v.Float, DefaultFormatSettings())));
    }
  }
  return TStoredValue::Null();
}

}  // namespace

// The open statement and its row cache.
struct TSQLiteQuery::TCursor {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  int columns = 0;
  std::vector<std::string> param_names;  // as written: ":CustNo"
  // Entry i goes with param_names[i] and is bound to parameter i + 1, as SQLite counts from 1.
  // Kept so that Restart can bind the same values again.
  std::vector<TStoredValue> bound;
  std::map<int64_t, TBlock> blocks;  // by block number
  std::vector<TBlock> spare;
  // Sum of Footprint over blocks, without the spare ones. Each insert, growth and removal has to
  // adjust it, or Evict works from a wrong total.
  size_t cached = 0;
  int64_t next_row = 0;  // the row the next sqlite3_step gives
  int64_t total = -1;    // the number of rows once known
  // Totals over the rows packed since opening, kept across DropCache; their quotient estimates the
  // row size for new buffers and for the window in Get.
  uint64_t stored_rows = 0;
  uint64_t stored_bytes = 0;
  TBlock* hot = nullptr;  // the block last read or filled; map nodes do not move

  TCursor() = default;
  TCursor(const TCursor&) = delete;
  TCursor& operator=(const TCursor&) = delete;
  ~TCursor() {
    // The statement goes first, as it belongs to the connection. The null checks cover an
    // OpenCursor that failed halfway.
    if (stmt != nullptr) sqlite3_finalize(stmt);
    // Closing ends the read transaction.
    if (db != nullptr) sqlite3_close_v2(db);
  }

  [[noreturn]] void Fail(const TComponent* owner) const {
    DatabaseError(db != nullptr ? sqlite3_errmsg(db) : "out of memory", owner);
  }

  // Binds by position for the statement itself or a plain copy of it, and by name for the wrapped
  // count. A name absent from s gives index 0 and is passed over.
  void BindAll(sqlite3_stmt* s, bool by_name, const TComponent* owner) {
    for (size_t i = 0; i < bound.size(); ++i) {
      const int idx = by_name ? sqlite3_bind_parameter_index(s, param_names[i].c_str())
                              : static_cast<int>(i + 1);
      if (idx <= 0) continue;
      const TStoredValue& v = bound[i];
      int rc = SQLITE_OK;
      switch (v.Kind) {
        case TValueKind::Null:
          rc = sqlite3_bind_null(s, idx);
          break;
        case TValueKind::Integer:
        case TValueKind::Boolean:
          rc = sqlite3_bind_int64(s, idx, v.Int);
          break;
        case TValueKind::Float:
        case TValueKind::DateTime:
          rc = sqlite3_bind_double(s, idx, v.Float);
          break;
        case TValueKind::Text:
          rc = sqlite3_bind_text64(s, idx, v.Bytes.data(), v.Bytes.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
          break;
        case TValueKind::Blob:
          rc = sqlite3_bind_blob64(s, idx, v.Bytes.data(), v.Bytes.size(), SQLITE_TRANSIENT);
          break;
      }
      if (rc != SQLITE_OK) Fail(owner);
    }
  }

  // Back to the first row with the bound values; cached blocks stay valid (same snapshot).
  void Restart(const TComponent* owner) {
    // A statement in the middle of its rows refuses new bindings until it is reset, and the reset
    // alone would keep the old ones.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    BindAll(stmt, false, owner);
    next_row = 0;
  }

  // hot saves the map search while reading stays within one block. A block that is not held gives
  // nullptr and leaves hot as it was.
  TBlock* FindBlock(int64_t number) {
    if (hot != nullptr && hot->first == number * kBlockRows) return hot;
    auto it = blocks.find(number);
    if (it == blocks.end()) return nullptr;
    hot = &it->second;
    return hot;
  }

  void DropCache() {
    hot = nullptr;
    for (auto& [n, b] : blocks) {
      if (spare.size() < 2) spare.push_back(std::move(b));
    }
    blocks.clear();
    cached = 0;
    // The count may change with the parameter values; Get, which drops the cache without changing
    // them, puts it back.
    total = -1;
  }

  bool Cached(int64_t row) {
    const TBlock* blk = FindBlock(row / kBlockRows);
    return blk != nullptr && row - blk->first < static_cast<int64_t>(blk->offsets.size());
  }

  // Packs the statement's current row. Step calls it before raising next_row, so next_row is still
  // the number of this row.
  void StoreRow() {
    const int64_t b = next_row / kBlockRows;
    TBlock* found = FindBlock(b);
    if (found == nullptr) {
      TBlock blk;
      if (!spare.empty()) {
        blk = std::move(spare.back());
        spare.pop_back();
        blk.bytes.clear();
        blk.offsets.clear();
      }
      blk.first = b * kBlockRows;
      // With no row stored yet, a guess of 64 bytes reserves 16384 for the block; later the
      // average row size decides, up to 1 MiB. Longer rows simply make the string grow.
      const uint64_t avg = stored_rows > 0 ? stored_bytes / stored_rows : 64;
      blk.bytes.reserve(static_cast<size_t>(std::min<uint64_t>(avg * kBlockRows, 1u << 20)));
      blk.offsets.reserve(kBlockRows);
      auto it = blocks.emplace(b, std::move(blk)).first;
      cached += it->second.Footprint();
      found = hot = &it->second;
    }
    TBlock& blk = *found;
    // Rows are appended strictly in order, because offsets are looked up by position.
    const int64_t have = blk.first + static_cast<int64_t>(blk.offsets.size());
    if (next_row != have) return;  // cached by an earlier pass
    const size_t before = blk.Footprint();
    const size_t start = blk.bytes.size();
    blk.offsets.push_back(start);
    std::string& out = blk.bytes;
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
          out.push_back(static_cast<char>(TValueKind::Integer));
          PutRaw<int64_t>(out, sqlite3_column_int64(stmt, c));
          break;
        case SQLITE_FLOAT:
          out.push_back(static_cast<char>(TValueKind::Float));
          PutRaw<double>(out, sqlite3_column_double(stmt, c));
          break;
        case SQLITE_TEXT: {
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          // The length is asked after sqlite3_column_text, which may convert the value to UTF-8,
          // so that it counts the bytes p points to.
          const auto n = static_cast<uint32_t>(sqlite3_column_bytes(stmt, c));
          out.push_back(static_cast<char>(TValueKind::Text));
          PutRaw<uint32_t>(out, n);
          if (n > 0) out.append(p, n);
          break;
        }
        case SQLITE_BLOB: {
          const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
          const auto n = static_cast<uint32_t>(sqlite3_column_bytes(stmt, c));
          out.push_back(static_cast<char>(TValueKind::Blob));
          PutRaw<uint32_t>(out, n);
          if (n > 0) out.append(p, n);
          break;
        }
        default:
          out.push_back(static_cast<char>(TValueKind::Null));
          break;
      }
    }
    ++stored_rows;
    stored_bytes += out.size() - start;
    cached += blk.Footprint() - before;
  }

  // One sqlite3_step; false at the end.
  bool Step(bool store, const TComponent* owner) {
    // Stepping again after SQLITE_DONE would start the statement over, which Get avoids by
    // checking total first. A failure leaves through Fail, which does not return, so false means
    // the end and nothing else.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      if (store) StoreRow();
      ++next_row;
      return true;
    }
    if (rc == SQLITE_DONE) {
      total = next_row;
      return false;
    }
    Fail(owner);
  }

  // Drops the blocks farthest from `keep` until the cache fits; `keep` and the block being
  // filled stay.
  void Evict(int64_t keep, size_t limit) {
    // next_row is one past the last row stepped, hence the minus one: at next_row 512 the block
    // being filled is 1.
    const int64_t filling = next_row > 0 ? (next_row - 1) / kBlockRows : 0;
    while (cached > limit && blocks.size() > 1) {
      // The map is ordered, so the block farthest from keep is at one of its two ends. With keep 5
      // and ends 1 and 9 the distances tie at 4 and the lower block goes.
      auto lo = blocks.begin();
      auto hi = std::prev(blocks.end());
      auto protected_block = [&](int64_t n) { return n == keep || n == filling; };
      auto victim = blocks.end();
      const bool lo_ok = !protected_block(lo->first);
      const bool hi_ok = !protected_block(hi->first);
      if (lo_ok && hi_ok) {
        victim = keep - lo->first >= hi->first - keep ? lo : hi;
      } else if (lo_ok) {
        victim = lo;
      } else if (hi_ok) {
        victim = hi;
      } else {
        break;
      }
      // The footprint is subtracted while the block still owns its buffers; after the move it
      // would come out wrong.
      cached -= victim->second.Footprint();
      if (hot == &victim->second) hot = nullptr;
      if (spare.size() < 2) spare.push_back(std::move(victim->second));
      blocks.erase(victim);
    }
  }

  // The row must be cached, as the result of FindBlock is used directly. Text and blob values are
  // views into the block, valid until a later fetch adds to it or evicts it.
  void Decode(int64_t row, std::vector<TFieldValue>& out) {
    const TBlock& blk = *FindBlock(row / kBlockRows);
    const char* p = blk.bytes.data() + blk.offsets[static_cast<size_t>(row - blk.first)];
    for (int c = 0; c < columns && c < static_cast<int>(out.size()); ++c) {
      TFieldValue& v = out[static_cast<size_t>(c)];
      v.Kind = static_cast<TValueKind>(*p++);
      switch (v.Kind) {
        case TValueKind::Integer:
          v.Int = GetRaw<int64_t>(p);
          break;
        case TValueKind::Float:
          v.Float = GetRaw<double>(p);
          break;
        case TValueKind::Text:
        case TValueKind::Blob: {
          const auto n = GetRaw<uint32_t>(p);
          v.Bytes = std::string_view(p, n);
          p += n;
          break;
        }
        default:
          break;
      }
    }
  }

  // Three ways lead to a row: decode it from the cache, step forward to it while storing the rows
  // passed, or run the statement again when it lies behind. False means that index is past the
  // last row.
  bool Get(int64_t index, std::vector<TFieldValue>& out, size_t limit, const TComponent* owner,
           int64_t& executions) {
    if (total >= 0 && index >= total) return false;
    const int64_t b = index / kBlockRows;
    if (!Cached(index)) {
      if (index < next_row) {
        // Behind the statement: run it again and fill as many blocks up to this one as the
        // limit holds, so that walking backwards re-runs once per window, not once per row.
        // The old blocks go: the window needs the room.
        const uint64_t avg = stored_rows > 0 ? stored_bytes / stored_rows : 64;
        // With a limit of 2 MiB and rows averaging 100 bytes, a block costs about 27700 bytes on a
        // 64-bit build, so 75 fit. A request for row 51200, in block 200, then refills from block
        // 126; rows 0 to 32255 are stepped over without being stored.
        const uint64_t per_block = avg * kBlockRows + kBlockRows * sizeof(size_t) + sizeof(TBlock);
        const int64_t fit = std::max<int64_t>(1, static_cast<int64_t>(limit / per_block));
        const int64_t start = std::max<int64_t>(0, b - fit + 1);
        // The bound values are unchanged, so a known row count outlives the DropCache.
        const int64_t known_total = total;
        DropCache();
        total = known_total;
        Restart(owner);
        ++executions;
        while (next_row < start * kBlockRows) {
          // Skipping ends on a block boundary, so the first row stored opens its block at position
          // 0, as StoreRow needs.
          if (!Step(false, owner)) return false;
        }
      }
      while (next_row <= index) {
        if (!Step(true, owner)) return false;
        if (cached > limit) Evict(b, limit);
      }
      if (!Cached(index)) return false;
    }
    Decode(index, out);
    return true;
  }

  int64_t Count(const TComponent* owner) {
    if (total >= 0) return total;
    std::string sql = sqlite3_sql(stmt);
    while (!sql.empty() &&
           (std::isspace(static_cast<unsigned char>(sql.back())) || sql.back() == ';'))
      sql.pop_back();
    // Counting in SQLite reads no column values; a statement that cannot be wrapped (a pragma)
    // is stepped through in a second copy instead. Neither disturbs the cursor.
    sqlite3_stmt* s = nullptr;
    // The line breaks keep a trailing "--" comment in the SQL from swallowing the closing
    // parenthesis.
    const std::string wrapped = "SELECT count(*) FROM (\n" + sql + "\n)";
    if (sqlite3_prepare_v2(db, wrapped.c_str(), -1, &s, nullptr) == SQLITE_OK && s != nullptr) {
      BindAll(s, true, owner);
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        total = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return total;
      }
      // Finalizing after a failed step reports the same error again, so Fail still finds the right
      // message. The plain copy below is for statements that cannot be prepared in wrapped form,
      // not for failures while running.
      sqlite3_finalize(s);
      Fail(owner);
    }
    if (s != nullptr) sqlite3_finalize(s);
    s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK || s == nullptr) {
      if (s != nullptr) sqlite3_finalize(s);
      Fail(owner);
    }
    BindAll(s, false, owner);
    int64_t n = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      ++n;
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) Fail(owner);
    total = n;
    return total;
  }
};

TSQLiteQuery::TSQLiteQuery(TComponent* AOwner)
    : TDataSet(AOwner),
      sql_(std::make_unique<TStringList>()),
      master_link_(std::make_unique<TMasterDataLink>([this] { MasterChanged(); })) {
  sql_->OnChange = [this](TObject*) { SqlChanged(); };
}

TSQLiteQuery::~TSQLiteQuery() {
  DestroyCursor();
  master_link_->SetDataSource(nullptr);
}

// Names are stored in upper case without a prefix, so a value set as "CustNo" is found for :custno
// and @CUSTNO alike. Closing first means that it takes effect at the next open.
void TSQLiteQuery::SetParam(const std::string& name, const TStoredValue& value) {
  if (GetActive()) Close();
  params_[ToUtf8(UpperCase(FromUtf8(name)))] = value;
}

void TSQLiteQuery::ClearParams() {
  if (GetActive()) Close();
  params_.clear();
}

const TStoredValue* TSQLiteQuery::GivenParam(std::string_view raw) const {
  if (params_.empty() || raw.empty()) return nullptr;
  const auto it = params_.find(ToUtf8(UpperCase(FromUtf8(raw.substr(1)))));
  return it == params_.end() ? nullptr : &it->second;
}

void TSQLiteQuery::SetDatabaseName(const String& name) {
  if (name == database_name_) return;
  if (GetActive()) Close();
  database_name_ = name;
}

void TSQLiteQuery::SqlChanged() {
  if (GetActive()) Close();
}

TDataSource* TSQLiteQuery::GetDataSource() const {
  return master_link_->GetDataSource();
}

void TSQLiteQuery::SetDataSource(TDataSource* source) {
  if (source == GetDataSource()) return;
  // Tested before the link changes, so a refused source leaves the old one in place.
  if (source != nullptr && source->IsLinkedTo(this)) Error("Circular datalinks are not allowed");
  master_link_->SetDataSource(source);
}

size_t TSQLiteQuery::CachedBytes() const {
  return cursor_ != nullptr ? cursor_->cached : 0;
}

void TSQLiteQuery::MasterChanged() {
  // A notice that arrives while a requery is running is dropped, so the two cannot nest. The flag
  // is cleared on the exception path too, or the query would stop following its master.
  if (!GetActive() || requerying_) return;
  requerying_ = true;
  try {
    Requery();
  } catch (...) {
    requerying_ = false;
    throw;
  }
  requerying_ = false;
}

std::string TSQLiteQuery::SourceFile() const {
  const std::string name = ToUtf8(database_name_);
  if (name.empty() || name == ":memory:") return {};
  return ResolvePath(name);
}

namespace {
// 268435456 bytes: it has to fit the int that sqlite3_limit takes and the 4-byte length that
// StoreRow writes.
constexpr int kMaxValueBytes = 256 << 20;
}  // namespace

// Builds the cursor in a local and moves it into cursor_ as the last step, so an error on the way
// closes the new connection and leaves cursor_ as it was. for_field_defs tolerates parameters
// without a value or a matching master field, since the column list can be read without them.
void TSQLiteQuery::OpenCursor(bool for_field_defs) {
  auto c = std::make_unique<TCursor>();
  const std::string name = ToUtf8(database_name_);
  if (name.empty()) Error("no DatabaseName given");
  std::string path = ResolvePath(name);
  if (path != ":memory:") {
    // A name that SQLite could take for a URI stays a file name.
    if (path.rfind("file:", 0) == 0) path = "./" + path;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) Error("database file '" + path + "' does not exist");
    if (!S_ISREG(st.st_mode)) Error("database file '" + path + "' is not a file");
  }
  // SQLite can hand back a connection even when opening fails; it holds the message, and c closes
  // it. SQLITE_OPEN_NOMUTEX means that two threads must not use this connection at once.
  if (sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    const std::string why = c->db != nullptr ? sqlite3_errmsg(c->db) : "out of memory";
    Error("cannot open database file '" + path + "': " + why);
  }
  sqlite3_db_config(c->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // One value may hold at most this much: a 1 GB blob would otherwise be read whole. SQLite
  // answers a larger one with "string or blob too big", which names this set.
  sqlite3_limit(c->db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_db_config(c->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(c->db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_limit(c->db, SQLITE_LIMIT_ATTACHED, 0);
  // Runs before the authorizer is set, which would refuse it. A plain BEGIN takes its snapshot at
  // the first read, and the open transaction then holds it across resets of the statement.
  if (sqlite3_exec(c->db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) c->Fail(this);
  sqlite3_set_authorizer(c->db, &Authorize, nullptr);

  const std::string sql = ToUtf8(sql_->GetText());
  if (sql.size() > static_cast<size_t>(INT_MAX)) Error("the SQL is too long");
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(c->db, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &c->stmt, &tail);
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_AUTH || std::strcmp(sqlite3_errmsg(c->db), "not authorized") == 0)
      Error(std::string("only statements that read are allowed (") + sqlite3_errmsg(c->db) + ")");
    c->Fail(this);
  }
  if (c->stmt == nullptr) Error("no SQL statement given");
  if (tail != nullptr) {
    const size_t used = static_cast<size_t>(tail - sql.data());
    sqlite3_stmt* extra = nullptr;
    // The rest is compiled to see whether it holds anything: "SELECT 1; -- done" leaves no
    // statement and passes, while "SELECT 1; SELECT 2" is refused.
    const int rc2 =
        sqlite3_prepare_v2(c->db, tail, static_cast<int>(sql.size() - used), &extra, nullptr);
    if (extra != nullptr) sqlite3_finalize(extra);
    if (rc2 != SQLITE_OK || extra != nullptr) Error("the SQL holds more than one statement");
  }
  c->columns = sqlite3_column_count(c->stmt);
  if (c->columns == 0) Error("the SQL statement returns no rows");
  if (sqlite3_stmt_readonly(c->stmt) == 0) Error("only statements that read are allowed");

  const int params = sqlite3_bind_parameter_count(c->stmt);
  for (int i = 1; i <= params; ++i) {
    const char* pname = sqlite3_bind_parameter_name(c->stmt, i);
    if (pname == nullptr || pname[0] == '?')
      Error("parameter " + std::to_string(i) +
            " has no name; parameters take the master's fields by name (:name)");
    c->param_names.emplace_back(pname);
  }

  // Parameter values from the master's current record, else as the application gave them.
  c->bound.assign(c->param_names.size(), TStoredValue{});
  TDataSet* master = master_link_->GetActive() ? master_link_->GetDataSet() : nullptr;
  for (size_t i = 0; i < c->param_names.size(); ++i) {
    const std::string& raw = c->param_names[i];
    // A master field goes before a value given with SetParam. InternalRequery follows the same
    // order, so a change here belongs there too.
    TField* f = master != nullptr ? master->FindField(std::string_view(raw).substr(1)) : nullptr;
    if (f == nullptr) {
      if (const TStoredValue* given = GivenParam(raw)) {
        c->bound[i] = *given;
        continue;
      }
    }
    if (GetDataSource() == nullptr) {
      if (for_field_defs) continue;
      Error("parameter '" + raw + "' has no value: the query has no master DataSource");
    }
    if (master == nullptr) continue;  // master closed: NULL until it opens
    if (f == nullptr) {
      if (for_field_defs) continue;
      const std::string mname = master->GetName().empty() ? master->ClassName() : master->GetName();
      Error("parameter '" + raw + "' matches no field of the master data set " + mname);
    }
    if (!master->IsEmpty()) c->bound[i] = ParamValue(f->Value());
  }
  c->Restart(this);
  cursor_ = std::move(c);
}

void TSQLiteQuery::ReadFieldDefs(std::vector<TFieldDef>& defs) {
  TCursor& c = *cursor_;
  std::vector<TFieldValue> first(static_cast<size_t>(c.columns));
  // The first row lands in the cache, so fetching record 0 after opening needs no further step.
  // With no rows, the types rest on the declarations alone.
  if (!c.Get(0, first, cache_limit_, this, executions_)) first.assign(first.size(), TFieldValue{});
  defs.clear();
  for (int col = 0; col < c.columns; ++col) {
    TFieldDef d;
    d.FieldNo = col + 1;
    const char* cname = sqlite3_column_name(c.stmt, col);
    String name = FromUtf8(cname != nullptr ? cname : "");
    if (name.empty()) name = U"Column" + IntToStr(col + 1);
    // Same names (a join's two "id" columns) get the platform's numbered suffix.
    String unique = name;
    // Compared without case against every earlier column: id, ID, id become id, ID_1, id_2.
    for (int n = 1;; ++n) {
      bool taken = false;
      for (const TFieldDef& other : defs)
        taken = taken || SameText(StringView(other.Name), unique);
      if (!taken) break;
      unique = name + U"_" + IntToStr(n);
    }
    d.Name = unique;
    int size = 0;
    const char* decl = sqlite3_column_decltype(c.stmt, col);
    // An expression such as count(*) has no declared type, so decl is null and the first row
    // decides; a NULL there gives a string field.
    TFieldType type = decl != nullptr ? MapDeclType(decl, size) : ftUnknown;
    const TFieldValue& v = first[static_cast<size_t>(col)];
    if (type == ftUnknown) {
      switch (v.Kind) {
        case TValueKind::Integer:
          type = FitsInt32(v.Int) ? ftInteger : ftLargeint;
          break;
        case TValueKind::Float:
          type = ftFloat;
          break;
        case TValueKind::Blob:
          type = ftBlob;
          break;
        default:
          type = ftString;
          break;
      }
    }
    // A column declared INTEGER with 3000000000 in its first row gets the 64-bit type, as the
    // value exceeds 2147483647.
    if (type == ftInteger && v.Kind == TValueKind::Integer && !FitsInt32(v.Int)) type = ftLargeint;
    if (type == ftString || type == ftWideString) d.Size = size > 0 ? size : 255;
    d.DataType = type;
    defs.push_back(std::move(d));
  }
}

void TSQLiteQuery::InternalOpen() {
  OpenCursor(false);
  ++executions_;
  ReadFieldDefs(FieldDefsRef());
}

void TSQLiteQuery::InternalClose() {
  cursor_.reset();
}

// Needs a cursor for the definitions alone and drops it on both paths, so no connection stays open
// afterwards.
void TSQLiteQuery::InternalInitFieldDefs() {
  OpenCursor(true);
  try {
    ReadFieldDefs(FieldDefsRef());
  } catch (...) {
    cursor_.reset();
    throw;
  }
  cursor_.reset();
}

bool TSQLiteQuery::InternalGetRecord(int64_t index) {
  return cursor_->Get(index, CurrentRecord(), cache_limit_, this, executions_);
}

int64_t TSQLiteQuery::InternalRecordCount() {
  return cursor_->Count(this);
}

void TSQLiteQuery::InternalRequery() {
  TCursor& c = *cursor_;
  // Cached rows and the count belong to the old parameter values, so they go first. The
  // connection, its transaction and the compiled statement stay, so the columns remain the same
  // and nothing is prepared again.
  c.DropCache();
  TDataSet* master = master_link_->GetActive() ? master_link_->GetDataSet() : nullptr;
  for (size_t i = 0; i < c.param_names.size(); ++i) {
    c.bound[i] = TStoredValue::Null();
    TField* f = master != nullptr ? master->FindField(std::string_view(c.param_names[i]).substr(1))
                                  : nullptr;
    if (f == nullptr) {
      if (const TStoredValue* given = GivenParam(c.param_names[i])) {
        c.bound[i] = *given;
        continue;
      }
    }
    if (master == nullptr) continue;
    if (f == nullptr) {
      const std::string mname = master->GetName().empty() ? master->ClassName() : master->GetName();
      Error("parameter '" + c.param_names[i] + "' matches no field of the master data set " +
            mname);
    }
    if (!master->IsEmpty()) c.bound[i] = ParamValue(f->Value());
  }
  c.Restart(this);
  ++executions_;
}

}  // namespace kiv
