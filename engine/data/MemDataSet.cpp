/*
 * Keeps a data set's rows in memory, each row a vector of stored values matched to columns by
 * position. The base class drives it through the Internal overrides: opening settles the column
 * list and fits the rows to it, fetching fills the current record from a row, and posting or
 * deleting changes the row list. Column definitions change only while the set is closed, and
 * changing them drops the rows.
 */
#include "engine/data/MemDataSet.h"

#include "engine/data/Field.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TMemDataSet, TDataSet)

void TMemValue::ApplyTo(TField& field) const {
  switch (kind_) {
    case kNull:
      field.Clear();
      return;
    case kInt:
      // TDateTimeField does not override SetAsLargeInt, so a whole number goes in as a TDateTime:
      // 2 is stored as 2.0.
      if (Is<TDateTimeField>(&field)) {
        field.SetAsDateTime(static_cast<TDateTime>(int_));
      } else {
        field.SetAsLargeInt(int_);
      }
      return;
    case kFloat:
      if (Is<TDateTimeField>(&field)) {
        field.SetAsDateTime(float_);
      } else {
        field.SetAsFloat(float_);
      }
      return;
    case kBool:
      field.SetAsBoolean(int_ != 0);
      return;
    case kText:
      field.SetAsString(text_);
      return;
  }
}

TMemDataSet::TMemDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TMemDataSet::~TMemDataSet() {
  // Must run here: once this body ends, records_ is destroyed and virtual calls no longer reach
  // this class's overrides.
  DestroyCursor();
}

void TMemDataSet::AddField(const String& name, TFieldType type, int size) {
  CheckInactive();
  if (name.empty()) Error("a field needs a name");
  for (const TFieldDef& d : defs_) {
    if (SameText(StringView(d.Name), StringView(name)))
      Error("Duplicate field name '" + ToUtf8(name) + "'");
  }
  // A type without a field class here would be unusable.
  if (TField* probe = CreateFieldOfType(type, nullptr)) {
    // The probe was created without an owner, so nothing else frees it.
    delete probe;
  } else {
    Error(std::string("field type ") + FieldTypeName(type) + " is not supported");
  }
  TFieldDef d;
  d.Name = name;
  d.DataType = type;
  d.Size = size;
  d.FieldNo = static_cast<int>(defs_.size() + 1);
  defs_.push_back(std::move(d));
  records_.clear();
}

void TMemDataSet::ClearFieldDefs() {
  CheckInactive();
  defs_.clear();
  records_.clear();
}

void TMemDataSet::InternalInitFieldDefs() {
  std::vector<TFieldDef>& defs = FieldDefsRef();
  defs = defs_;
  if (defs.empty()) {
    // Persistent fields only: they describe the columns.
    for (TField* f : Fields()) {
      TFieldDef d;
      d.Name = f->GetFieldName();
      d.DataType = f->DataType();
      d.Size = f->GetSize();
      d.FieldNo = static_cast<int>(defs.size() + 1);
      defs.push_back(std::move(d));
    }
  }
}

void TMemDataSet::InternalOpen() {
  InternalInitFieldDefs();
  if (FieldDefsRef().empty()) Error("no fields defined");
  // Rows outlive Close, so the column count may differ now: a row of 3 cells opened with 2 columns
  // loses its last cell for good.
  for (auto& r : records_)
    r.resize(FieldDefsRef().size());
}

bool TMemDataSet::InternalGetRecord(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(records_.size())) return false;
  const std::vector<TStoredValue>& rec = records_[static_cast<size_t>(index)];
  std::vector<TFieldValue>& cur = CurrentRecord();
  for (size_t i = 0; i < cur.size(); ++i)
    cur[i] = i < rec.size() ? rec[i].View() : TFieldValue{};
  return true;
}

void TMemDataSet::InternalPost(bool inserting, int64_t index, std::vector<TStoredValue>& values) {
  if (inserting) {
    // An insert position is clamped: with 3 rows, -1 becomes 0 and 7 becomes 3, the end.
    if (index < 0) index = 0;
    if (index > static_cast<int64_t>(records_.size()))
      index = static_cast<int64_t>(records_.size());
    records_.insert(records_.begin() + index, std::move(values));
  } else {
    records_.at(static_cast<size_t>(index)) = std::move(values);
  }
}

void TMemDataSet::InternalDelete(int64_t index) {
  records_.erase(records_.begin() + index);
}

void TMemDataSet::AppendRecord(std::initializer_list<TMemValue> values) {
  Append();
  try {
    size_t i = 0;
    for (const TMemValue& v : values) {
      // Checked per value, so 3 values for 2 fields fill both fields before this raises; the
      // handler below then cancels the whole record.
      if (i >= static_cast<size_t>(FieldCount()))
        Error("AppendRecord: " + std::to_string(values.size()) + " values for " +
              std::to_string(FieldCount()) + " fields");
      v.ApplyTo(*Fields()[static_cast<int>(i)]);
      ++i;
    }
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

void TMemDataSet::EmptyDataSet() {
  if (GetActive()) {
    Cancel();
    records_.clear();
    First();
  } else {
    records_.clear();
  }
}

}  // namespace kiv
