#pragma once
// Fields: typed access to one column of a data set's current record, and its display text.
//
// A field reads the current record of its data set on every call (nothing is cached), so a
// field pointer stays valid across scrolls and re-queries; it dies with its data set (or its
// owner). Values come as the set holds them and are converted by the field's class:
// - null displays as empty text (memo and blob placeholders excepted, see TBlobField);
// - a failed conversion raises EConvertError naming the value ("'abc' is not a valid integer
//   value"); setters add " for field '<name>'";
// - an access the class does not offer raises EDatabaseError "Cannot access field '<name>' as
//   type <type>";
// - text is parsed and written with the data set's FormatSettings; values stored by a source as
//   text (SQLite, CSV) are read in the invariant form ('.' decimals, ISO 8601 dates).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Alignment.h"
#include "engine/base/Rounding.h"
#include "engine/base/String.h"
#include "engine/components/Component.h"
#include "engine/data/DataSet.h"
#include "engine/format/DateTime.h"

namespace kiv {

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
/// Bits of TField::ProviderFlags (bit n for ordinal n).
enum TProviderFlag {
  pfInUpdate,
  pfInWhere,
  pfInKey,
  pfHidden,
  pfRefreshOnInsert,
  pfRefreshOnUpdate
};

class TField : public TComponent {
  KIV_CLASS(TField, TComponent)
 public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  // Identity and layout.
  const String& GetFieldName() const { return field_name_; }
  /// Raises on a field of an open data set.
  void SetFieldName(const String& name);
  /// The caption: DisplayLabel when set, else FieldName.
  String GetDisplayLabel() const { return display_label_.empty() ? field_name_ : display_label_; }
  void SetDisplayLabel(const String& label) {
    display_label_ = label == field_name_ ? String() : label;
  }
  bool IsDisplayLabelStored() const { return !display_label_.empty(); }
  String DisplayName() const { return GetDisplayLabel(); }
  TFieldType DataType() const { return data_type_; }
  int GetSize() const { return size_; }
  virtual void SetSize(int size);
  int GetDisplayWidth() const;
  void SetDisplayWidth(int width) { display_width_ = width; }
  bool IsDisplayWidthStored() const { return display_width_ > 0; }
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  bool GetVisible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool GetReadOnly() const { return read_only_; }
  void SetReadOnly(bool v) { read_only_ = v; }
  bool GetRequired() const { return required_; }
  void SetRequired(bool v) { required_ = v; }
  TFieldKind GetFieldKind() const { return field_kind_; }
  void SetFieldKind(TFieldKind k) { field_kind_ = k; }
  const String& GetEditMask() const { return edit_mask_; }
  void SetEditMask(const String& m) { edit_mask_ = m; }
  const String& GetOrigin() const { return origin_; }
  void SetOrigin(const String& o) { origin_ = o; }
  const String& GetDefaultExpression() const { return default_expression_; }
  void SetDefaultExpression(const String& e) { default_expression_ = e; }
  int64_t GetProviderFlags() const { return provider_flags_; }
  void SetProviderFlags(int64_t flags) { provider_flags_ = flags; }

  /// The data set whose records this field reads; nullptr when detached. Setting it adds the
  /// field to that set's Fields (raises on an open set).
  TDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDataSet* dataset);
  /// Position in the data set's Fields; -1 when detached. Setting moves it there.
  int GetIndex() const;
  void SetIndex(int index);
  /// 1-based column of the open set this field reads; 0 when unbound.
  int FieldNo() const { return field_no_; }

  // Values of the current record.
  const TFieldValue& Value() const;
  bool IsNull() const { return Value().IsNull(); }
  /// The large-object classes answer true.
  virtual bool IsBlob() const { return false; }

  String DisplayText() const {
    String s;
    GetText(s, true);
    return s;
  }
  /// DisplayText into a buffer the caller keeps, so a loop need not allocate per value.
  void GetDisplayText(String& out) const { GetText(out, true); }
  /// The text for editing (EditFormat instead of DisplayFormat).
  String Text() const {
    String s;
    GetText(s, false);
    return s;
  }

