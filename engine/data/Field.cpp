/*
 * Turns a data set's raw column values into typed, formatted field values and back. Reads start at
 * TField::Value, which fetches the current raw value from the owning set; the RawTo helpers
 * convert it by its stored kind and answer false for null, which the typed getters built on them
 * report as 0, false or empty text. Writes are parsed, range-checked, rounded or cut by the field
 * class and end in TField::Store, which passes them to the set. Value access therefore needs a
 * data set, while name, size and owning set go through CheckInactive first. CreateFieldOfType
 * picks the class for a column type.
 */
#include "engine/data/Field.h"

#include "engine/graphics/Picture.h"

#include <cmath>
#include <limits>

#include "engine/components/Strings.h"
#include "engine/format/DateTimeFormat.h"
#include "engine/format/FloatFormat.h"

namespace kiv {

// The second argument is the registered parent, which need not be the direct C++ base:
// TIntegerField and TLargeintField derive from TIntegerValueField, and TFloatField and TBCDField
// from TDoubleValueField, yet all four are registered under TNumericField. The two helper bases
// have no entry here.
KIV_IMPLEMENT_CLASS(TField, TComponent)
KIV_IMPLEMENT_CLASS(TStringField, TField)
KIV_IMPLEMENT_CLASS(TWideStringField, TStringField)
KIV_IMPLEMENT_CLASS(TNumericField, TField)
KIV_IMPLEMENT_CLASS(TIntegerField, TNumericField)
KIV_IMPLEMENT_CLASS(TSmallintField, TIntegerField)
KIV_IMPLEMENT_CLASS(TWordField, TIntegerField)
KIV_IMPLEMENT_CLASS(TAutoIncField, TIntegerField)
KIV_IMPLEMENT_CLASS(TLargeintField, TNumericField)
KIV_IMPLEMENT_CLASS(TFloatField, TNumericField)
KIV_IMPLEMENT_CLASS(TCurrencyField, TFloatField)
KIV_IMPLEMENT_CLASS(TBCDField, TNumericField)
KIV_IMPLEMENT_CLASS(TBooleanField, TField)
KIV_IMPLEMENT_CLASS(TDateTimeField, TField)
KIV_IMPLEMENT_CLASS(TDateField, TDateTimeField)
KIV_IMPLEMENT_CLASS(TTimeField, TDateTimeField)
KIV_IMPLEMENT_CLASS(TBlobField, TField)
KIV_IMPLEMENT_CLASS(TMemoField, TBlobField)
KIV_IMPLEMENT_CLASS(TWideMemoField, TMemoField)
KIV_IMPLEMENT_CLASS(TGraphicField, TBlobField)

namespace {

// Values a source stored as text are machine data: '.' decimals, whatever the user's settings.
const TFormatSettings& Invariant() {
  return DefaultFormatSettings();
}

// UTF-8 into a buffer the caller keeps; ASCII, the common case, without a temporary.
void AssignUtf8(String& out, std::string_view bytes) {
  // Sized for one character per byte, which holds only while the text is ASCII.
  out.resize(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The first byte of a multi-byte sequence ends the fast path: what was copied so far is
    // dropped and the whole text is decoded again from its start.
    if (c >= 0x80) {
      out = FromUtf8(bytes);
      return;
    }
    out[i] = c;
  }
}

// Writes the digits backwards into a stack buffer and then copies them out in reverse, so a
// caller's string can be reused without a temporary. 24 characters are enough, as a 64-bit
// magnitude has at most 20 digits.
void AssignInt(String& out, int64_t v) {
  char buf[24];
  int n = 0;
  // Negating in unsigned arithmetic keeps the lowest int64 valid: its magnitude,
  // 9223372036854775808, does not fit in int64_t, so a plain -v would overflow.
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  // The body runs at least once, so 0 gives "0" and not an empty text.
  do {
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  out.clear();
  if (v < 0) out.push_back('-');
  while (n > 0)
    out.push_back(static_cast<Char>(buf[--n]));
}

// Maps each byte to the character of the same code, 0 to 255, so no byte sequence is invalid. The
// cast to unsigned char matters where char is signed: byte 0xE9 must become U+00E9, not a
// sign-extended value.
String Latin1(std::string_view bytes) {
  String s;
  s.reserve(bytes.size());
  for (char b : bytes)
    s.push_back(static_cast<unsigned char>(b));
  return s;
}

// The reverse of Latin1. Characters from U+0100 up have no single-byte form and become '?', so
// only text within Latin-1 survives the round trip.
std::string ToLatin1(StringView s) {
  std::string out;
  out.reserve(s.size());
  for (Char c : s)
    out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

// Being [[noreturn]], it lets the switches below end a case with a call to it, without break or
// return and without falling into the next case.
[[noreturn]] void ConvertError(std::string_view text, const char* what) {
  throw EConvertError("'" + std::string(text) + "' is not a valid " + what);
}

// The text a string field shows for a raw value of any kind.
void RawText(const TFieldValue& v, String& out, const TFormatSettings& settings) {
  // Null gives empty text, so the result alone does not tell null from an empty string. Only
  // floats and dates depend on the settings; blob bytes are widened one by one and not decoded as
  // UTF-8.
  switch (v.Kind) {
    case TValueKind::Null:
      out.clear();
      return;
    case TValueKind::Integer:
      AssignInt(out, v.Int);
      return;
    case TValueKind::Float:
      out = FloatToStr(v.Float, settings);
      return;
    case TValueKind::Text:
      AssignUtf8(out, v.Bytes);
      return;
    case TValueKind::Blob:
      out = Latin1(v.Bytes);
      return;
    case TValueKind::DateTime:
      out = DateTimeToStr(v.Float, settings);
      return;
    case TValueKind::Boolean:
      out = v.Int != 0 ? U"True" : U"False";
      return;
  }
}

// Decimal ASCII without allocation; other forms go through StrToInt.
int64_t ParseInt(std::string_view text) {
  size_t i = 0;
  bool neg = false;
  // The sign is consumed only here; "-42" leaves i at 1 and neg true.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  // 18 digits are the limit because 999999999999999999 fits in int64_t, so the loop needs no
  // overflow check. Longer numbers, an empty text and a lone sign go to StrToInt.
  if (i < text.size() && text.size() - i <= 18) {
    int64_t acc = 0;
    size_t j = i;
    for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
      acc = acc * 10 + (text[j] - '0');
    // Only a text made of digits to its end is accepted here; "12x" stops at the x and is left to
    // StrToInt, which gets the full text with its sign.
    if (j == text.size()) return neg ? -acc : acc;
  }
  return StrToInt(FromUtf8(text));
}

// Raw values to numbers, false for null; a value that cannot convert raises EConvertError.
bool RawToInt64(const TFieldValue& v, int64_t& out) {
  switch (v.Kind) {
    case TValueKind::Null:
      return false;
    case TValueKind::Integer:
    case TValueKind::Boolean:
      out = v.Int;
      return true;
    case TValueKind::Float:
    case TValueKind::DateTime:
      // Round raises EMathError for a number it cannot turn into an integer. It is rethrown as
      // EConvertError, so callers meet one kind of conversion failure whatever the stored kind.
      try {
        out = Round(v.Float);
      } catch (const EMathError&) {
        ConvertError(ToUtf8(FloatToStr(v.Float, Invariant())), "integer value");
      }
      return true;
    case TValueKind::Text:
      out = ParseInt(v.Bytes);
      return true;
    case TValueKind::Blob:
      // The message quotes at most the first 40 bytes, since a blob can be very long.
      ConvertError(std::string(v.Bytes.substr(0, 40)), "integer value");
  }
  return false;
}

// Dates convert to their day number unchanged. Text is read with the invariant settings, so "1.5"
// means the same whatever decimal separator the data set's settings use; text that came from a
// user goes through the field's own Settings instead.
bool RawToDouble(const TFieldValue& v, double& out) {
  switch (v.Kind) {
    case TValueKind::Null:
      return false;
    case TValueKind::Integer:
    case TValueKind::Boolean:
      out = static_cast<double>(v.Int);
      return true;
    case TValueKind::Float:
    case TValueKind::DateTime:
      out = v.Float;
      return true;
    case TValueKind::Text:
      out = static_cast<double>(StrToFloat(FromUtf8(v.Bytes), Invariant()));
      return true;
    case TValueKind::Blob:
      ConvertError(std::string(v.Bytes.substr(0, 40)), "floating point value");
  }
  return false;
}

// SQLite numbers in date columns: a real is a Julian day number, an integer Unix seconds.
constexpr double kJulianDayOfZero = 2415018.5;  // 1899-12-30 00:00
constexpr double kUnixEpochDay = 25569.0;       // 1970-01-01

// Converts by stored kind, leaving out untouched for null, so callers initialise it first.
bool RawToDateTime(const TFieldValue& v, TDateTime& out) {
  switch (v.Kind) {
    case TValueKind::Null:
      return false;
    case TValueKind::DateTime:
      out = v.Float;
      return true;
    case TValueKind::Float:
      // Example: 2451545.0 - 2415018.5 = 36526.5, which is noon on 2000-01-01.
      out = v.Float - kJulianDayOfZero;
      return true;
    case TValueKind::Integer:
      // Example: 43200 seconds are 43200 / 86400 = 0.5 days, giving 25569.5, noon on 1970-01-01.
      // Dividing as double keeps the time of day, which integer division would drop.
      out = static_cast<double>(v.Int) / 86400.0 + kUnixEpochDay;
      return true;
    case TValueKind::Text:
      if (TryIsoToDateTime(v.Bytes, out)) return true;
      ConvertError(v.Bytes, "date and time");
    case TValueKind::Boolean:
      ConvertError(v.Int != 0 ? "True" : "False", "date and time");
    case TValueKind::Blob:
      ConvertError(std::string(v.Bytes.substr(0, 40)), "date and time");
  }
  return false;
}

bool WordIs(std::string_view text, std::string_view word) {
  return SameText(text, word);
}

// Numbers are true when not zero. Text must be one of the listed words in full, unlike
// TStringField::GetAsBoolean, which looks only at the first character; other text, an empty one
// included, raises EConvertError.
bool RawToBool(const TFieldValue& v, bool& out) {
  switch (v.Kind) {
    case TValueKind::Null:
      return false;
    case TValueKind::Integer:
    case TValueKind::Boolean:
      out = v.Int != 0;
      return true;
    case TValueKind::Float:
      out = v.Float != 0;
      return true;
    case TValueKind::Text: {
      for (const char* t : {"true", "t", "yes", "y", "1"}) {
        if (WordIs(v.Bytes, t)) {
          out = true;
          return true;
        }
      }
      for (const char* f : {"false", "f", "no", "n", "0"}) {
        if (WordIs(v.Bytes, f)) {
          out = false;
          return true;
        }
      }
      ConvertError(v.Bytes, "boolean value");
    }
    case TValueKind::DateTime:
    case TValueKind::Blob:
      ConvertError(std::string(v.Bytes.substr(0, 40)), "boolean value");
  }
  return false;
}

// Rounds to the four decimals of a currency value: 2.34567 becomes 23456.7, then 23457, then
// 2.3457.
Extended RoundCurrency(double v) {
  // From 9e14 on, the product with 10000 would reach 9e18, close to the int64 limit of about
  // 9.22e18 that Round has to meet. Such values, infinities and NaN are returned unrounded.
  if (!std::isfinite(v) || std::fabs(v) >= 9e14) return v;
  return static_cast<Extended>(Round(static_cast<Extended>(v) * 10000)) / 10000;
}

// Narrows for the 32-bit getters by raising instead of wrapping, and names the field so that the
// user can find the column.
int32_t CheckInt32(const TField& f, int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX)
    throw EConvertError("Value " + std::to_string(v) + " of field '" + ToUtf8(f.DisplayName()) +
                        "' is out of the integer range");
  return static_cast<int32_t>(v);
}

// Null gives empty text whatever the format, so a format string never sees it. Without a format
// the digits are written directly, which skips the detour through floating point.
void IntegerText(const TNumericField& f, bool has, int64_t v, bool display, String& text,
                 const TFormatSettings& settings) {
  if (!has) {
    text.clear();
    return;
  }
  const String& fmt = f.FormatFor(display);
  if (fmt.empty()) {
    AssignInt(text, v);
  } else {
    text = FormatFloat(fmt, static_cast<Extended>(v), settings);
  }
}

}  // namespace

// TField

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Detach is also called from BeforeDestruction; whichever call comes second finds dataset_ already
// nullptr and does nothing.
TField::~TField() {
  Detach();
}

void TField::BeforeDestruction() {
  Detach();
  TComponent::BeforeDestruction();
}

// dataset_ is cleared before RemoveField is called, so the field no longer refers to the set while
// the set updates its list, and a nested Detach returns at once.
void TField::Detach() {
  if (dataset_ == nullptr) return;
  TDataSet* ds = dataset_;
  dataset_ = nullptr;
  ds->RemoveField(this);
}

// Assigning the current name returns before the check, so it is accepted even while the set is
// open.
void TField::SetFieldName(const String& name) {
  if (name == field_name_) return;
  if (dataset_ != nullptr) dataset_->CheckInactive();
  field_name_ = name;
}

// Negative sizes become 0. For a string field 0 means no length limit (see
// TStringField::SetAsString); for a BCD field it means no decimals.
void TField::SetSize(int size) {
  if (dataset_ != nullptr) dataset_->CheckInactive();
  size_ = size < 0 ? 0 : size;
}

// An explicit width wins; otherwise string fields, the wide ones included, take their Size and the
// others 10.
int TField::GetDisplayWidth() const {
  if (display_width_ > 0) return display_width_;
  if (Is<TStringField>(this)) return size_;
  return 10;
}

// Moves the field from one set to another; nullptr only detaches it. Both sets are checked before
// anything changes, so if either check raises, the field stays where it was.
void TField::SetDataSet(TDataSet* dataset) {
  if (dataset == dataset_) return;
  if (dataset != nullptr) dataset->CheckInactive();
  if (dataset_ != nullptr) dataset_->CheckInactive();
  Detach();
  if (dataset != nullptr) {
    // dataset_ is set only after AddField returns: if that raises, the field is left without a set
    // and does not point to one that never took it.
    dataset->AddField(this);
    dataset_ = dataset;
  }
}

int TField::GetIndex() const {
  return dataset_ != nullptr ? dataset_->fields_.IndexOf(this) : -1;
}

void TField::SetIndex(int index) {
  if (dataset_ != nullptr) dataset_->fields_.Move(this, index);
}

TComponent* TField::GetParentComponent() const {
  return dataset_;
}

// A parent that is not a data set is ignored, and the field keeps the set it has.
void TField::SetParentComponent(TComponent* parent) {
  if (auto* ds = dynamic_cast<TDataSet*>(parent)) SetDataSet(ds);
}

// The common entry for reads. It returns a reference to the set's value, not a copy, so use it
// before anything makes the set change its record. Without a set it raises, as there is no record
// to read.
const TFieldValue& TField::Value() const {
  if (dataset_ == nullptr) DatabaseError("Field '" + ToUtf8(DisplayName()) + "' has no dataset");
  return dataset_->ValueAt(field_no_);
}

// Follows the set, so the fields of one set share their separators and date formats; a detached
// field falls back to the defaults.
const TFormatSettings& TField::Settings() const {
  return dataset_ != nullptr ? dataset_->FormatSettings() : DefaultFormatSettings();
}

// The common exit for writes: the setters convert and check first, then hand the result over here.
// The field keeps no copy, and the next read asks the set again.
void TField::Store(TStoredValue value) {
  if (dataset_ == nullptr) DatabaseError("Field '" + ToUtf8(DisplayName()) + "' has no dataset");
  dataset_->SetFieldValue(*this, std::move(value));
}

void TField::Clear() {
  Store(TStoredValue::Null());
}

void TField::AccessError(const char* type_name) const {
  DatabaseError("Cannot access field '" + ToUtf8(DisplayName()) + "' as type " + type_name);
}

void TField::InvalidValue(const String& text, const char* what) const {
  throw EConvertError("'" + ToUtf8(text) + "' is not a valid " + what + " for field '" +
                      ToUtf8(DisplayName()) + "'");
}

void TField::RangeError(const String& value, const String& min, const String& max) const {
  DatabaseError(ToUtf8(value) + " is not a valid value for field '" + ToUtf8(DisplayName()) +
                "'. The allowed range is " + ToUtf8(min) + " to " + ToUtf8(max));
}

String TField::GetAsString() const {
  String s;
  RawText(Value(), s, Settings());
  return s;
}

// The base getters and setters from here on raise for a type the field class does not support; a
// subclass overrides those it can serve. AccessError does not return, which is why no value
// follows it.
int32_t TField::GetAsInteger() const {
  AccessError("Integer");
}
int64_t TField::GetAsLargeInt() const {
  AccessError("Largeint");
}
double TField::GetAsFloat() const {
  AccessError("Float");
}
// Goes through the virtual GetAsFloat, so a subclass that overrides that one gets currency access
// too, rounded to four decimals.
Extended TField::GetAsCurrency() const {
  return RoundCurrency(GetAsFloat());
}
TDateTime TField::GetAsDateTime() const {
  AccessError("DateTime");
}
bool TField::GetAsBoolean() const {
  AccessError("Boolean");
}

void TField::SetAsString(const String& value) {
  Store(TStoredValue::Text(ToUtf8(value)));
}
void TField::SetAsInteger(int32_t) {
  AccessError("Integer");
}
void TField::SetAsLargeInt(int64_t) {
  AccessError("Largeint");
}
void TField::SetAsFloat(double) {
  AccessError("Float");
}
void TField::SetAsCurrency(Extended value) {
  SetAsFloat(static_cast<double>(value));
}
void TField::SetAsDateTime(TDateTime) {
  AccessError("DateTime");
}
void TField::SetAsBoolean(bool) {
  AccessError("Boolean");
}

// The default shows the same text for display and for editing; classes with formats override it
// and use the flag.
void TField::GetText(String& text, bool) const {
  text = GetAsString();
}

// TStringField

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  SetSize(20);
}

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) {
  SetDataType(ftWideString);
}

