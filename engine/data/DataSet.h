#pragma once
// Data sets: a cursor over records of typed fields, with the notices that data sources and data
// links hear. Concrete sets (SQLite, CSV, memory) supply the records; this class keeps the cursor,
// the state, the fields and the events.
//
// Records are numbered from 0 inside the library; RecNo is 1-based as on the platform.
// Thread use: one data set belongs to one thread at a time; nothing here is shared between sets.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Events.h"
#include "engine/base/Exception.h"
#include "engine/base/String.h"
#include "engine/components/Component.h"
#include "engine/format/FormatSettings.h"

namespace kiv {

class TField;
class TDataSet;
class TDataSource;
class TStrings;

/// Failures of the data layer; messages start with the component's name ("Query1: ...").
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

/// Raises EDatabaseError with "<Name>: <message>" (the bare message for nil or unnamed).
[[noreturn]] void DatabaseError(const std::string& message, const TComponent* component = nullptr);

enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening
};

/// What a data set tells its sources and links. Opening and closing travel as deUpdateState
/// (links then hear ActiveChanged); a scroll carries the signed number of records moved.
enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl,
  deParentScroll,
  deConnectChange,
  deReconcileError,
  deDisabledStateChange
};

/// The platform's field types, in the platform's order (ordinals matter for form files).
enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
  ftOraTimeStamp,
  ftOraInterval,
  ftLongWord,
  ftShortint,
  ftByte,
  ftExtended,
  ftConnection,
  ftParams,
  ftStream,
  ftTimeStampOffset,
  ftObject,
  ftSingle
};

/// The platform's name of a field type without the "ft" ("String", "Memo", "Largeint").
const char* FieldTypeName(TFieldType type);

/// How a value is held in a record. Data sets keep what their source gave (an SQLite column may
/// hold any kind); fields convert when read.
enum class TValueKind : uint8_t { Null, Integer, Float, Text, Blob, DateTime, Boolean };

/// One value of the current record, as a view. Bytes (UTF-8 text or raw blob bytes) stay valid
/// until the record changes, the set scrolls or closes.
struct TFieldValue {
  TValueKind Kind = TValueKind::Null;
  int64_t Int = 0;         ///< Integer; Boolean as 0 or 1
  double Float = 0;        ///< Float; DateTime as days since 1899-12-30
  std::string_view Bytes;  ///< Text, Blob
  bool IsNull() const { return Kind == TValueKind::Null; }
};

/// A value that owns its bytes (edit buffers, memory data sets).
struct TStoredValue {
  TValueKind Kind = TValueKind::Null;
  int64_t Int = 0;
  double Float = 0;
  std::string Bytes;

  static TStoredValue Null() { return {}; }
  static TStoredValue Integer(int64_t v) { return {TValueKind::Integer, v, 0, {}}; }
  static TStoredValue Float64(double v) { return {TValueKind::Float, 0, v, {}}; }
  static TStoredValue DateTime(double v) { return {TValueKind::DateTime, 0, v, {}}; }
  static TStoredValue Boolean(bool v) { return {TValueKind::Boolean, v ? 1 : 0, 0, {}}; }
  static TStoredValue Text(std::string utf8) { return {TValueKind::Text, 0, 0, std::move(utf8)}; }
  static TStoredValue Blob(std::string bytes) { return {TValueKind::Blob, 0, 0, std::move(bytes)}; }
  TFieldValue View() const { return TFieldValue{Kind, Int, Float, Bytes}; }
};

/// A column as the data set describes it before fields exist. FieldNo is 1-based.
struct TFieldDef {
  String Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  int FieldNo = 0;
};

/// A folder that relative file names of data sets resolve against, offered by a component
/// that owns data sets (a report or form class may implement it). See TDataSet::ResolvePath.
class IBaseDirSource {
 public:
  virtual ~IBaseDirSource() = default;
  virtual std::string GetBaseDir() const = 0;
};

/// The fields of one data set, in order. The list does not own its fields: default fields are
/// owned by the data set (a component owner), persistent ones by whoever made them (usually the
/// form); every field leaves the list when it is freed.
class TFields : public TObject {
  KIV_CLASS(TFields, TObject)
 public:
  explicit TFields(TDataSet* dataset) : dataset_(dataset) {}

