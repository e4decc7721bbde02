/*
 * Implements the common behaviour of data sets: opening and closing, the record cursor, field
 * binding, the edit buffer and telling linked data sources about changes. Concrete sets supply the
 * storage through the Internal methods, while the public methods keep state_, cur_, bof_ and eof_
 * in step around those calls. Opening binds fields before it fetches the first record, and moves
 * first settle a pending edit through CheckBrowseMode. Edits collect in edit_buffer_ until Post
 * hands them to InternalPost. DataEvent is the path by which changes reach the sources.
 */
#include "engine/data/DataSet.h"

#include <algorithm>
#include <limits>

#include "engine/components/Strings.h"
#include "engine/data/DataSource.h"
#include "engine/data/Field.h"
#include "engine/data/ReceiverSnapshot.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TFields, TObject)
KIV_IMPLEMENT_CLASS(TDataSet, TComponent)

void DatabaseError(const std::string& message, const TComponent* component) {
  // Both branches throw, so callers such as FieldByName can go on without a return path. A named
  // component puts its name before the message.
  if (component != nullptr && !component->GetName().empty())
    throw EDatabaseError(component->GetName() + ": " + message);
  throw EDatabaseError(message);
}

namespace {

// Indexed directly by TFieldType, so the entries must stay in the order of that enumeration.
constexpr const char* kFieldTypeNames[] = {
    "Unknown",    "String",          "SmallInt",      "Integer",     "Word",         "Boolean",
    "Float",      "Currency",        "BCD",           "Date",        "Time",         "DateTime",
    "Bytes",      "VarBytes",        "AutoInc",       "Blob",        "Memo",         "Graphic",
    "FmtMemo",    "ParadoxOle",      "dBaseOle",      "TypedBinary", "Cursor",       "FixedChar",
    "WideString", "Largeint",        "ADT",           "Array",       "Reference",    "DataSet",
    "OraBlob",    "OraClob",         "Variant",       "Interface",   "IDispatch",    "Guid",
    "TimeStamp",  "FMTBcd",          "FixedWideChar", "WideMemo",    "OraTimeStamp", "OraInterval",
    "LongWord",   "Shortint",        "Byte",          "Extended",    "Connection",   "Params",
    "Stream",     "TimeStampOffset", "Object",        "Single"};
// Stops the build when the number of names and the number of types differ; two swapped names would
// still pass.
static_assert(sizeof(kFieldTypeNames) / sizeof(kFieldTypeNames[0]) == ftSingle + 1);

bool IsEditState(TDataSetState s) {
  return s == dsEdit || s == dsInsert;
}

}  // namespace

const char* FieldTypeName(TFieldType type) {
  if (type < ftUnknown || type > ftSingle) return "Unknown";
  return kFieldTypeNames[type];
}

// TFields

TField* TFields::Fields(int index) const {
  // Checked before the cast, since a negative index would turn into a huge unsigned one.
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return list_[static_cast<size_t>(index)];
}

// Scans in list order, so among fields of the same name the first one wins. Returns null when
// nothing matches, while FieldByName raises.
TField* TFields::FindField(StringView name) const {
  for (TField* f : list_) {
    if (SameText(StringView(f->GetFieldName()), name)) return f;
  }
  return nullptr;
}

TField& TFields::FieldByName(StringView name) const {
  TField* f = FindField(name);
  if (f == nullptr) DatabaseError("Field '" + ToUtf8(name) + "' not found", dataset_);
  return *f;
}

