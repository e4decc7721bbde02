/*
 * Serves a CSV file as a data set held wholly in memory. Load reads the header into field
 * definitions, appends every value to text_, records one TCell per value in row order, and then
 * turns the cells into typed values column by column. Filter picks the rows that match the master
 * record, and InternalGetRecord copies one row into the current record. Text cells hold offsets
 * into text_, so cells_, text_, rows_ and columns_ must change together. Changing the file name,
 * delimiter, quote character, field types or master fields closes an open data set.
 */
#include "engine/data/CsvDataSet.h"

#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/data/CsvReader.h"
#include "engine/data/Field.h"
#include "engine/format/DateTime.h"
#include "engine/format/FloatFormat.h"

namespace kiv {

namespace {
// 256 MiB, which also keeps a value's length within the uint32_t that Load casts it to.
constexpr size_t kMaxValueBytes = size_t{256} << 20;
}  // namespace

KIV_IMPLEMENT_CLASS(TCsvDataSet, TDataSet)

namespace {

struct TTypeName {
  const char* name;
  TFieldType type;
};
// Names accepted as the value of a FieldTypes entry, compared without case. Inference picks only
// String, Integer, LargeInt, Float, Date and DateTime; the other types must be declared.
constexpr TTypeName kTypeNames[] = {
    {"String", ftString},     {"Integer", ftInteger}, {"LargeInt", ftLargeint}, {"Float", ftFloat},
    {"Currency", ftCurrency}, {"Boolean", ftBoolean}, {"Date", ftDate},         {"Time", ftTime},
    {"DateTime", ftDateTime}, {"Memo", ftMemo},
};

String TrimBlanks(StringView s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t'))
    ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
    --b;
  return String(s.substr(a, b - a));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Optional sign and decimal digits, within int64.
bool ParseIntText(std::string_view s, int64_t& v) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars takes no plus sign, so one is skipped here. The next test allows a minus only as
  // the very first character, which refuses "+-5".
  if (*b == '+') ++b;
  if (b == e || !(IsDigit(*b) || (*b == '-' && b == s.data()))) return false;
  auto [p, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && p == e;
}

// [sign] digits [. digits] [e [sign] digits], or [sign] . digits [...]: what a number column
// holds. Parsed exactly by from_chars.
bool ParseNumberText(std::string_view s, double& v) {
  // The shape is checked by hand first because from_chars would also accept words such as "inf"
  // and "nan". At least one digit is needed around the point, so "5." and ".5" pass while "."
  // fails.
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i]))
    ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i]))
      ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < s.size() && IsDigit(s[i]))
      ++i, ++exp;
    if (exp == 0) return false;
  }
  if (i != s.size()) return false;
  const char* b = s.data();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
  // A value out of range for a double, such as "1e999", passes the scan but fails here.
  return ec == std::errc() && p == s.data() + s.size();
}

// "007" and "00.5" are codes rather than numbers: inference keeps them as text.
bool HasLeadingZero(std::string_view s) {
  // A sign is stepped over, so "-05" counts as a code, while "0" and "0.5" do not.
  size_t i = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
  return i + 1 < s.size() && s[i] == '0' && IsDigit(s[i + 1]);
}

bool LooksLikeIsoDate(std::string_view s) {
  return s.size() >= 10 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) &&
         s[4] == '-' && IsDigit(s[5]) && IsDigit(s[6]) && s[7] == '-' && IsDigit(s[8]) &&
         IsDigit(s[9]);
}

bool ParseBoolText(std::string_view s, bool& v) {
  for (const char* t : {"true", "t", "yes", "y", "1"}) {
    if (SameText(s, std::string_view(t))) {
      v = true;
      return true;
    }
  }
  for (const char* f : {"false", "f", "no", "n", "0"}) {
    if (SameText(s, std::string_view(f))) {
      v = false;
      return true;
    }
  }
  return false;
}

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: the two bytes of
  // "é" give 1.
  for (char c : s)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// An empty setting gives '\0' where it is allowed. A NUL character itself is refused, so that
// result can only mean an empty setting.
char OneAscii(const String& s, bool allow_empty, const char* what, const TComponent* owner) {
  if (s.empty() && allow_empty) return '\0';
  if (s.size() != 1 || s[0] >= 0x80 || s[0] == '\r' || s[0] == '\n' || s[0] == 0)
    DatabaseError(std::string(what) + " must be one ASCII character", owner);
  return static_cast<char>(s[0]);
}

}  // namespace

