#pragma once
// A read-only data set over a CSV file (RFC 4180, see CsvReader.h), read whole on Open.
//
// The first record holds the field names. Each column's type comes from FieldTypes
// ("Name=Type", Type one of String, Integer, LargeInt, Float, Currency, Boolean, Date, Time,
// DateTime, Memo; case-insensitive) or is inferred from all its non-empty values: integers ->
// Integer (LargeInt beyond 32 bits), numbers -> Float, ISO 8601 dates -> Date (DateTime when
// any has a time), otherwise String (Size = the longest value); values with a leading zero
// ("007") keep a column text. Numbers use '.' decimals and
// dates ISO 8601 whatever the format settings; an empty value is null. Errors name the file and
// line: a record with the wrong number of fields, a value its declared type rejects, broken
// quoting.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/components/Strings.h"
#include "engine/data/DataSet.h"
#include "engine/data/DataSource.h"
#include "engine/data/MasterDataLink.h"

namespace kiv {

class TCsvDataSet : public TDataSet {
  KIV_CLASS(TCsvDataSet, TDataSet)
 public:
  explicit TCsvDataSet(TComponent* AOwner);
  ~TCsvDataSet() override;
  std::string SourceFile() const override;

  /// Relative names resolve with ResolvePath. Setting it closes the set.
  const String& GetFileName() const { return file_name_; }
  void SetFileName(const String& name);
  /// One ASCII character (default ","); Open raises otherwise.
  const String& GetDelimiter() const { return delimiter_; }
  void SetDelimiter(const String& d);
  /// One ASCII character (default "\""), or empty for no quoting.
  const String& GetQuoteChar() const { return quote_char_; }
  void SetQuoteChar(const String& q);
  TStrings* GetFieldTypes() const { return field_types_.get(); }
  void SetFieldTypes(const TStrings* types) { field_types_->Assign(types); }

  /// Master/detail: with a master source set, only the records whose MasterFields equal the
  /// master's current record are visible, and the set follows the master as it scrolls, changes
  /// or opens; while the master is closed or empty no record is visible. Raises EDatabaseError
  /// "Circular datalinks are not allowed" when the source's set depends on this one.
  TDataSource* GetDataSource() const;
  void SetDataSource(TDataSource* source);
  TDataSource* GetMasterSource() const override { return GetDataSource(); }
  /// The fields matched with a master: "detail=master" pairs separated by ';', or one name for
  /// a field of that name in both. Text values compare as text, others as numbers; a null
  /// never matches. Open raises when a name matches no field, or when a master source is set
  /// without master fields.
  const String& GetMasterFields() const { return master_fields_; }
  void SetMasterFields(const String& fields);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalGetRecord(int64_t index) override;
  int64_t InternalRecordCount() override {
    return filtered_ ? static_cast<int64_t>(visible_.size()) : rows_;
  }
  void InternalInitFieldDefs() override;
  void InternalRequery() override;

 private:
  // One cell in 16 bytes: a number, or text at [Int, Int + Length) of text_.
  struct TCell {
    union {
      int64_t Int = 0;
      double Float;
    };
    uint32_t Length = 0;
    TValueKind Kind = TValueKind::Null;
  };
  void Load();
  void SettingsChanged();
  void MasterChanged();
  // Fills visible_ from the master's current record (filtered_ false without a master).
  void Filter();
  int64_t RowOf(int64_t index) const {
    return filtered_ ? visible_[static_cast<size_t>(index)] : index;
  }

  String file_name_;
  String delimiter_ = U",";
  String quote_char_ = U"\"";
  std::unique_ptr<TStringList> field_types_;
  std::string text_;
  std::vector<TCell> cells_;
  int64_t rows_ = 0;
  size_t columns_ = 0;
  std::unique_ptr<TMasterDataLink> master_link_;
  String master_fields_;
  std::vector<int64_t> visible_;  // rows matching the master, when filtered_
  bool filtered_ = false;
  bool requerying_ = false;
};

}  // namespace kiv
