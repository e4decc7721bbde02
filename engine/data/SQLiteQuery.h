#pragma once
// A read-only query on an SQLite database file.
//
// The database is opened read-only (never created) with its own connection per query, inside a
// read transaction, so that every re-execution sees the same data. Rows are read lazily as the
// cursor moves forward and kept in a bounded cache of row blocks (CacheLimit bytes); moving back
// past the cache re-runs the statement and skips forward. RecordCount asks SQLite for a count
// the first time. The README tells how column types become field classes.
//
// Master/detail: with DataSource set, each `:name` parameter (also `@name`, `$name`) of the SQL
// takes the value of the master set's current field of that name, bound with sqlite3_bind_*;
// the query re-runs (keeping its fields) when the master scrolls, changes or opens. While the
// master is closed or empty the parameters are NULL. A parameter no master field supplies takes
// the value the application gave with SetParam. Only statements that read are accepted.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/components/Strings.h"
#include "engine/data/DataSet.h"
#include "engine/data/DataSource.h"
#include "engine/data/MasterDataLink.h"

namespace kiv {

class TSQLiteQuery : public TDataSet {
  KIV_CLASS(TSQLiteQuery, TDataSet)
 public:
  explicit TSQLiteQuery(TComponent* AOwner);
  ~TSQLiteQuery() override;
  std::string SourceFile() const override;

  /// A file path (relative paths resolve with ResolvePath) or ":memory:". Setting it closes the
  /// query.
  const String& GetDatabaseName() const { return database_name_; }
  void SetDatabaseName(const String& name);
  /// The statement text; changing it closes the query.
  TStrings* GetSQL() const { return sql_.get(); }
  void SetSQL(const TStrings* sql) { sql_->Assign(sql); }
  /// The master's data source, or nullptr. Raises EDatabaseError "Circular datalinks are not
  /// allowed" when the source's set depends on this query.
  TDataSource* GetDataSource() const;
  void SetDataSource(TDataSource* source);
  /// A value for the `:name` parameter (name without the colon, compared without case),
  /// bound when no master field of that name supplies one; never pasted into the SQL. Setting
  /// it closes the set.
  void SetParam(const std::string& name, const TStoredValue& value);
  void ClearParams();
  TDataSource* GetMasterSource() const override { return GetDataSource(); }

  /// Bytes of row cache kept at most (besides the block of the current record); default 2 MiB:
  /// reports read forward, and a step back past the cache costs one re-run of the statement.
  size_t GetCacheLimit() const { return cache_limit_; }
  void SetCacheLimit(size_t bytes) { cache_limit_ = bytes; }
  /// Bytes the row cache holds now.
  size_t CachedBytes() const;
  /// How many times the statement started from its first row since the query was made.
  int64_t ExecutionCount() const { return executions_; }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalGetRecord(int64_t index) override;
  int64_t InternalRecordCount() override;
  void InternalInitFieldDefs() override;
  void InternalRequery() override;

 private:
  struct TCursor;
  void SqlChanged();
  void MasterChanged();
  void OpenCursor(bool for_field_defs);
  void ReadFieldDefs(std::vector<TFieldDef>& defs);

  String database_name_;
  std::unique_ptr<TStringList> sql_;
  std::unique_ptr<TMasterDataLink> master_link_;
  // Parameters given by the application, by upper-case name.
  std::map<std::string, TStoredValue> params_;
  const TStoredValue* GivenParam(std::string_view raw) const;
  std::unique_ptr<TCursor> cursor_;
  size_t cache_limit_ = 2u << 20;
  int64_t executions_ = 0;
  bool requerying_ = false;
};

}  // namespace kiv