int TFields::IndexOf(const TField* field) const {
  auto it = std::find(list_.begin(), list_.end(), field);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

void TFields::GetFieldNames(TStrings& list) const {
  for (TField* f : list_)
    list.Add(f->GetFieldName());
}

void TFields::Remove(TField* field) {
  list_.erase(std::remove(list_.begin(), list_.end(), field), list_.end());
}

void TFields::Move(TField* field, int index) {
  int from = IndexOf(field);
  if (from < 0) return;
  // The index means the position after the move. With A B C D, moving A to 2 first leaves B C D,
  // then inserts to give B C A D. An index of 99 is clamped to 3, which puts the field last.
  index = std::clamp(index, 0, Count() - 1);
  list_.erase(list_.begin() + from);
  list_.insert(list_.begin() + index, field);
}

// TDataSet

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner),
      fields_(this),
      // Not owned: the default settings live for the whole program.
      settings_(std::shared_ptr<const TFormatSettings>(), &DefaultFormatSettings()),
      claiming_fields_(AOwner != nullptr && AOwner->HasState(csLoading)) {}

TDataSet::~TDataSet() {
  // Reached after the concrete part is gone; DestroyCursor closed the source already.
  if (!destroying_) {
    // Overrides of the concrete class can no longer be called from this destructor, so only state
    // held by the base is released here.
    destroying_ = true;
    state_ = dsInactive;
    DetachSources();
    FreeAllFields();
  }
}

// Shuts the set down while the concrete class is still whole, so DoClose can reach its
// InternalClose. Setting destroying_ first silences the events and makes SetActive do nothing; a
// second call returns at once. Sources are detached before the fields are freed.
void TDataSet::DestroyCursor() {
  if (destroying_) return;
  destroying_ = true;
  streamed_active_ = false;
  if (state_ != dsInactive) DoClose(false);
  DetachSources();
  FreeAllFields();
}

void TDataSet::BeforeDestruction() {
  DestroyCursor();
  TComponent::BeforeDestruction();
}

void TDataSet::SetFormatSettings(const TFormatSettings& settings) {
  // Takes a copy, so later changes to the caller's settings do not reach this set.
  settings_ = std::make_shared<const TFormatSettings>(settings);
}

void TDataSet::Fire(const TNotifyEvent& event) {
  if (event && !destroying_) event(this);
}