void TStringField::GetText(String& text, bool) const {
  RawText(Value(), text, Settings());
}

String TStringField::GetAsString() const {
  String s;
  RawText(Value(), s, Settings());
  return s;
}

int64_t TStringField::GetAsLargeInt() const {
  const TFieldValue& v = Value();
  // A raw integer is returned directly, without a round trip through text. In GetAsInteger the
  // same shortcut still has to pass CheckInt32.
  if (v.Kind == TValueKind::Integer) return v.Int;
  return StrToInt(GetAsString());
}

int32_t TStringField::GetAsInteger() const {
  const TFieldValue& v = Value();
  if (v.Kind == TValueKind::Integer) return CheckInt32(*this, v.Int);
  const String s = GetAsString();
  const int64_t n = StrToInt(s);
  if (n < INT32_MIN || n > INT32_MAX)
    throw EConvertError("'" + ToUtf8(s) + "' is not a valid integer value");
  return static_cast<int32_t>(n);
}

double TStringField::GetAsFloat() const {
  const TFieldValue& v = Value();
  if (v.Kind == TValueKind::Integer) return static_cast<double>(v.Int);
  if (v.Kind == TValueKind::Float) return v.Float;
  return static_cast<double>(StrToFloat(GetAsString(), Settings()));
}

// Tries the cheapest and least ambiguous reading first: a stored date as it is, then ISO text,
// which does not depend on the settings, and only then the date format of the settings.
TDateTime TStringField::GetAsDateTime() const {
  const TFieldValue& v = Value();
  if (v.Kind == TValueKind::DateTime) return v.Float;
  TDateTime d;
  if (v.Kind == TValueKind::Text && TryIsoToDateTime(v.Bytes, d)) return d;
  return StrToDateTime(GetAsString(), Settings());
}