  String AsString() const { return GetAsString(); }
  int32_t AsInteger() const { return GetAsInteger(); }
  int64_t AsLargeInt() const { return GetAsLargeInt(); }
  double AsFloat() const { return GetAsFloat(); }
  Extended AsCurrency() const { return GetAsCurrency(); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  bool AsBoolean() const { return GetAsBoolean(); }

  virtual String GetAsString() const;
  virtual int32_t GetAsInteger() const;
  virtual int64_t GetAsLargeInt() const;
  virtual double GetAsFloat() const;
  /// Rounded to four decimals, as the platform's currency type.
  virtual Extended GetAsCurrency() const;
  virtual TDateTime GetAsDateTime() const;
  virtual bool GetAsBoolean() const;

  // Writing into the record being edited (data set in dsEdit or dsInsert).
  virtual void SetAsString(const String& value);
  virtual void SetAsInteger(int32_t value);
  virtual void SetAsLargeInt(int64_t value);
  virtual void SetAsFloat(double value);
  virtual void SetAsCurrency(Extended value);
  virtual void SetAsDateTime(TDateTime value);
  virtual void SetAsBoolean(bool value);
  void Clear();

  /// Text into `text`: DisplayText when `display`, else the edit text.
  virtual void GetText(String& text, bool display) const;

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  /// A form reader's hook: a field read as the child of a data set belongs to it.
  void SetParentComponent(TComponent* parent) override;

 protected:
  void SetDataType(TFieldType type) { data_type_ = type; }
  void BeforeDestruction() override;
  /// Stores a value, checking the set's state and ReadOnly.
  void Store(TStoredValue value);
  [[noreturn]] void AccessError(const char* type_name) const;
  /// "'<text>' is not a valid <what> for field '<name>'" as EConvertError.
  [[noreturn]] void InvalidValue(const String& text, const char* what) const;
  [[noreturn]] void RangeError(const String& value, const String& min, const String& max) const;
  const TFormatSettings& Settings() const;

 private:
  friend class TDataSet;
  void Detach();

  String field_name_;
  String display_label_;
  String edit_mask_;
  String origin_;
  String default_expression_;
  TDataSet* dataset_ = nullptr;
  // A default field: made by the set, freed by the set, owned by no component (see
  // TDataSet::BindFields).
  bool made_by_set_ = false;
  TFieldType data_type_ = ftUnknown;
  int size_ = 0;
  int display_width_ = 0;
  int field_no_ = 0;
  int64_t provider_flags_ = (1 << pfInUpdate) | (1 << pfInWhere);
  TAlignment alignment_ = taLeftJustify;
  TFieldKind field_kind_ = fkData;
  bool visible_ = true;
  bool read_only_ = false;
  bool required_ = false;
};

/// Text of up to Size characters (Size defaults to 20). Setting longer text cuts it to Size.
class TStringField : public TField {
  KIV_CLASS(TStringField, TField)
 public:
  explicit TStringField(TComponent* AOwner);
  bool GetFixedChar() const { return fixed_char_; }
  void SetFixedChar(bool v) { fixed_char_ = v; }
  bool GetTransliterate() const { return transliterate_; }
  void SetTransliterate(bool v) { transliterate_ = v; }

  String GetAsString() const override;
  int32_t GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  TDateTime GetAsDateTime() const override;
  /// Empty is False; Y, T, 1 start True and N, F, 0 start False (any case); else EConvertError.
  bool GetAsBoolean() const override;
  void SetAsString(const String& value) override;
  void SetAsInteger(int32_t value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsDateTime(TDateTime value) override;
  void SetAsBoolean(bool value) override;
  void GetText(String& text, bool display) const override;

 private:
  bool fixed_char_ = false;
  bool transliterate_ = true;
};

class TWideStringField : public TStringField {
  KIV_CLASS(TWideStringField, TStringField)
 public:
  explicit TWideStringField(TComponent* AOwner);
};

/// Numbers: right-aligned, with a display format (FormatFloat syntax) and an edit format.
class TNumericField : public TField {
  KIV_CLASS(TNumericField, TField)
 public:
  explicit TNumericField(TComponent* AOwner);
  const String& GetDisplayFormat() const { return display_format_; }
  void SetDisplayFormat(const String& f) { display_format_ = f; }
  const String& GetEditFormat() const { return edit_format_; }
  void SetEditFormat(const String& f) { edit_format_ = f; }
  /// DisplayFormat for display, else EditFormat (DisplayFormat when that is empty).
  const String& FormatFor(bool display) const {
    return display || edit_format_.empty() ? display_format_ : edit_format_;
  }

 private:
  String display_format_;
  String edit_format_;
};

/// What TIntegerField and TLargeintField share: integers held as 64 bits, MinValue and MaxValue
/// (both 0: no limit beyond the class's own range), and the conversions. The platform keeps
/// the two apart (a large-integer field is not an integer field), so this class declares no
/// class identity of its own.
class TIntegerValueField : public TNumericField {
 public:
  int64_t GetMinValue() const { return min_value_; }
  void SetMinValue(int64_t v) { min_value_ = v; }
  int64_t GetMaxValue() const { return max_value_; }
  void SetMaxValue(int64_t v) { max_value_ = v; }