void TDataSet::CheckActive() const {
  if (!GetActive()) Error("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (GetActive()) Error("Cannot perform this operation on an open dataset");
}

// While the form loads, the wish is only noted, and Loaded acts on it once the other properties
// are read. Calls made during opening are ignored, so code run from InternalOpen cannot start a
// second open.
void TDataSet::SetActive(bool value) {
  if (HasState(csLoading)) {
    streamed_active_ = value;
    return;
  }
  if (destroying_ || value == GetActive() || state_ == dsOpening) return;
  if (value) {
    DoOpen();
  } else {
    DoClose(true);
  }
}

void TDataSet::Open() {
  SetActive(true);
}
void TDataSet::Close() {
  SetActive(false);
}

void TDataSet::DoOpen() {
  // Outside the try block: an exception from this handler leaves the set closed, with nothing to
  // undo.
  Fire(BeforeOpen);
  state_ = dsOpening;
  try {
    field_defs_.clear();
    InternalOpen();
    BindFields();
    // One null value per field definition must be in place before the first fetch; the definitions
    // are known only after InternalOpen.
    current_.assign(field_defs_.size(), TFieldValue{});
    state_ = dsBrowse;
    cur_ = -1;
    // Both flags true with cur_ at -1 describe an empty set. When the first record arrives only
    // eof_ is cleared, as the cursor still stands at the beginning.
    bof_ = true;
    eof_ = true;
    if (FetchRecord(0)) {
      cur_ = 0;
      eof_ = false;
    }
  } catch (...) {
    // Undoes a partial open. The concrete set's InternalClose must therefore cope with an
    // InternalOpen that stopped midway.
    state_ = dsInactive;
    cur_ = -1;
    current_.clear();
    InternalClose();
    DestroyDefaultFields();
    // Rethrows the current exception to sort it by type: running out of memory becomes a database
    // error that names the source file, and other exceptions pass on unchanged.
    try {
      throw;
    } catch (const std::bad_alloc&) {
      const std::string file = SourceFile();
      DatabaseError("out of memory opening" + (file.empty() ? std::string() : " '" + file + "'"),
                    this);
    }
  }
  DataEvent(deUpdateState, 0);
  Fire(AfterOpen);
  if (cur_ >= 0) Fire(AfterScroll);
}

// DestroyCursor passes false, so a set being destroyed closes without BeforeClose and AfterClose.
// An unposted edit is dropped, not posted.
void TDataSet::DoClose(bool events) {
  if (events) Fire(BeforeClose);
  edit_buffer_.clear();
  edit_views_.clear();
  state_ = dsInactive;
  cur_ = -1;
  bof_ = true;
  eof_ = true;
  InternalClose();
  current_.clear();
  // Links hear of the close while the fields still exist, then default fields go.
  DataEvent(deUpdateState, 0);
  DestroyDefaultFields();
  if (events) Fire(AfterClose);
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  // Must come before Open: BindFields creates default fields when the list is empty, so persistent
  // fields have to be in it by then.
  ClaimReadFields();
  if (streamed_active_) {
    streamed_active_ = false;
    Open();
  }
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (AComponent == nullptr || AComponent == this) return;
  if (Operation == opRemove) {
    // A component freed before Loaded must leave the list, or ClaimReadFields would follow a
    // dangling pointer.
    read_after_.erase(std::remove(read_after_.begin(), read_after_.end(), AComponent),
                      read_after_.end());
    return;
  }
  // The form reader makes every component with the form as owner and has no hook that names
  // the object a child was read inside; a new component is not yet of its class when the owner
  // tells of it. So a set made while its form loads notes what the form gets after it, and
  // decides in Loaded: its persistent fields are the fields read right after it.
  if (!claiming_fields_ || !HasState(csLoading) || AComponent->GetOwner() != GetOwner()) return;
  // The component before this one is whole by now: once it is no field, the children ended.
  if (!read_after_.empty() && dynamic_cast<TField*>(read_after_.back()) == nullptr) {
    claiming_fields_ = false;
    return;
  }
  read_after_.push_back(AComponent);
}

void TDataSet::ClaimReadFields() {
  claiming_fields_ = false;
  std::vector<TComponent*> read = std::move(read_after_);
  read_after_.clear();
  // If the form reads this set, then fields A and B, then a button, the list holds A, B and the
  // button; A and B are claimed and the button ends the loop. A field that already has a data set
  // keeps it.
  for (TComponent* c : read) {
    auto* field = dynamic_cast<TField*>(c);
    if (field == nullptr) break;  // the next object of the form: this set's children end
    if (field->DataSet() == nullptr) field->SetDataSet(this);
  }
}

TField* TDataSet::CreateField(const TFieldDef& def) {
  // No owner: each owned component would hear of every later field, which makes a file of
  // many columns quadratic. The set frees its default fields itself.
  return CreateFieldOfType(def.DataType, nullptr);
}

// Connects fields with the columns the source reported. An empty list gets one default field per
// definition; otherwise the existing fields are matched by name and receive the column's number.
// Field numbers are 1-based, with 0 for a field that has no column.
void TDataSet::BindFields() {
  if (fields_.Count() == 0) {
    default_fields_ = true;
    for (const TFieldDef& def : field_defs_) {
      TField* f = CreateField(def);
      // A type without a field class falls back to a string field, so the column still gets a
      // field.
      if (f == nullptr) f = new TStringField(nullptr);
      // Marks fields without an owner as this set's to free, since no owner will do it.
      f->made_by_set_ = f->GetOwner() == nullptr;
      f->field_name_ = def.Name;
      if (def.Size > 0) f->SetSize(def.Size);
      f->field_no_ = def.FieldNo;
      f->dataset_ = this;
      fields_.Add(f);
    }
    return;
  }
  default_fields_ = false;
  for (TField* f : fields_) {
    f->field_no_ = 0;
    // Fields of other kinds have no column in the source and keep the number 0, which makes
    // SetFieldValue refuse them.
    if (f->GetFieldKind() != fkData) continue;
    const TFieldDef* found = nullptr;
    for (const TFieldDef& def : field_defs_) {
      if (SameText(StringView(def.Name), StringView(f->GetFieldName()))) {
        found = &def;
        break;
      }
    }
    // During an open this error reaches the catch block of DoOpen, which closes the source again.
    if (found == nullptr) Error("Field '" + ToUtf8(f->GetFieldName()) + "' not found");
    f->field_no_ = found->FieldNo;
  }
}

// Persistent fields outlive the close and lose only their column number. Default fields are
// removed, so the next open builds them anew from the definitions it finds.
void TDataSet::DestroyDefaultFields() {
  if (!default_fields_) {
    for (TField* f : fields_)
      f->field_no_ = 0;
    return;
  }
  default_fields_ = false;
  while (!fields_.list_.empty()) {
    TField* f = fields_.list_.back();
    // Taken off the list and cut from the set before Free, so neither side still points at the
    // other while the field goes away.
    fields_.list_.pop_back();
    f->dataset_ = nullptr;
    f->field_no_ = 0;
    if (f->GetOwner() == this || f->made_by_set_) {
      f->Free();
    }
  }
}

void TDataSet::FreeAllFields() {
  default_fields_ = false;
  // Fields this set owns go with it; fields of other owners (a form's persistent fields) are
  // only detached, so that their owner frees them as it frees everything it owns.
  while (!fields_.list_.empty()) {
    TField* f = fields_.list_.back();
    fields_.list_.pop_back();
    f->dataset_ = nullptr;
    f->field_no_ = 0;
    if (f->GetOwner() == this || f->made_by_set_) f->Free();
  }
}

void TDataSet::AddField(TField* field) {
  // Fields are bound to columns during opening, so one added later would have no number.
  CheckInactive();
  fields_.Add(field);
}

void TDataSet::RemoveField(TField* field) {
  fields_.Remove(field);
  field->field_no_ = 0;
  if (GetActive() && !destroying_) DataEvent(deFieldListChange, 0);
}

void TDataSet::DetachSources() {
  while (!sources_.empty()) {
    TDataSource* s = sources_.back();
    // Removed before the call, so the loop advances whatever the source does in response; a
    // RemoveSource call from there finds nothing left to erase.
    sources_.pop_back();
    s->DataSetFreed();
  }
}

void TDataSet::AddSource(TDataSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void TDataSet::RemoveSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

bool TDataSet::FetchRecord(int64_t index) {
  if (index < 0) return false;
  try {
    return InternalGetRecord(index);
  } catch (...) {
    // The current record's views may point into storage the failure freed.
    cur_ = -1;
    bof_ = true;
    eof_ = true;
    throw;
  }
}

// A pending edit is posted by CheckBrowseMode before the cursor leaves its record. If that post
// raises, the cursor stays where it was.
void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  bof_ = true;
  eof_ = false;
  if (FetchRecord(0)) {
    cur_ = 0;
  } else {
    cur_ = -1;
    eof_ = true;
  }
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  int64_t count = InternalRecordCount();
  bof_ = false;
  eof_ = true;
  bool found = count > 0 && FetchRecord(count - 1);
  // If the count said 10 but row 9 cannot be fetched and the count then reads 7, row 6 is tried.
  // There is only this one retry.
  if (!found && count > 0) {
    // A count that promised more rows than the source gave (SQL that is not deterministic):
    // the failed fetch has found the real end.
    count = InternalRecordCount();
    found = count > 0 && FetchRecord(count - 1);
  }
  if (found) {
    cur_ = count - 1;
  } else {
    cur_ = -1;
    bof_ = true;
  }
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
}

// Moves by up to distance records and returns how far the cursor went. With 10 records and cur_ at
// 7, MoveBy(5) fails to fetch 12, stops on 9, sets eof_ and returns 2. MoveBy(-9) stops on 0, sets
// bof_ and returns -7. MoveBy(-7) also lands on 0 but leaves bof_ false, because it did not try to
// pass the beginning.
int64_t TDataSet::MoveBy(int64_t distance) {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  if (distance == 0 || cur_ < 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  bof_ = false;
  eof_ = false;
  const int64_t from = cur_;
  if (distance > 0) {
    // Compares with the room left instead of adding first, as signed overflow is undefined. A huge
    // distance thus means "as far as possible".
    const int64_t target = distance > std::numeric_limits<int64_t>::max() - cur_
                               ? std::numeric_limits<int64_t>::max()
                               : cur_ + distance;
    if (FetchRecord(target)) {
      cur_ = target;
    } else {
      // Fewer records: stop on the last one. The failed fetch has told the set its size.
      const int64_t last = InternalRecordCount() - 1;
      if (last < 0 || !FetchRecord(last)) {
        cur_ = -1;
        bof_ = true;
      } else {
        cur_ = last;
      }
      eof_ = true;
    }
  } else {
    // Cannot overflow: cur_ is at least 0 here and distance is negative.
    int64_t target = cur_ + distance;
    if (distance < -cur_) {
      // Asked to go before the first record: stop on it.
      target = 0;
      bof_ = true;
    }
    if (!FetchRecord(target)) {
      cur_ = -1;
      bof_ = true;
      eof_ = true;
    } else {
      cur_ = target;
    }
  }
  const int64_t moved = cur_ < 0 ? 0 : cur_ - from;
  DataEvent(deDataSetScroll, static_cast<intptr_t>(moved));
  Fire(AfterScroll);
  return moved;
}

int64_t TDataSet::RecordCount() {
  CheckActive();
  return InternalRecordCount();
}

int64_t TDataSet::RecNo() const {
  CheckActive();
  // Turns the 0-based cursor into a 1-based number; without a current record, -1 becomes 0.
  return cur_ + 1;
}

void TDataSet::SetRecNo(int64_t value) {
  CheckActive();
  if (value < 1) value = 1;
  if (cur_ < 0) return;
  // From record 5 (cur_ is 4), asking for 2 moves by 2 - 5 = -3 to cur_ 1. A number beyond the end
  // stops on the last record, as MoveBy does.
  MoveBy(value - (cur_ + 1));
}

TField* TDataSet::FindField(std::string_view utf8_name) const {
  return fields_.FindField(FromUtf8(utf8_name));
}

TField& TDataSet::FieldByName(std::string_view utf8_name) const {
  return fields_.FieldByName(FromUtf8(utf8_name));
}

void TDataSet::GetFieldNames(TStrings& list) {
  list.BeginUpdate();
  try {
    list.Clear();
    // Existing fields take precedence; without them the names come from the source's definitions,
    // which a closed set can read without opening. EndUpdate runs on both the normal and the error
    // path to balance BeginUpdate.
    if (fields_.Count() > 0) {
      fields_.GetFieldNames(list);
    } else {
      UpdateFieldDefs();
      for (const TFieldDef& def : field_defs_)
        list.Add(def.Name);
    }
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

void TDataSet::UpdateFieldDefs() {
  // An open set keeps its definitions, because bound field numbers and the value buffers depend on
  // them.
  if (GetActive()) return;
  field_defs_.clear();
  InternalInitFieldDefs();
}

// Empty names, absolute paths and SQLite's ":memory:" pass through unchanged. Otherwise this set's
// own base directory wins, then the nearest owner that gives a non-empty one: "a.csv" under
// "/data" becomes "/data/a.csv". With no base the name stays relative.
std::string TDataSet::ResolvePath(const std::string& path) const {
  if (path.empty() || path == ":memory:" || path.front() == '/') return path;
  std::string base = base_dir_;
  for (const TComponent* o = GetOwner(); base.empty() && o != nullptr; o = o->GetOwner()) {
    if (const auto* src = dynamic_cast<const IBaseDirSource*>(o)) base = src->GetBaseDir();
  }
  if (base.empty()) return path;
  if (base.back() == '/') return base + path;
  return base + "/" + path;
}

void TDataSet::DisableControls() {
  ++disable_count_;
}

void TDataSet::EnableControls() {
  // Disable and enable calls nest, and a surplus enable is ignored. Changes noted meanwhile are
  // made up for by a single deDataSetChange when the count returns to 0.
  if (disable_count_ == 0) return;
  if (--disable_count_ == 0 && pending_change_) {
    pending_change_ = false;
    if (GetActive()) DataEvent(deDataSetChange, 0);
  }
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
  // State changes are never held back. Other events still reach the sources, with the flag telling
  // them that controls are disabled.
  const bool disabled = ControlsDisabled() && event != deUpdateState;
  if (disabled) pending_change_ = true;
  // A receiver may detach sources while it hears; each one still linked is told once.
  const TReceiverSnapshot<TDataSource> snapshot(sources_);
  for (TDataSource* s : snapshot) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) continue;
    s->DataEvent(event, info, disabled);
  }
}

// Announces the change at once. Code that must settle the cursor first, such as Post and DoOpen,
// assigns state_ directly and sends the event later.
void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  DataEvent(deUpdateState, 0);
}

// Editing

void TDataSet::InternalPost(bool, int64_t, std::vector<TStoredValue>&) {
  // The default for sets without editing; a set that allows it has to override this along with
  // InternalDelete.
  Error("Cannot modify a read-only dataset");
}

void TDataSet::InternalDelete(int64_t) {
  Error("Cannot modify a read-only dataset");
}

void TDataSet::InternalRequery() {
  Error("Cannot re-run this dataset");
}

// Starts an edit with nulls, or with a copy of the current record. The bytes are copied into owned
// strings because the current values are views into storage the buffer does not control.
void TDataSet::BeginEditBuffer(bool from_current) {
  edit_buffer_.assign(field_defs_.size(), TStoredValue{});
  if (from_current && cur_ >= 0) {
    for (size_t i = 0; i < current_.size() && i < edit_buffer_.size(); ++i) {
      const TFieldValue& v = current_[i];
      edit_buffer_[i] = TStoredValue{v.Kind, v.Int, v.Float, std::string(v.Bytes)};
    }
  }
  // Views are made only once the buffer has its final size, since they refer to the values in it.
  edit_views_.resize(edit_buffer_.size());
  for (size_t i = 0; i < edit_buffer_.size(); ++i)
    edit_views_[i] = edit_buffer_[i].View();
}

const TFieldValue& TDataSet::EditValueAt(int field_no) const {
  if (IsEditState(state_) && field_no > 0 && field_no <= static_cast<int>(edit_views_.size()))
    return edit_views_[static_cast<size_t>(field_no - 1)];
  return kNullValue;
}

void TDataSet::SetFieldValue(TField& field, TStoredValue value) {
  if (!IsEditState(state_)) Error("Dataset not in edit or insert mode");
  const int no = field.FieldNo();
  if (no <= 0 || no > static_cast<int>(edit_buffer_.size()) || field.GetReadOnly())
    DatabaseError("Field '" + ToUtf8(field.DisplayName()) + "' cannot be modified");
  TStoredValue& slot = edit_buffer_[static_cast<size_t>(no - 1)];
  slot = std::move(value);
  // The old view may refer to text the assignment has replaced, so it must be renewed before
  // DataEvent lets receivers read the field.
  edit_views_[static_cast<size_t>(no - 1)] = slot.View();
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
}

void TDataSet::Append() {
  CheckActive();
  if (!InternalCanModify()) Error("Cannot modify a read-only dataset");
  CheckBrowseMode();
  BeginEditBuffer(false);
  // Taken after CheckBrowseMode, which may post a pending insert and so raise the count. The index
  // one past the last record means "at the end".
  insert_at_ = InternalRecordCount();
  SetState(dsInsert);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Insert() {
  CheckActive();
  if (!InternalCanModify()) Error("Cannot modify a read-only dataset");
  CheckBrowseMode();
  BeginEditBuffer(false);
  // The new record goes before the current one, or at 0 in an empty set. cur_ itself stays put, so
  // Cancel returns to the same record.
  insert_at_ = cur_ < 0 ? 0 : cur_;
  SetState(dsInsert);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Edit() {
  if (IsEditState(state_)) return;
  CheckActive();
  if (!InternalCanModify()) Error("Cannot modify a read-only dataset");
  // With no record to edit, an empty set starts an insert instead.
  if (cur_ < 0) {
    Insert();
    return;
  }
  BeginEditBuffer(true);
  SetState(dsEdit);
}

void TDataSet::Post() {
  CheckActive();
  if (!IsEditState(state_)) return;
  // Linked sources get the chance to write pending input into the buffer before the required
  // fields are checked.
  DataEvent(deUpdateRecord, 0);
  for (TField* f : fields_) {
    if (f->GetRequired() && !f->GetReadOnly() && f->IsNull())
      Error("Field '" + ToUtf8(f->DisplayName()) + "' must have a value");
  }
  const bool inserting = state_ == dsInsert;
  const int64_t index = inserting ? insert_at_ : cur_;
  // An exception here leaves state and buffer as they were, so the values can be corrected and
  // posted again.
  InternalPost(inserting, index, edit_buffer_);
  edit_buffer_.clear();
  edit_views_.clear();
  cur_ = index;
  bof_ = false;
  eof_ = false;
  // The fetch needs the browse state and the new cursor; receivers hear of the change only after
  // both are settled.
  state_ = dsBrowse;
  if (!FetchRecord(cur_)) {
    cur_ = -1;
    bof_ = eof_ = true;
  }
  DataEvent(deUpdateState, 0);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Cancel() {
  if (!IsEditState(state_)) return;
  edit_buffer_.clear();
  edit_views_.clear();
  SetState(dsBrowse);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Delete() {
  CheckActive();
  // During an insert there is no stored record to remove, so only the unposted one is dropped.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (!InternalCanModify()) Error("Cannot modify a read-only dataset");
  if (cur_ < 0) Error("Cannot perform this operation on an empty dataset");
  if (state_ == dsEdit) Cancel();
  InternalDelete(cur_);
  const int64_t count = InternalRecordCount();
  if (count == 0) {
    cur_ = -1;
    bof_ = eof_ = true;
  } else {
    // The record after the deleted one moves into its place. With 3 records, deleting index 2
    // leaves a count of 2 and steps back to 1, while deleting index 0 stays on 0.
    if (cur_ >= count) cur_ = count - 1;
    if (!FetchRecord(cur_)) cur_ = -1;
    bof_ = cur_ <= 0;
    eof_ = cur_ < 0;
  }
  DataEvent(deDataSetChange, 0);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Receivers are told first and may end the edit themselves; the state is then tested again, and
  // an edit still open is posted.
  DataEvent(deCheckBrowseMode, 0);
  if (IsEditState(state_)) Post();
}

// Runs the source again without closing: fields and definitions stay, and the cursor goes to the
// first record. A pending edit is discarded, not posted, because its record may no longer exist.
void TDataSet::Requery() {
  if (!GetActive()) return;
  if (IsEditState(state_)) {
    edit_buffer_.clear();
    edit_views_.clear();
    state_ = dsBrowse;
  }
  cur_ = -1;
  bof_ = true;
  eof_ = true;
  try {
    InternalRequery();
    if (FetchRecord(0)) {
      cur_ = 0;
      eof_ = false;
    }
  } catch (...) {
    // The set remains open but without a current record. Links are told before the exception goes
    // on, so that they stop showing old values.
    cur_ = -1;
    bof_ = eof_ = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
}

void TDataSet::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (int i = 0; i < fields_.Count(); ++i) {
    TField* f = fields_.Fields(i);
    // Passes on only fields owned by root, such as a form's persistent fields; default fields have
    // no owner and are skipped for a real root.
    if (f->GetOwner() == root) proc(f);
  }
}

}  // namespace kiv