// Only the first character decides, so "Yes", "true" and "1" are true and "No" is false. Null and
// empty text both read as false; another first character raises.
bool TStringField::GetAsBoolean() const {
  const String s = GetAsString();
  if (s.empty()) return false;
  switch (s[0]) {
    case 'Y':
    case 'y':
    case 'T':
    case 't':
    case '1':
      return true;
    case 'N':
    case 'n':
    case 'F':
    case 'f':
    case '0':
      return false;
    default:
      throw EConvertError("'" + ToUtf8(s) + "' is not a valid boolean value");
  }
}

void TStringField::SetAsString(const String& value) {
  const int size = GetSize();
  if (size > 0 && value.size() > static_cast<size_t>(size)) {
    // The cut is made on characters, before the conversion to UTF-8. Size therefore counts
    // characters and not bytes, and no multi-byte sequence is split. A Size of 0 stores the text
    // whole.
    Store(TStoredValue::Text(ToUtf8(StringView(value).substr(0, static_cast<size_t>(size)))));
  } else {
    Store(TStoredValue::Text(ToUtf8(value)));
  }
}

// This and the setters below turn the value into text and go through SetAsString, so the Size
// limit applies to them as well.
void TStringField::SetAsInteger(int32_t value) {
  SetAsString(IntToStr(value));
}
void TStringField::SetAsLargeInt(int64_t value) {
  SetAsString(IntToStr(value));
}
void TStringField::SetAsFloat(double value) {
  SetAsString(FloatToStr(value, Settings()));
}
void TStringField::SetAsDateTime(TDateTime value) {
  SetAsString(DateTimeToStr(value, Settings()));
}
void TStringField::SetAsBoolean(bool value) {
  SetAsString(value ? U"True" : U"False");
}