// The three setters below call this before storing the new value, so the close still runs under
// the old settings.
void TCsvDataSet::SettingsChanged() {
  if (GetActive()) Close();
}

void TCsvDataSet::SetFileName(const String& name) {
  if (name == file_name_) return;
  SettingsChanged();
  file_name_ = name;
}

void TCsvDataSet::SetDelimiter(const String& d) {
  if (d == delimiter_) return;
  SettingsChanged();
  delimiter_ = d;
}

void TCsvDataSet::SetQuoteChar(const String& q) {
  if (q == quote_char_) return;
  SettingsChanged();
  quote_char_ = q;
}

TCsvDataSet::TCsvDataSet(TComponent* AOwner)
    : TDataSet(AOwner),
      field_types_(std::make_unique<TStringList>()),
      master_link_(std::make_unique<TMasterDataLink>([this] { MasterChanged(); })) {
  // Edits made directly to the list pass through no setter, so its change event closes the data
  // set.
  field_types_->OnChange = [this](TObject*) { SettingsChanged(); };
}

TCsvDataSet::~TCsvDataSet() {
  DestroyCursor();
  // The link's callback captures this object, so the link is detached while the members still
  // exist.
  master_link_->SetDataSource(nullptr);
}

TDataSource* TCsvDataSet::GetDataSource() const {
  return master_link_->GetDataSource();
}

void TCsvDataSet::SetDataSource(TDataSource* source) {
  if (source == GetDataSource()) return;
  // Refuses a source that already depends on this data set, since master changes would then come
  // back round.
  if (source != nullptr && source->IsLinkedTo(this)) Error("Circular datalinks are not allowed");
  master_link_->SetDataSource(source);
}

void TCsvDataSet::SetMasterFields(const String& fields) {
  if (fields == master_fields_) return;
  if (GetActive()) Close();
  master_fields_ = fields;
}

