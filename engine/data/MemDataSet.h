#pragma once
// A data set held in memory, filled from code: define fields with AddField (or add persistent
// fields), open, then Append + Field.SetAs... + Post, or AppendRecord({...}). Records survive
// Close and Open; EmptyDataSet drops them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataSet.h"

namespace kiv {

class TField;

/// One value for AppendRecord: nothing (null), a number, a boolean or text; it is given to the
/// field with the matching SetAs... (a date field takes a number as a TDateTime).
class TMemValue {
 public:
  TMemValue(std::nullptr_t) {}
  TMemValue(int v) : kind_(kInt), int_(v) {}
  TMemValue(long v) : kind_(kInt), int_(v) {}
  TMemValue(long long v) : kind_(kInt), int_(v) {}
  TMemValue(double v) : kind_(kFloat), float_(v) {}
  TMemValue(bool v) : kind_(kBool), int_(v ? 1 : 0) {}
  TMemValue(const char* utf8) : kind_(kText), text_(FromUtf8(utf8)) {}
  TMemValue(std::string_view utf8) : kind_(kText), text_(FromUtf8(utf8)) {}
  TMemValue(const std::string& utf8) : kind_(kText), text_(FromUtf8(utf8)) {}
  TMemValue(const char32_t* text) : kind_(kText), text_(text) {}
  TMemValue(String text) : kind_(kText), text_(std::move(text)) {}
  void ApplyTo(TField& field) const;

 private:
  enum Kind { kNull, kInt, kFloat, kBool, kText };
  Kind kind_ = kNull;
  int64_t int_ = 0;
  double float_ = 0;
  String text_;
};

class TMemDataSet : public TDataSet {
  KIV_CLASS(TMemDataSet, TDataSet)
 public:
  explicit TMemDataSet(TComponent* AOwner);
  ~TMemDataSet() override;

  /// Defines a column; raises on an open set or a repeated name.
  void AddField(const String& name, TFieldType type, int size = 0);
  void AddField(std::string_view utf8_name, TFieldType type, int size = 0) {
    AddField(FromUtf8(utf8_name), type, size);
  }
  /// Forgets the column definitions (closed sets only).
  void ClearFieldDefs();
  /// Appends one record: values in field order (fewer values leave the rest null); raises like
  /// the fields' setters, and leaves no record behind then.
  void AppendRecord(std::initializer_list<TMemValue> values);
  /// Drops every record.
  void EmptyDataSet();
  int64_t KnownRecordCount() override { return GetActive() ? InternalRecordCount() : -1; }

 protected:
  void InternalOpen() override;
  void InternalClose() override {}
  bool InternalGetRecord(int64_t index) override;
  int64_t InternalRecordCount() override { return static_cast<int64_t>(records_.size()); }
  void InternalInitFieldDefs() override;
  bool InternalCanModify() const override { return true; }
  void InternalPost(bool inserting, int64_t index, std::vector<TStoredValue>& values) override;
  void InternalDelete(int64_t index) override;

 private:
  std::vector<TFieldDef> defs_;
  std::vector<std::vector<TStoredValue>> records_;
};

}  // namespace kiv