// TNumericField

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) {
  SetAlignment(taRightJustify);
}

// TIntegerValueField

bool TIntegerValueField::ReadValue(int64_t& v) const {
  return RawToInt64(Value(), v);
}

// The text for controls, which follows the display or edit format; GetAsString below gives the
// plain digits and ignores both.
void TIntegerValueField::GetText(String& text, bool display) const {
  int64_t v = 0;
  const bool has = ReadValue(v);
  IntegerText(*this, has, v, display, text, Settings());
}

String TIntegerValueField::GetAsString() const {
  int64_t v = 0;
  return ReadValue(v) ? IntToStr(v) : String();
}

int32_t TIntegerValueField::GetAsInteger() const {
  return CheckInt32(*this, GetAsLargeInt());
}

int64_t TIntegerValueField::GetAsLargeInt() const {
  int64_t v = 0;
  // The result of ReadValue is not needed: null leaves v at 0, which is the value reported for it.
  ReadValue(v);
  return v;
}

double TIntegerValueField::GetAsFloat() const {
  return static_cast<double>(GetAsLargeInt());
}

// Overrides the rounding version of TField, as a whole number has no decimals to round.
Extended TIntegerValueField::GetAsCurrency() const {
  return static_cast<Extended>(GetAsLargeInt());
}