void TCsvDataSet::MasterChanged() {
  // requerying_ drops a change that arrives while Requery is still running. It is cleared on both
  // ways out, or later master moves would be ignored.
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

void TCsvDataSet::InternalRequery() {
  Filter();
}

// Rebuilds visible_ from the master's current record. Without a data source filtered_ is false and
// no rows are picked out; with one, visible_ starts empty, so a closed or empty master, or a null
// master value, leaves no matching rows.
void TCsvDataSet::Filter() {
  filtered_ = GetDataSource() != nullptr;
  visible_.clear();
  if (!filtered_) return;
  // The pairs: detail column, master field name.
  std::vector<std::pair<size_t, std::string>> pairs;
  const std::string spec = ToUtf8(master_fields_);
  size_t from = 0;
  // Splits at semicolons: "CustNo=Id; Region" matches CustNo with the master's Id, and Region with
  // the master field of the same name. Blank parts are skipped, so a trailing semicolon does no
  // harm.
  while (from <= spec.size()) {
    size_t to = spec.find(';', from);
    if (to == std::string::npos) to = spec.size();
    std::string part = spec.substr(from, to - from);
    from = to + 1;
    auto trim = [](std::string t) {
      const size_t a = t.find_first_not_of(" \t");
      if (a == std::string::npos) return std::string();
      return t.substr(a, t.find_last_not_of(" \t") - a + 1);
    };
    const size_t eq = part.find('=');
    const std::string detail = trim(part.substr(0, eq));
    const std::string master = eq == std::string::npos ? detail : trim(part.substr(eq + 1));
    if (detail.empty() && master.empty()) continue;
    size_t col = columns_;
    const std::vector<TFieldDef>& defs = FieldDefs();
    for (size_t c = 0; c < columns_ && c < defs.size(); ++c) {
      if (SameText(defs[c].Name, FromUtf8(detail))) col = c;
    }
    if (col == columns_) Error("MasterFields: '" + detail + "' matches no field");
    pairs.emplace_back(col, master);
  }
  if (pairs.empty()) Error("MasterFields names no field to match the master with");
  TDataSet* master = master_link_->GetActive() ? master_link_->GetDataSet() : nullptr;
  // Bof and Eof together mean that the master has no records.
  if (master == nullptr || (master->Bof() && master->Eof())) return;
  std::vector<TField*> masters;
  for (const auto& [col, name] : pairs) {
    TField* f = master->FindField(name);
    if (f == nullptr) {
      const std::string mname = master->GetName().empty() ? master->ClassName() : master->GetName();
      Error("MasterFields: '" + name + "' matches no field of the master data set " + mname);
    }
    if (f->IsNull()) return;  // a null never matches
    masters.push_back(f);
  }
  for (int64_t r = 0; r < rows_; ++r) {
    const TCell* row = cells_.data() + static_cast<size_t>(r) * columns_;
    bool match = true;
    for (size_t i = 0; i < pairs.size() && match; ++i) {
      const TCell& cell = row[pairs[i].first];
      TField& f = *masters[i];
      switch (cell.Kind) {
        case TValueKind::Null:
          match = false;
          break;
        case TValueKind::Text:
          // Text must match byte for byte, so case counts here, unlike in the detail column names.
          match = std::string_view(text_.data() + cell.Int, cell.Length) == ToUtf8(f.AsString());
          break;
        default: {
          // Other kinds are compared as doubles, so an Integer 5 matches a Float 5.0.
          const double v = cell.Kind == TValueKind::Float || cell.Kind == TValueKind::DateTime
                               ? cell.Float
                               : static_cast<double>(cell.Int);
          try {
            match = f.AsFloat() == v;
          } catch (const Exception&) {
            match = false;  // a text that is no number equals no number
          }
          break;
        }
      }
    }
    if (match) visible_.push_back(r);
  }
}

void TCsvDataSet::InternalOpen() {
  Load();
  try {
    Filter();
  } catch (...) {
    // A bad MasterFields is found only after loading, so the loaded rows are released before the
    // error goes on.
    InternalClose();
    throw;
  }
}

void TCsvDataSet::InternalInitFieldDefs() {
  // Types may have to be inferred from the values, so the whole file is loaded and then dropped.
  // The definitions stay, because InternalClose does not touch them.
  Load();
  InternalClose();
}

void TCsvDataSet::InternalClose() {
  text_.clear();
  // clear alone would keep the capacity; shrink_to_fit asks for the memory to be given back.
  text_.shrink_to_fit();
  cells_.clear();
  cells_.shrink_to_fit();
  rows_ = 0;
  columns_ = 0;
  visible_.clear();
  filtered_ = false;
}

bool TCsvDataSet::InternalGetRecord(int64_t index) {
  if (index < 0 || index >= InternalRecordCount()) return false;
  std::vector<TFieldValue>& cur = CurrentRecord();
  const TCell* row = cells_.data() + static_cast<size_t>(RowOf(index)) * columns_;
  for (size_t c = 0; c < columns_ && c < cur.size(); ++c) {
    const TCell& cell = row[c];
    TFieldValue& v = cur[c];
    // Each slot is reset because the record is reused: a null would otherwise keep the value of
    // the row read before.
    v.Kind = cell.Kind;
    v.Int = 0;
    v.Float = 0;
    v.Bytes = std::string_view();
    switch (cell.Kind) {
      case TValueKind::Text:
        // The view points into text_ without copying, so it holds only until Load or InternalClose
        // changes that buffer.
        v.Bytes = std::string_view(text_.data() + cell.Int, cell.Length);
        break;
      case TValueKind::Float:
      case TValueKind::DateTime:
        v.Float = cell.Float;
        break;
      case TValueKind::Integer:
      case TValueKind::Boolean:
        v.Int = cell.Int;
        break;
      default:
        break;
    }
  }
  return true;
}

std::string TCsvDataSet::SourceFile() const {
  const std::string name = ToUtf8(file_name_);
  return name.empty() ? std::string() : ResolvePath(name);
}

void TCsvDataSet::Load() {
  const std::string given = ToUtf8(file_name_);
  if (given.empty()) Error("no FileName given");
  const std::string path = ResolvePath(given);
  TCsvOptions options;
  options.Delimiter = OneAscii(delimiter_, false, "Delimiter", this);
  options.Quote = OneAscii(quote_char_, true, "QuoteChar", this);
  // An empty quote character never collides here, because OneAscii refuses an empty or NUL
  // delimiter.
  if (options.Quote == options.Delimiter) Error("QuoteChar and Delimiter must differ");

  std::string data;
  {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) Error("file '" + path + "' does not exist");
    if (!S_ISREG(st.st_mode)) Error("file '" + path + "' is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) Error("cannot read file '" + path + "'");
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) Error("cannot read file '" + path + "'");
  }
  auto fail = [&](int line, const std::string& message) {
    Error(path + "(" + std::to_string(line) + "): " + message);
  };

  TCsvReader reader(data, options);
  TCsvError err;
  std::vector<std::pair<size_t, size_t>> fields;
  std::string header;
  if (!reader.Next(header, fields, err)) {
    // Next returns false both at the end of the data and on a malformed record; a positive line
    // number marks the error.
    if (err.Line > 0) fail(err.Line, err.Message);
    Error("file '" + path + "' has no header row");
  }

  // Names: blanks around them dropped, empty ones numbered, repeated ones suffixed.
  std::vector<TFieldDef>& defs = FieldDefsRef();
  defs.clear();
  // Names compare without case; the index keeps naming linear in the number of columns.
  std::unordered_map<String, size_t> column_of;
  for (size_t i = 0; i < fields.size(); ++i) {
    String name =
        TrimBlanks(FromUtf8(std::string_view(header).substr(fields[i].first, fields[i].second)));
    if (name.empty()) name = U"Field" + IntToStr(static_cast<int64_t>(i + 1));
    // Suffixed names are tested again, so they cannot collide with real ones: the headers A, a,
    // A_1 become A, a_1, A_1_1.
    String unique = name;
    for (int n = 1; column_of.count(UpperCase(unique)) > 0; ++n)
      unique = name + U"_" + IntToStr(n);
    column_of.emplace(UpperCase(unique), i);
    TFieldDef d;
    d.Name = unique;
    d.FieldNo = static_cast<int>(i + 1);
    defs.push_back(std::move(d));
  }
  columns_ = defs.size();

  std::vector<bool> declared(columns_, false);
  // A declared type replaces inference for its column. Entries are read in order, so if a field is
  // listed twice the last one wins.
  for (int i = 0; i < field_types_->Count(); ++i) {
    const String name = TrimBlanks(field_types_->GetName(i));
    const String type = TrimBlanks(field_types_->GetValueFromIndex(i));
    if (name.empty() && type.empty()) continue;
    const auto found = column_of.find(UpperCase(name));
    const size_t col = found == column_of.end() ? columns_ : found->second;
    if (col == columns_)
      Error("FieldTypes names '" + ToUtf8(name) + "', which is no field of '" + path + "'");
    TFieldType t = ftUnknown;
    for (const TTypeName& tn : kTypeNames) {
      if (SameText(StringView(type), StringView(S(tn.name)))) t = tn.type;
    }
    if (t == ftUnknown)
      Error("FieldTypes: unknown type '" + ToUtf8(type) + "' for field '" + ToUtf8(name) +
            "' (String, Integer, LargeInt, Float, Currency, Boolean, Date, Time, DateTime, Memo)");
    defs[col].DataType = t;
    declared[col] = true;
  }

  // Every record as text first; types are decided once all values are known.
  text_.clear();
  cells_.clear();
  text_.reserve(data.size());
  std::vector<int> lines;
  // Next appends the record's text to text_ and reports each field as an offset and a length
  // there. Offsets, unlike pointers, stay right when the string grows and moves.
  while (reader.Next(text_, fields, err)) {
    if (fields.size() != columns_) {
      fail(reader.RecordLine(), "the record has " + std::to_string(fields.size()) +
                                    (fields.size() == 1 ? " field" : " fields") +
                                    " but the header has " + std::to_string(columns_));
    }
    for (const auto& [start, length] : fields) {
      // The same bound as a database value: one field never holds a runaway file.
      if (length > kMaxValueBytes)
        fail(reader.RecordLine(),
             "a value of more than " + std::to_string(kMaxValueBytes >> 20) + " MiB");
      TCell cell;
      cell.Int = static_cast<int64_t>(start);
      cell.Length = static_cast<uint32_t>(length);
      // A field with no characters becomes null and so plays no part in inference or conversion.
      cell.Kind = length == 0 ? TValueKind::Null : TValueKind::Text;
      cells_.push_back(cell);
    }
    lines.push_back(reader.RecordLine());
  }
  if (err.Line > 0) fail(err.Line, err.Message);
  rows_ = static_cast<int64_t>(lines.size());
  // The raw file is no longer needed. Swapping with an empty string frees its memory before the
  // conversion, which clear need not do.
  std::string().swap(data);

  auto view = [&](const TCell& c) { return std::string_view(text_.data() + c.Int, c.Length); };
  for (size_t col = 0; col < columns_; ++col) {
    TFieldDef& def = defs[col];
    size_t longest = 1;
    if (!declared[col]) {
      bool any = false, all_int = true, fits32 = true, all_num = true, all_date = true;
      bool any_time = false;
      for (int64_t r = 0; r < rows_; ++r) {
        const TCell& c = cells_[static_cast<size_t>(r) * columns_ + col];
        if (c.Kind == TValueKind::Null) continue;
        any = true;
        const std::string_view s = view(c);
        longest = std::max(longest, CodePoints(s));
        int64_t iv;
        double dv;
        const bool code = HasLeadingZero(s);
        if (all_int) {
          if (code || !ParseIntText(s, iv)) {
            all_int = false;
          } else if (iv < INT32_MIN || iv > INT32_MAX) {
            fits32 = false;
          }
        }
        // Numbers are tested only from the value that ends all_int, since the integers before it
        // are numbers too: 1, 2, 3.5 becomes Float, while a further 007 makes the column String.
        if (all_num && !all_int && (code || !ParseNumberText(s, dv))) all_num = false;
        if (all_date) {
          TDateTime d;
          if (!LooksLikeIsoDate(s) || !TryIsoToDateTime(s, d)) {
            all_date = false;
          } else if (s.size() > 10) {
            any_time = true;
          }
        }
      }
      if (!any) {
        def.DataType = ftString;
      } else if (all_int) {
        def.DataType = fits32 ? ftInteger : ftLargeint;
      } else if (all_num) {
        def.DataType = ftFloat;
      } else if (all_date) {
        // A single value longer than the ten characters of a date makes the whole column DateTime.
        def.DataType = any_time ? ftDateTime : ftDate;
      } else {
        def.DataType = ftString;
      }
    }
    const String& fname = def.Name;
    auto bad = [&](int64_t r, std::string_view s, const char* what) {
      fail(lines[static_cast<size_t>(r)], "'" + std::string(s) + "' is not a valid " + what +
                                              " for field '" + ToUtf8(fname) + "'");
    };
    // The second pass overwrites each cell in place with its typed value. Inferred columns were
    // already accepted by the same parsers, so the fallbacks and errors below matter only to
    // declared ones.
    for (int64_t r = 0; r < rows_; ++r) {
      TCell& c = cells_[static_cast<size_t>(r) * columns_ + col];
      if (c.Kind == TValueKind::Null) continue;
      const std::string_view s = view(c);
      switch (def.DataType) {
        case ftInteger:
        case ftLargeint: {
          int64_t v;
          if (!ParseIntText(s, v)) {
            try {
              v = StrToInt(FromUtf8(s));
            } catch (const EConvertError&) {
              bad(r, s, "integer value");
            }
          }
          // 3000000000 fits int64 but not Integer, so it is refused here and needs LargeInt.
          if (def.DataType == ftInteger && (v < INT32_MIN || v > INT32_MAX))
            fail(lines[static_cast<size_t>(r)], "'" + std::string(s) +
                                                    "' is out of the Integer range for field '" +
                                                    ToUtf8(fname) + "'");
          c.Kind = TValueKind::Integer;
          c.Int = v;
          break;
        }
        case ftFloat:
        case ftCurrency: {
          double v;
          if (!ParseNumberText(s, v)) {
            Extended e;
            if (!TryStrToFloat(FromUtf8(s), e, DefaultFormatSettings()))
              bad(r, s, "floating point value");
            v = static_cast<double>(e);
          }
          c.Kind = TValueKind::Float;
          c.Float = v;
          break;
        }
        case ftBoolean: {
          bool v;
          if (!ParseBoolText(s, v)) bad(r, s, "boolean value");
          c.Kind = TValueKind::Boolean;
          c.Int = v ? 1 : 0;
          break;
        }
        case ftDate:
        case ftTime:
        case ftDateTime: {
          TDateTime v;
          if (!TryIsoToDateTime(s, v)) bad(r, s, "date and time");
          c.Kind = TValueKind::DateTime;
          c.Float = v;
          break;
        }
        default:
          // Text cells stay as they are; inferred columns were already measured in the first pass.
          if (declared[col]) longest = std::max(longest, CodePoints(s));
          break;
      }
    }
    // Size counts code points rather than bytes and is at least 1, even for a column without
    // values.
    if (def.DataType == ftString) def.Size = static_cast<int>(std::min<size_t>(longest, INT_MAX));
  }
}

}  // namespace kiv