  String GetAsString() const override;
  /// Raises EDatabaseError outside the int32 range.
  int32_t GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  Extended GetAsCurrency() const override;
  /// Non-zero is True.
  bool GetAsBoolean() const override;
  void SetAsString(const String& value) override;
  void SetAsInteger(int32_t value) override { SetAsLargeInt(value); }
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsCurrency(Extended value) override { SetAsFloat(static_cast<double>(value)); }
  void SetAsBoolean(bool value) override { SetAsLargeInt(value ? 1 : 0); }
  void GetText(String& text, bool display) const override;

 protected:
  using TNumericField::TNumericField;
  /// False for null.
  bool ReadValue(int64_t& v) const;
  /// The class's own range.
  int64_t class_min_ = INT64_MIN;
  int64_t class_max_ = INT64_MAX;

 private:
  int64_t min_value_ = 0;
  int64_t max_value_ = 0;
};

/// 32-bit integers (the value is read as 64 bits; AsInteger checks the range), narrower in the
/// subclasses.
class TIntegerField : public TIntegerValueField {
  KIV_CLASS(TIntegerField, TNumericField)
 public:
  explicit TIntegerField(TComponent* AOwner);
};

class TSmallintField : public TIntegerField {
  KIV_CLASS(TSmallintField, TIntegerField)
 public:
  explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
  KIV_CLASS(TWordField, TIntegerField)
 public:
  explicit TWordField(TComponent* AOwner);
};

class TAutoIncField : public TIntegerField {
  KIV_CLASS(TAutoIncField, TIntegerField)
 public:
  explicit TAutoIncField(TComponent* AOwner);
};

/// 64-bit integers.
class TLargeintField : public TIntegerValueField {
  KIV_CLASS(TLargeintField, TNumericField)
 public:
  explicit TLargeintField(TComponent* AOwner);
};

/// What TFloatField and TBCDField share: numbers held as doubles, Currency, MinValue and
/// MaxValue (both 0: no limit), and the conversions. The platform keeps the two apart (a BCD
/// field is not a float field), so this class declares no class identity of its own.
class TDoubleValueField : public TNumericField {
 public:
  bool GetCurrency() const { return currency_; }
  void SetCurrency(bool v) { currency_ = v; }
  double GetMinValue() const { return min_value_; }
  void SetMinValue(double v) { min_value_ = v; }
  double GetMaxValue() const { return max_value_; }
  void SetMaxValue(double v) { max_value_ = v; }

  String GetAsString() const override;
  /// Rounded, halves to even.
  int32_t GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  void SetAsString(const String& value) override;
  void SetAsInteger(int32_t value) override { SetAsFloat(value); }
  void SetAsLargeInt(int64_t value) override { SetAsFloat(static_cast<double>(value)); }
  void SetAsCurrency(Extended value) override { SetAsFloat(static_cast<double>(value)); }

 protected:
  using TNumericField::TNumericField;
  bool ReadValue(double& v) const;
  /// Raises the range error when MinValue or MaxValue is set and value lies outside them.
  void CheckRange(double value) const;
  /// FormatFloat(DisplayFormat or EditFormat) when set; else FloatToStrF: ffCurrency (display)
  /// or ffFixed with CurrencyDecimals and currency_precision digits when Currency is set,
  /// ffGeneral with general_precision digits otherwise. Empty for null.
  void FormatText(String& text, bool display, int general_precision, int currency_precision) const;
  bool currency_ = false;

 private:
  double min_value_ = 0;
  double max_value_ = 0;
};

/// Doubles. DisplayText: FormatFloat(DisplayFormat) when set; else FloatToStrF ffGeneral with
/// Precision (default 15) digits, or ffCurrency with the settings' CurrencyDecimals when
/// Currency is set. MinValue and MaxValue (both 0: no limit) bound what may be stored.
class TFloatField : public TDoubleValueField {
  KIV_CLASS(TFloatField, TNumericField)
 public:
  explicit TFloatField(TComponent* AOwner);
  int GetPrecision() const { return precision_; }
  /// Clamped to 2..18, as FloatToStrF does.
  void SetPrecision(int p);

  void SetAsFloat(double value) override;
  void GetText(String& text, bool display) const override;

 protected:
  int precision_ = 15;
};

/// A float field with Currency set.
class TCurrencyField : public TFloatField {
  KIV_CLASS(TCurrencyField, TFloatField)
 public:
  explicit TCurrencyField(TComponent* AOwner);
};

/// Decimal numbers with Size (default 4) decimals, held as doubles rounded to Size decimals.
/// DisplayText as TFloatField, with 15 significant digits in the general format and 18 in the
/// currency format.
class TBCDField : public TDoubleValueField {
  KIV_CLASS(TBCDField, TNumericField)
 public:
  explicit TBCDField(TComponent* AOwner);
  /// Total digits as declared (0: not given); informative only.
  int GetPrecision() const { return precision_; }
  void SetPrecision(int p) { precision_ = p; }

  void SetAsFloat(double value) override;
  void GetText(String& text, bool display) const override;