bool TIntegerValueField::GetAsBoolean() const {
  return GetAsLargeInt() != 0;
}

void TIntegerValueField::SetAsLargeInt(int64_t value) {
  // Either bound being non-zero turns on both. With a minimum of 0 and a maximum of 100 the range
  // is 0 to 100; with both 0 the range of the class applies. The error names the range in force.
  const bool limited = min_value_ != 0 || max_value_ != 0;
  const int64_t lo = limited ? min_value_ : class_min_;
  const int64_t hi = limited ? max_value_ : class_max_;
  if (value < lo || value > hi) RangeError(IntToStr(value), IntToStr(lo), IntToStr(hi));
  Store(TStoredValue::Integer(value));
}

void TIntegerValueField::SetAsString(const String& value) {
  // Empty text means null, not 0.
  if (value.empty()) {
    Clear();
    return;
  }
  int64_t v;
  // Only the parsing is inside the try: a syntax error is rethrown with the field's name, while a
  // range error from SetAsLargeInt below passes through as it is.
  try {
    v = StrToInt(value);
  } catch (const EConvertError&) {
    InvalidValue(value, "integer value");
  }
  SetAsLargeInt(v);
}

void TIntegerValueField::SetAsFloat(double value) {
  int64_t v;
  try {
    // Fractions are rounded, not refused, and the range check then sees the rounded number.
    v = Round(value);
  } catch (const EMathError&) {
    InvalidValue(FloatToStr(value, Settings()), "integer value");
  }
  SetAsLargeInt(v);
}

// TIntegerField

TIntegerField::TIntegerField(TComponent* AOwner) : TIntegerValueField(AOwner) {
  SetDataType(ftInteger);
  class_min_ = INT32_MIN;
  class_max_ = INT32_MAX;
}