  int Count() const { return static_cast<int>(list_.size()); }
  /// Raises EListError outside 0 .. Count-1.
  TField* Fields(int index) const;
  TField* operator[](int index) const { return Fields(index); }
  /// Case-insensitive; nullptr when absent.
  TField* FindField(StringView name) const;
  /// Raises EDatabaseError "<SetName>: Field '<name>' not found".
  TField& FieldByName(StringView name) const;
  int IndexOf(const TField* field) const;
  void GetFieldNames(TStrings& list) const;
  TDataSet* DataSet() const { return dataset_; }

  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

 private:
  friend class TDataSet;
  friend class TField;
  void Add(TField* field) { list_.push_back(field); }
  void Remove(TField* field);
  void Move(TField* field, int index);

  TDataSet* dataset_;
  std::vector<TField*> list_;
};

/// The abstract data set.
///
/// Lifecycle: Open reads the source's column descriptions (FieldDefs), makes default fields
/// (owned by the set, freed on Close) unless fields were added before (persistent fields,
/// matched to columns by FieldName), and moves to the first record. Freeing a set closes it,
/// detaches its data sources (their DataSet becomes nil), frees the fields it owns and
/// detaches the others (a form's persistent fields: the form frees them).
///
/// When a form sets Active = True the set opens in Loaded, after the whole form was read; the
/// fields read as the set's children in the form become its persistent fields.
class TDataSet : public TComponent {
  KIV_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // Opening and closing.
  void Open();
  void Close();
  bool GetActive() const { return state_ != dsInactive && state_ != dsOpening; }
  void SetActive(bool value);
  TDataSetState State() const { return state_; }

  // Navigation; each raises EDatabaseError on a closed set.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  /// Moves up to `distance` records (negative: backwards) and answers how many it moved.
  int64_t MoveBy(int64_t distance);
  /// True on a closed set, an empty one, and after moving past the last record.
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  /// True when closed or without records.
  bool IsEmpty() const { return !GetActive() || (cur_ < 0 && state_ != dsInsert); }
  /// Number of records; may read the whole source the first time (SQLite counts them).
  int64_t RecordCount();
  /// The number of records when the set knows it without reading its source, -1 otherwise:
  /// for an estimate that must not wait on a query that may never end.
  virtual int64_t KnownRecordCount() { return -1; }
  /// 1-based number of the current record; 0 when empty. Raises on a closed set.
  int64_t RecNo() const;
  void SetRecNo(int64_t value);

  // Fields.
  TFields& Fields() { return fields_; }
  const TFields& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(StringView name) const { return fields_.FindField(name); }
  TField* FindField(std::string_view utf8_name) const;
  TField& FieldByName(StringView name) const { return fields_.FieldByName(name); }
  TField& FieldByName(std::string_view utf8_name) const;
  /// The fields' names; on a closed set without persistent fields, the source's column names
  /// (which may read the source, and raise like Open).
  void GetFieldNames(TStrings& list);
  /// A form file writes the persistent fields that root owns inside their data set.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  /// The column descriptions of the open set (or the last one opened).
  const std::vector<TFieldDef>& FieldDefs() const { return field_defs_; }
  /// Reads the column descriptions without opening, as Open would find them.
  void UpdateFieldDefs();

  // Editing (only sets whose CanModify is true; the others raise "Cannot modify a read-only
  // dataset").
  bool CanModify() const { return GetActive() && InternalCanModify(); }
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  /// Posts a pending edit (the platform's CheckBrowseMode).
  void CheckBrowseMode();

  /// Data sources and links hear nothing but deUpdateState while controls are disabled, except
  /// links that are no visual control (master/detail links); EnableControls then tells one
  /// deDataSetChange when something happened. Calls nest.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disable_count_ > 0; }

  /// The folder that relative file names resolve against. Set by the application or the report
  /// engine (the report file's folder) before opening; when empty, the nearest owner that
  /// implements IBaseDirSource gives it; else the process's working directory applies.
  void SetBaseDir(const std::string& dir) { base_dir_ = dir; }
  const std::string& GetBaseDir() const { return base_dir_; }
  /// An absolute path (or ":memory:") unchanged; a relative one joined to the base folder.
  std::string ResolvePath(const std::string& path) const;
  /// The file the set reads its records from (resolved), or empty when it reads none; a run
  /// never writes its output over it.
  virtual std::string SourceFile() const { return {}; }

  /// The settings fields format with and read user text with; a copy is kept. Defaults to
  /// DefaultFormatSettings().
  const TFormatSettings& FormatSettings() const { return *settings_; }
  void SetFormatSettings(const TFormatSettings& settings);

  /// The master data source of a detail set, or nullptr (used to refuse circular links).
  virtual TDataSource* GetMasterSource() const { return nullptr; }