 private:
  int precision_ = 0;
};

/// True/False; DisplayValues "Yes;No" gives the texts for true and false (empty: "True" and
/// "False"); setting text accepts any leading part of either, in any case.
class TBooleanField : public TField {
  KIV_CLASS(TBooleanField, TField)
 public:
  explicit TBooleanField(TComponent* AOwner);
  const String& GetDisplayValues() const { return display_values_; }
  void SetDisplayValues(const String& values);

  String GetAsString() const override;
  bool GetAsBoolean() const override;
  int32_t GetAsInteger() const override { return GetAsBoolean() ? 1 : 0; }
  int64_t GetAsLargeInt() const override { return GetAsInteger(); }
  void SetAsString(const String& value) override;
  void SetAsBoolean(bool value) override;
  void SetAsInteger(int32_t value) override { SetAsBoolean(value != 0); }
  void GetText(String& text, bool display) const override;

 private:
  bool ReadValue(bool& v) const;
  String display_values_;
  String true_text_ = U"True";
  String false_text_ = U"False";
};

/// Dates and times (TDateTime). DisplayText: FormatDateTime(DisplayFormat) when set; else the
/// settings' ShortDateFormat (TDateField), LongTimeFormat (TTimeField), or "c" (TDateTimeField:
/// short date, then long time unless the time is midnight).
class TDateTimeField : public TField {
  KIV_CLASS(TDateTimeField, TField)
 public:
  explicit TDateTimeField(TComponent* AOwner);
  const String& GetDisplayFormat() const { return display_format_; }
  void SetDisplayFormat(const String& f) { display_format_ = f; }

  String GetAsString() const override;
  double GetAsFloat() const override;
  TDateTime GetAsDateTime() const override;
  void SetAsString(const String& value) override;
  void SetAsFloat(double value) override { SetAsDateTime(value); }
  void SetAsDateTime(TDateTime value) override;
  void GetText(String& text, bool display) const override;

 protected:
  bool ReadValue(TDateTime& v) const;

 private:
  String display_format_;
};

class TDateField : public TDateTimeField {
  KIV_CLASS(TDateField, TDateTimeField)
 public:
  explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
  KIV_CLASS(TTimeField, TDateTimeField)
 public:
  explicit TTimeField(TComponent* AOwner);
};

/// Binary large objects. DisplayText is the type name in parentheses, upper-cased when the
/// field holds data ("(BLOB)", "(MEMO)", "(GRAPHIC)", "(WIDEMEMO)") and as written when null
/// ("(Blob)", "(Memo)"). AsString gives one character per byte (U+0000..U+00FF); TMemoField
/// decodes UTF-8 instead.
class TBlobField : public TField {
  KIV_CLASS(TBlobField, TField)
 public:
  explicit TBlobField(TComponent* AOwner);
  bool IsBlob() const override { return true; }
  TFieldType GetBlobType() const { return DataType(); }
  void SetBlobType(TFieldType t) { SetDataType(t); }
  /// The bytes of the current value as a view (valid until the record changes); empty for null
  /// and for a value the set holds as a number.
  std::string_view GetBlobBytes() const;
  /// A copy of the bytes; numbers as their text.
  std::vector<uint8_t> GetAsBytes() const;
  void SetAsBytes(const std::vector<uint8_t>& bytes);
  int64_t BlobSize() const { return static_cast<int64_t>(GetBlobBytes().size()); }

  String GetAsString() const override;
  void SetAsString(const String& value) override;
  void GetText(String& text, bool display) const override;

 protected:
  /// TStrings receive the text of AsString, line by line; a TPicture loads the bytes as a
  /// picture file recognised by its signature (TPicture::LoadFromBytes).
  void AssignTo(TPersistent* Dest) const override;
};

class TMemoField : public TBlobField {
  KIV_CLASS(TMemoField, TBlobField)
 public:
  explicit TMemoField(TComponent* AOwner);
  String GetAsString() const override;
  void SetAsString(const String& value) override;
};

class TWideMemoField : public TMemoField {
  KIV_CLASS(TWideMemoField, TMemoField)
 public:
  explicit TWideMemoField(TComponent* AOwner);
};

/// Picture bytes (the image controls load them through GetBlobBytes).
class TGraphicField : public TBlobField {
  KIV_CLASS(TGraphicField, TBlobField)
 public:
  explicit TGraphicField(TComponent* AOwner);
  bool GetGraphicHeader() const { return graphic_header_; }
  void SetGraphicHeader(bool v) { graphic_header_ = v; }

 private:
  bool graphic_header_ = true;
};

/// A new field of the default class for a type (owner: `owner`), or nullptr for a type without
/// a field class here.
TField* CreateFieldOfType(TFieldType type, TComponent* owner);

}  // namespace kiv