// Constructors run from base to derived, so the type and bounds set here replace those of
// TIntegerField. TAutoIncField changes only the type and keeps the 32-bit bounds.
TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftSmallint);
  class_min_ = INT16_MIN;
  class_max_ = INT16_MAX;
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftWord);
  class_min_ = 0;
  class_max_ = UINT16_MAX;
}

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftAutoInc);
}

// TLargeintField

TLargeintField::TLargeintField(TComponent* AOwner) : TIntegerValueField(AOwner) {
  SetDataType(ftLargeint);
}

// TDoubleValueField

bool TDoubleValueField::ReadValue(double& v) const {
  return RawToDouble(Value(), v);
}

void TDoubleValueField::CheckRange(double value) const {
  // As with integers, both bounds at 0 mean no limit, and one non-zero bound puts both in force.
  if ((min_value_ != 0 || max_value_ != 0) && (value < min_value_ || value > max_value_)) {
    RangeError(FloatToStr(value, Settings()), FloatToStr(min_value_, Settings()),
               FloatToStr(max_value_, Settings()));
  }
}

// Picks the text in a fixed order: null is empty, then an explicit format, then the currency form,
// then the general form. Currency uses ffCurrency for display but ffFixed for editing. The two
// precisions are separate because TBCDField wants 15 digits in the general form and 18 in the
// currency form.
void TDoubleValueField::FormatText(String& text, bool display, int general_precision,
                                   int currency_precision) const {
  double v = 0;
  if (!ReadValue(v)) {
    text.clear();
    return;
  }
  const String& fmt = FormatFor(display);
  if (!fmt.empty()) {
    text = FormatFloat(fmt, v, Settings());
  } else if (currency_) {
    text = FloatToStrF(v, display ? ffCurrency : ffFixed, currency_precision,
                       Settings().CurrencyDecimals, Settings());
  } else {
    text = FloatToStrF(v, ffGeneral, general_precision, 0, Settings());
  }
}

String TDoubleValueField::GetAsString() const {
  double v = 0;
  return ReadValue(v) ? FloatToStr(v, Settings()) : String();
}

double TDoubleValueField::GetAsFloat() const {
  double v = 0;
  ReadValue(v);
  return v;
}

int64_t TDoubleValueField::GetAsLargeInt() const {
  const double v = GetAsFloat();
  try {
    return Round(v);
  } catch (const EMathError&) {
    ConvertError(ToUtf8(FloatToStr(v, Settings())), "integer value");
  }
}

int32_t TDoubleValueField::GetAsInteger() const {
  return CheckInt32(*this, GetAsLargeInt());
}

// Empty text stores null. Other text is parsed with the field's own settings, as it comes from the
// user, and then goes through the virtual SetAsFloat, so the range check and the BCD rounding
// apply to typed text too.
void TDoubleValueField::SetAsString(const String& value) {
  if (value.empty()) {
    Clear();
    return;
  }
  Extended v;
  if (!TryStrToFloat(value, v, Settings())) InvalidValue(value, "floating point value");
  SetAsFloat(static_cast<double>(v));
}

// TFloatField

TFloatField::TFloatField(TComponent* AOwner) : TDoubleValueField(AOwner) {
  SetDataType(ftFloat);
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftCurrency);
  currency_ = true;
}

void TFloatField::SetPrecision(int p) {
  // Keeps the precision within 2 to 18: 1 becomes 2 and 25 becomes 18.
  precision_ = p < 2 ? 2 : (p > 18 ? 18 : p);
}

void TFloatField::GetText(String& text, bool display) const {
  FormatText(text, display, precision_, precision_);
}

void TFloatField::SetAsFloat(double value) {
  CheckRange(value);
  Store(TStoredValue::Float64(value));
}

// TBCDField

TBCDField::TBCDField(TComponent* AOwner) : TDoubleValueField(AOwner) {
  SetDataType(ftBCD);
  SetSize(4);
}

void TBCDField::GetText(String& text, bool display) const {
  FormatText(text, display, 15, 18);
}

// The range is checked on the value as given, before it is rounded.
void TBCDField::SetAsFloat(double value) {
  CheckRange(value);
  // Held with Size decimals, as a decimal column keeps it.
  const int decimals = GetSize() > 18 ? 18 : GetSize();
  // With a Size of 2, 12.347 is scaled to 1234.7, rounded to 1235 and stored as 12.35. Infinities,
  // NaN and magnitudes from 1e15 up are stored without rounding.
  if (std::isfinite(value) && std::fabs(value) < 1e15) {
    const Extended scale = std::pow(10.0L, decimals);
    value = static_cast<double>(static_cast<Extended>(Round(value * scale)) / scale);
  }
  Store(TStoredValue::Float64(value));
}

// TBooleanField

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBoolean);
}