  /// Tells the data sources of an event (see TDataEvent).
  void DataEvent(TDataEvent event, intptr_t info);

  TNotifyEvent BeforeOpen;
  TNotifyEvent AfterOpen;
  TNotifyEvent BeforeClose;
  TNotifyEvent AfterClose;
  TNotifyEvent BeforeScroll;
  TNotifyEvent AfterScroll;

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  /// The current record's value of column `field_no` (1-based, TField::FieldNo): null when
  /// closed, empty, or for a number without a column. Cheap: no allocation, no virtual call.
  const TFieldValue& ValueAt(int field_no) const {
    if (state_ == dsBrowse) {
      if (cur_ >= 0 && field_no > 0 && field_no <= static_cast<int>(current_.size()))
        return current_[static_cast<size_t>(field_no - 1)];
      return kNullValue;
    }
    return EditValueAt(field_no);
  }
  /// Stores a value into the record being edited; raises unless in dsEdit or dsInsert.
  void SetFieldValue(TField& field, TStoredValue value);

 protected:
  /// Opens the source and fills FieldDefsRef(); raises EDatabaseError on failure (InternalClose
  /// is called then).
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  /// Makes record `index` (0-based) current by filling CurrentRecord() (one value per field
  /// def). Answers false when the set has no such record; the current record's views may be
  /// gone then, and the caller fetches the record it wants again.
  virtual bool InternalGetRecord(int64_t index) = 0;
  /// The number of records.
  virtual int64_t InternalRecordCount() = 0;
  /// Reads the column descriptions of a closed set into FieldDefsRef().
  virtual void InternalInitFieldDefs() = 0;
  /// True when the set stores edits.
  virtual bool InternalCanModify() const { return false; }
  /// Stores a posted record: inserted before `index` (== count: appended) or replacing it.
  virtual void InternalPost(bool inserting, int64_t index, std::vector<TStoredValue>& values);
  virtual void InternalDelete(int64_t index);

  std::vector<TFieldDef>& FieldDefsRef() { return field_defs_; }
  std::vector<TFieldValue>& CurrentRecord() { return current_; }
  /// Concrete sets call this first in their destructor (virtual closing is no longer possible
  /// in ~TDataSet).
  void DestroyCursor();
  void BeforeDestruction() override;
  /// Re-reads the source with the same fields (a detail set after its master moved), moves to
  /// the first record and tells the links deDataSetChange. Nothing happens on a closed set.
  void Requery();
  /// Starts the source over for Requery; the default raises.
  virtual void InternalRequery();
  /// The default field class for a field type; nullptr for types without one.
  virtual TField* CreateField(const TFieldDef& def);
  [[noreturn]] void Error(const std::string& message) const { DatabaseError(message, this); }
  void CheckActive() const;
  void CheckInactive() const;

 private:
  friend class TField;
  friend class TDataSource;
  void DoOpen();
  void DoClose(bool events);
  void BindFields();
  void ClaimReadFields();
  void DestroyDefaultFields();
  void FreeAllFields();
  void DetachSources();
  bool FetchRecord(int64_t index);
  void Fire(const TNotifyEvent& event);
  void AddSource(TDataSource* source);
  void RemoveSource(TDataSource* source);
  void AddField(TField* field);
  void RemoveField(TField* field);
  void SetState(TDataSetState state);
  void BeginEditBuffer(bool from_current);
  const TFieldValue& EditValueAt(int field_no) const;
  static constexpr TFieldValue kNullValue{};

  TFields fields_;
  std::vector<TFieldDef> field_defs_;
  std::vector<TFieldValue> current_;
  std::vector<TStoredValue> edit_buffer_;
  std::vector<TFieldValue> edit_views_;
  std::vector<TDataSource*> sources_;
  std::shared_ptr<const TFormatSettings> settings_;
  std::string base_dir_;
  TDataSetState state_ = dsInactive;
  int64_t cur_ = -1;        // current record, -1 when empty
  int64_t insert_at_ = -1;  // where an inserted record goes
  bool bof_ = true;
  bool eof_ = true;
  bool default_fields_ = false;
  bool streamed_active_ = false;
  // Persistent fields read from a form: see Notification and Loaded.
  bool claiming_fields_ = false;
  std::vector<TComponent*> read_after_;
  bool destroying_ = false;
  int disable_count_ = 0;
  bool pending_change_ = false;  // an event was held back while controls were disabled
};

}  // namespace kiv