// Splits at the first semicolon: "Yes;No" gives "Yes" and "No". Without a semicolon the whole text
// stands for true and the false text is empty, which also changes how SetAsString treats empty
// input. An empty argument restores "True" and "False".
void TBooleanField::SetDisplayValues(const String& values) {
  display_values_ = values;
  if (values.empty()) {
    true_text_ = U"True";
    false_text_ = U"False";
    return;
  }
  const size_t p = values.find(U';');
  if (p == String::npos) {
    true_text_ = values;
    false_text_.clear();
  } else {
    true_text_ = values.substr(0, p);
    false_text_ = values.substr(p + 1);
  }
}

bool TBooleanField::ReadValue(bool& v) const {
  return RawToBool(Value(), v);
}

void TBooleanField::GetText(String& text, bool) const {
  bool v = false;
  if (!ReadValue(v)) {
    text.clear();
    return;
  }
  text = v ? true_text_ : false_text_;
}

String TBooleanField::GetAsString() const {
  String s;
  GetText(s, false);
  return s;
}

bool TBooleanField::GetAsBoolean() const {
  bool v = false;
  ReadValue(v);
  return v;
}

void TBooleanField::SetAsBoolean(bool value) {
  Store(TStoredValue::Boolean(value));
}

void TBooleanField::SetAsString(const String& value) {
  if (value.empty()) {
    // Empty input matches an empty false text exactly and so stores false; when false has a text
    // of its own, empty input means null.
    if (false_text_.empty()) {
      SetAsBoolean(false);
    } else {
      Clear();
    }
    return;
  }
  // Any leading part of either text, in any case; the false text is tried first.
  auto starts = [&](const String& text) {
    // Input longer than the text cannot be a leading part of it. With "On;Off", "o" fits both and
    // is taken as false, "on" is true, and "offs" is refused.
    return value.size() <= text.size() && SameText(StringView(text).substr(0, value.size()), value);
  };
  if (starts(false_text_)) {
    SetAsBoolean(false);
  } else if (starts(true_text_)) {
    SetAsBoolean(true);
  } else {
    InvalidValue(value, "boolean value");
  }
}

// TDateTimeField

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftDateTime);
}
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) {
  SetDataType(ftDate);
}
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) {
  SetDataType(ftTime);
}

bool TDateTimeField::ReadValue(TDateTime& v) const {
  return RawToDateTime(Value(), v);
}

// The display format counts only for display; otherwise the field's type picks the date, time or
// combined form. GetAsString asks for the non-display text, so its result does not change with the
// display format.
void TDateTimeField::GetText(String& text, bool display) const {
  TDateTime v = 0;
  if (!ReadValue(v)) {
    text.clear();
    return;
  }
  const TFormatSettings& s = Settings();
  if (display && !display_format_.empty()) {
    text = FormatDateTime(display_format_, v, s);
  } else if (DataType() == ftDate) {
    text = FormatDateTime(s.ShortDateFormat, v, s);
  } else if (DataType() == ftTime) {
    text = FormatDateTime(s.LongTimeFormat, v, s);
  } else {
    text = FormatDateTime(U"", v, s);
  }
}

String TDateTimeField::GetAsString() const {
  String s;
  GetText(s, false);
  return s;
}

TDateTime TDateTimeField::GetAsDateTime() const {
  TDateTime v = 0;
  ReadValue(v);
  return v;
}

double TDateTimeField::GetAsFloat() const {
  return GetAsDateTime();
}

void TDateTimeField::SetAsDateTime(TDateTime value) {
  // A date field keeps the day, a time field the time of day (see DateTime.h for the sign).
  if (DataType() == ftDate) value = std::trunc(value);
  // Example: -1.25 less its whole part -1 is -0.25, and fabs makes it 0.25, 06:00. The fraction
  // counts forward from midnight even for days before the zero date, so its sign must go.
  if (DataType() == ftTime) value = std::fabs(value - std::trunc(value));
  Store(TStoredValue::DateTime(value));
}

// ISO text is tried first because it reads the same under any settings; only then is the text
// parsed by the settings, as a date, a time or both according to the field's type. Either way
// SetAsDateTime stores the result and drops the part the type does not keep.
void TDateTimeField::SetAsString(const String& value) {
  if (value.empty()) {
    Clear();
    return;
  }
  TDateTime v;
  const std::string utf8 = ToUtf8(value);
  if (TryIsoToDateTime(utf8, v)) {
    SetAsDateTime(v);
    return;
  }
  bool ok;
  const char* what;
  if (DataType() == ftDate) {
    ok = TryStrToDate(value, v, Settings());
    what = "date";
  } else if (DataType() == ftTime) {
    ok = TryStrToTime(value, v, Settings());
    what = "time";
  } else {
    ok = TryStrToDateTime(value, v, Settings());
    what = "date and time";
  }
  if (!ok) InvalidValue(value, what);
  SetAsDateTime(v);
}

// Blob fields

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBlob);
}
TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) {
  SetDataType(ftMemo);
}
TWideMemoField::TWideMemoField(TComponent* AOwner) : TMemoField(AOwner) {
  SetDataType(ftWideMemo);
}
TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) {
  SetDataType(ftGraphic);
}

// Returns a view of the record's own bytes, not a copy, so it must not be kept once the record
// changes. Null and values of other kinds, such as numbers, give an empty view.
std::string_view TBlobField::GetBlobBytes() const {
  const TFieldValue& v = Value();
  if (v.Kind == TValueKind::Text || v.Kind == TValueKind::Blob) return v.Bytes;
  return {};
}

// Unlike GetBlobBytes this copies, and it also covers other kinds by giving their invariant text:
// the number 1.5 becomes the three bytes of "1.5".
std::vector<uint8_t> TBlobField::GetAsBytes() const {
  const TFieldValue& v = Value();
  if (v.Kind == TValueKind::Null) return {};
  if (v.Kind == TValueKind::Text || v.Kind == TValueKind::Blob)
    return std::vector<uint8_t>(v.Bytes.begin(), v.Bytes.end());
  String s;
  RawText(v, s, Invariant());
  const std::string utf8 = ToUtf8(s);
  return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

void TBlobField::SetAsBytes(const std::vector<uint8_t>& bytes) {
  Store(TStoredValue::Blob(std::string(bytes.begin(), bytes.end())));
}

// One character per byte, so binary data passes through a String unchanged and SetAsString can
// write it back. TMemoField overrides both to treat the bytes as UTF-8 text.
String TBlobField::GetAsString() const {
  const TFieldValue& v = Value();
  if (v.Kind == TValueKind::Text || v.Kind == TValueKind::Blob) return Latin1(v.Bytes);
  String s;
  RawText(v, s, Settings());
  return s;
}

void TBlobField::SetAsString(const String& value) {
  Store(TStoredValue::Blob(ToLatin1(value)));
}

void TBlobField::GetText(String& text, bool) const {
  // "(Memo)" for a null value, "(MEMO)" for one with data.
  text = S(std::string("(") + FieldTypeName(DataType()) + ")");
  // Case is the only sign of whether there is data; the content itself is not shown.
  if (!IsNull()) text = UpperCase(text);
}

// A string list receives the text through the virtual GetAsString, so a memo arrives decoded as
// UTF-8. A picture receives the raw bytes, which a text conversion could alter. Other targets are
// left to the base class.
void TBlobField::AssignTo(TPersistent* Dest) const {
  if (auto* lines = dynamic_cast<TStrings*>(Dest)) {
    lines->SetText(GetAsString());
    return;
  }
  if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
    picture->LoadFromBytes(GetBlobBytes());
    return;
  }
  TField::AssignTo(Dest);
}

String TMemoField::GetAsString() const {
  const TFieldValue& v = Value();
  if (v.Kind == TValueKind::Text || v.Kind == TValueKind::Blob) return FromUtf8(v.Bytes);
  String s;
  RawText(v, s, Settings());
  return s;
}

// Stored as text and not as a blob, so the characters that ToLatin1 would replace by '?' are kept.
void TMemoField::SetAsString(const String& value) {
  Store(TStoredValue::Text(ToUtf8(value)));
}

// Factory

TField* CreateFieldOfType(TFieldType type, TComponent* owner) {
  switch (type) {
    case ftString:
    case ftFixedChar:
      return new TStringField(owner);
    case ftWideString:
    case ftFixedWideChar:
      return new TWideStringField(owner);
    case ftSmallint:
    // One-byte integers have no class of their own; their values fit in the 16-bit range.
    case ftShortint:
    case ftByte:
      return new TSmallintField(owner);
    case ftInteger:
      return new TIntegerField(owner);
    case ftWord:
      return new TWordField(owner);
    case ftAutoInc:
      return new TAutoIncField(owner);
    case ftLargeint:
    // An unsigned 32-bit value reaches 4294967295, beyond the range of TIntegerField, so it needs
    // the 64-bit class.
    case ftLongWord:
      return new TLargeintField(owner);
    case ftBoolean:
      return new TBooleanField(owner);
    case ftFloat:
    case ftExtended:
    case ftSingle:
      return new TFloatField(owner);
    case ftCurrency:
      return new TCurrencyField(owner);
    case ftBCD:
    case ftFMTBcd:
      return new TBCDField(owner);
    case ftDate:
      return new TDateField(owner);
    case ftTime:
      return new TTimeField(owner);
    case ftDateTime:
    case ftTimeStamp:
      return new TDateTimeField(owner);
    case ftMemo:
    case ftFmtMemo:
      return new TMemoField(owner);
    case ftWideMemo:
      return new TWideMemoField(owner);
    case ftGraphic:
      return new TGraphicField(owner);
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftTypedBinary:
    case ftOraBlob: {
      auto* f = new TBlobField(owner);
      // These types share one class, so the requested type is passed on to the field; the
      // constructor alone would leave it at ftBlob.
      f->SetBlobType(type);
      return f;
    }
    case ftOraClob: {
      auto* f = new TMemoField(owner);
      f->SetBlobType(type);
      return f;
    }
    default:
      return nullptr;
  }
}

}  // namespace kiv
