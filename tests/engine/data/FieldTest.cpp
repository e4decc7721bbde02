/*
 * Checks how data set fields turn stored values into display text, edit text and typed values, and
 * how they accept writes. The table-driven tests build a fresh one-field memory set for each case,
 * so nothing carries over from one to the next. Display and read cases go through TOneValue, which
 * appends the record for them; write cases call Append, a setter and Post on a set of their own.
 * Raised errors are turned into text with their class name in front, so a single expected string
 * can stand for a value or an error. The remaining tests cover edit rules, blob bytes, labels and
 * the lifetime of fields owned by a form.
 */
#include "engine/data/Field.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/components/Strings.h"
#include "engine/data/MemDataSet.h"
#include "engine/format/DateTime.h"

namespace kiv {
namespace {

// A one-field memory set holding one value, the field's display options set.
struct TOneValue {
  // The set keeps the field alive; the pointer below is borrowed and valid only while this struct
  // exists.
  TOwned<TMemDataSet> set = MakeOwned<TMemDataSet>();
  TField* field = nullptr;

  // The column is defined before Open and the field looked up after it. The constructor leaves the
  // set open on its one record and outside edit mode, so a test that writes must call Edit first.
  TOneValue(TFieldType type, const TMemValue& value, const String& format = {}, int size = 0) {
    set->SetName("Mem1");
    set->AddField("F", type, size);
    set->Open();
    field = &set->FieldByName("F");
    // Each cast gives null for a field of another family, so the one format argument reaches
    // whichever setter the field has. Text and blob fields match none of the three and ignore it.
    if (auto* n = dynamic_cast<TNumericField*>(field)) n->SetDisplayFormat(format);
    if (auto* d = dynamic_cast<TDateTimeField*>(field)) d->SetDisplayFormat(format);
    if (auto* b = dynamic_cast<TBooleanField*>(field)) b->SetDisplayValues(format);
    // A nullptr value makes the field null, which is how the null cases are built.
    set->AppendRecord({value});
  }
};

// A date counts whole days and a time is a fraction of one day, so kDay + kTime is 15 March 2023
// at 10:30:05.
const TDateTime kDay = EncodeDate(2023, 3, 15);
const TDateTime kTime = EncodeTime(10, 30, 5, 0);

// One value with both texts expected from it. The format shapes display only: 1234567 with #,##0
// displays as 1,234,567 but still reads as 1234567. Booleans are the exception, because Yes;No
// changes both texts.
struct TDisplayCase {
  const char* what;
  TFieldType type;
  TMemValue value;
  const char32_t* format;  // DisplayFormat, or DisplayValues for booleans
  const char32_t* display;
  const char32_t* as_string;
  const char* field_class;
};

// Runs each case through a new set and compares the class, the type and both texts. The strings
// are converted to UTF-8 first, so that a failure prints readable text.
TEST(FieldDisplay, EveryClassDisplaysAsThePlatformDoes) {
  // Some values are picked for their edges. 9007199254740993 is 2 to the power 53 plus 1, which a
  // double cannot hold, so a detour through floating point would show. In 0.0;(0.0);zero the
  // second section serves negatives, hence -3 gives (3.0). A null number, date or boolean displays
  // as empty text even with a format, while a null blob shows its type name in mixed case, (Memo),
  // against (MEMO) for one with content.
  const TDisplayCase cases[] = {
      {"text", ftString, "Hello", U"", U"Hello", U"Hello", "TStringField"},
      {"null text", ftString, nullptr, U"", U"", U"", "TStringField"},
      {"non-ASCII text", ftWideString, "Grüße", U"", U"Grüße", U"Grüße", "TWideStringField"},
      {"integer", ftInteger, 1234, U"", U"1234", U"1234", "TIntegerField"},
      {"integer grouped", ftInteger, 1234567, U"#,##0", U"1,234,567", U"1234567", "TIntegerField"},
      {"integer padded", ftInteger, -5, U"0000", U"-0005", U"-5", "TIntegerField"},
      {"smallint", ftSmallint, 42, U"", U"42", U"42", "TSmallintField"},
      {"word", ftWord, 65535, U"", U"65535", U"65535", "TWordField"},
      {"autoinc", ftAutoInc, 7, U"", U"7", U"7", "TAutoIncField"},
      {"largeint", ftLargeint, 9007199254740993LL, U"", U"9007199254740993", U"9007199254740993",
       "TLargeintField"},
      {"largeint grouped", ftLargeint, 5000000000LL, U"#,##0", U"5,000,000,000", U"5000000000",
       "TLargeintField"},
      {"null integer", ftInteger, nullptr, U"#,##0", U"", U"", "TIntegerField"},
      {"float", ftFloat, 1234.5, U"", U"1234.5", U"1234.5", "TFloatField"},
      {"float tenth", ftFloat, 0.1, U"", U"0.1", U"0.1", "TFloatField"},
      {"float large", ftFloat, 1e20, U"", U"1E20", U"1E20", "TFloatField"},
      {"float format", ftFloat, 1234.5, U"#,##0.00", U"1,234.50", U"1234.5", "TFloatField"},
      {"float sections", ftFloat, -3.0, U"0.0;(0.0);zero", U"(3.0)", U"-3", "TFloatField"},
      {"null float", ftFloat, nullptr, U"0.00", U"", U"", "TFloatField"},
      {"currency", ftCurrency, 1234.5, U"", U"$1,234.50", U"1234.5", "TCurrencyField"},
      {"negative currency", ftCurrency, -2.5, U"", U"($2.50)", U"-2.5", "TCurrencyField"},
      {"currency format", ftCurrency, 3.14159, U"0.00", U"3.14", U"3.14159", "TCurrencyField"},
      {"bcd", ftBCD, 12.3456, U"", U"12.3456", U"12.3456", "TBCDField"},
      {"bcd format", ftBCD, 2.5, U"0.00", U"2.50", U"2.5", "TBCDField"},
      {"true", ftBoolean, true, U"", U"True", U"True", "TBooleanField"},
      {"false", ftBoolean, false, U"", U"False", U"False", "TBooleanField"},
      {"yes", ftBoolean, true, U"Yes;No", U"Yes", U"Yes", "TBooleanField"},
      {"no", ftBoolean, false, U"Yes;No", U"No", U"No", "TBooleanField"},
      {"null boolean", ftBoolean, nullptr, U"Yes;No", U"", U"", "TBooleanField"},
      {"date", ftDate, kDay, U"", U"15/03/2023", U"15/03/2023", "TDateField"},
      {"date format", ftDate, kDay, U"yyyy-mm-dd", U"2023-03-15", U"15/03/2023", "TDateField"},
      {"time", ftTime, kTime, U"", U"10:30:05", U"10:30:05", "TTimeField"},
      {"time format", ftTime, kTime, U"hh:nn", U"10:30", U"10:30:05", "TTimeField"},
      {"date-time", ftDateTime, kDay + kTime, U"", U"15/03/2023 10:30:05", U"15/03/2023 10:30:05",
       "TDateTimeField"},
      {"date-time at midnight", ftDateTime, kDay, U"", U"15/03/2023", U"15/03/2023",
       "TDateTimeField"},
      {"date-time format", ftDateTime, kDay + kTime, U"d mmm yyyy hh:nn", U"15 Mar 2023 10:30",
       U"15/03/2023 10:30:05", "TDateTimeField"},
      {"null date", ftDate, nullptr, U"yyyy", U"", U"", "TDateField"},
      {"memo", ftMemo, "line 1\r\nline 2", U"", U"(MEMO)", U"line 1\r\nline 2", "TMemoField"},
      {"null memo", ftMemo, nullptr, U"", U"(Memo)", U"", "TMemoField"},
      {"wide memo", ftWideMemo, "x", U"", U"(WIDEMEMO)", U"x", "TWideMemoField"},
      {"blob", ftBlob, "AB", U"", U"(BLOB)", U"AB", "TBlobField"},
      {"null blob", ftBlob, nullptr, U"", U"(Blob)", U"", "TBlobField"},
      {"graphic", ftGraphic, "GIF89a", U"", U"(GRAPHIC)", U"GIF89a", "TGraphicField"},
      {"null graphic", ftGraphic, nullptr, U"", U"(Graphic)", U"", "TGraphicField"},
  };
  for (const TDisplayCase& c : cases) {
    SCOPED_TRACE(c.what);
    // No size is passed, so string columns are created with size 0 here and must still give back
    // the whole text.
    TOneValue one(c.type, c.value, c.format);
    EXPECT_EQ(one.field->ClassName(), c.field_class);
    EXPECT_EQ(one.field->DataType(), c.type);
    EXPECT_EQ(ToUtf8(one.field->DisplayText()), ToUtf8(c.display));
    EXPECT_EQ(ToUtf8(one.field->AsString()), ToUtf8(c.as_string));
    // The buffer starts out longer than the expected texts, so a GetDisplayText that appended, or
    // left an old tail behind, would fail. For null text it has to end up empty.
    String reused = U"previous text that is longer";
    one.field->GetDisplayText(reused);
    EXPECT_EQ(ToUtf8(reused), ToUtf8(c.display));
  }
}

// Text is what an editor would show. It takes the EditFormat if there is one, else the
// DisplayFormat, so 1234.5 displays as 1,234.50 but is edited as 1234.5. A currency field with
// neither format gives two decimals without symbol or grouping: 1234.50, not $1,234.50.
TEST(FieldDisplay, EditTextUsesEditFormatAndFixedCurrency) {
  TOneValue f(ftFloat, 1234.5, U"#,##0.00");
  static_cast<TNumericField*>(f.field)->SetEditFormat(U"0.0");
  EXPECT_EQ(ToUtf8(f.field->DisplayText()), "1,234.50");
  EXPECT_EQ(ToUtf8(f.field->Text()), "1234.5");
  TOneValue c(ftCurrency, 1234.5);
  EXPECT_EQ(ToUtf8(c.field->Text()), "1234.50");
  TOneValue i(ftInteger, 7, U"000");
  EXPECT_EQ(ToUtf8(i.field->Text()), "007");  // no EditFormat: DisplayFormat serves
}

// Separators come from the set's settings and not from the format string. There the comma and the
// point are only placeholders, so #,##0.00 with swapped separators turns 1234.5 into 1.234,50.
TEST(FieldDisplay, FollowsTheSetsFormatSettings) {
  TFormatSettings fr = DefaultFormatSettings();
  fr.DecimalSeparator = U',';
  fr.ThousandSeparator = U'.';
  fr.ShortDateFormat = U"yyyy/mm/dd";
  // The slash in ShortDateFormat stands for this separator, so yyyy/mm/dd comes out as 2023-03-15.
  fr.DateSeparator = U'-';
  TOneValue f(ftFloat, 1234.5, U"#,##0.00");
  // The settings arrive after the record is stored, so the text has to be formed with the settings
  // in force when it is asked for.
  f.set->SetFormatSettings(fr);
  EXPECT_EQ(ToUtf8(f.field->DisplayText()), "1.234,50");
  TOneValue d(ftDate, kDay);
  d.set->SetFormatSettings(fr);
  EXPECT_EQ(ToUtf8(d.field->DisplayText()), "2023-03-15");
}

// Each read function calls one getter and turns the result into text, so that getters with
// different return types fit in one table.
struct TReadCase {
  const char* what;
  TFieldType type;
  TMemValue value;
  std::function<std::string(const TField&)> read;
  std::string expected;  // the value read, or the error message
};

// Writes six decimals, so 2.5 becomes 2.500000. Expected values that are numbers pass through it
// too, which keeps both sides in the same form.
std::string Num(double v) {
  return std::to_string(v);
}

// A conversion that fails because of the content raises EConvertError and quotes the value; a pair
// of types that has no conversion raises EDatabaseError and names the field. A null integer raises
// nothing and reads as 0.
TEST(FieldConversion, ReadingConvertsOrRaisesWithTheValue) {
  // It takes two halves to pin down the rounding: 2.5 gives 2 and 3.5 gives 4, where rounding up
  // would give 3 and 4 and cutting off 2 and 3. 5000000000 lies above 2147483647, so AsInteger
  // must raise instead of wrapping, while AsLargeInt returns it whole. Currency keeps four
  // decimals, so 1.23456 reads as 1.2346.
  const TReadCase cases[] = {
      {"string as integer", ftString, "42",
       [](const TField& f) { return std::to_string(f.AsInteger()); }, "42"},
      {"string not an integer", ftString, "abc",
       [](const TField& f) { return std::to_string(f.AsInteger()); },
       "EConvertError: 'abc' is not a valid integer value"},
      {"string as float", ftString, "2.5", [](const TField& f) { return Num(f.AsFloat()); },
       Num(2.5)},
      {"string not a float", ftString, "x", [](const TField& f) { return Num(f.AsFloat()); },
       "EConvertError: 'x' is not a valid floating point value"},
      {"string as ISO date", ftString, "2023-03-15",
       [](const TField& f) { return Num(f.AsDateTime()); }, Num(kDay)},
      {"string not a date", ftString, "x", [](const TField& f) { return Num(f.AsDateTime()); },
       "EConvertError: 'x' is not a valid date and time"},
      {"string as boolean", ftString, "Yes",
       [](const TField& f) { return std::to_string(f.AsBoolean()); }, "1"},
      {"string not a boolean", ftString, "maybe",
       [](const TField& f) { return std::to_string(f.AsBoolean()); },
       "EConvertError: 'maybe' is not a valid boolean value"},
      {"integer as float", ftInteger, 42, [](const TField& f) { return Num(f.AsFloat()); },
       Num(42)},
      {"integer as boolean", ftInteger, 3,
       [](const TField& f) { return std::to_string(f.AsBoolean()); }, "1"},
      {"integer as date", ftInteger, 3, [](const TField& f) { return Num(f.AsDateTime()); },
       "EDatabaseError: Cannot access field 'F' as type DateTime"},
      {"float rounds half to even", ftFloat, 2.5,
       [](const TField& f) { return std::to_string(f.AsInteger()); }, "2"},
      {"float rounds up", ftFloat, 3.5,
       [](const TField& f) { return std::to_string(f.AsInteger()); }, "4"},
      {"currency keeps four decimals", ftFloat, 1.23456,
       [](const TField& f) { return Num(static_cast<double>(f.AsCurrency())); }, Num(1.2346)},
      {"largeint beyond int32", ftLargeint, 5000000000LL,
       [](const TField& f) { return std::to_string(f.AsInteger()); },
       "EConvertError: Value 5000000000 of field 'F' is out of the integer range"},
      {"largeint as largeint", ftLargeint, 5000000000LL,
       [](const TField& f) { return std::to_string(f.AsLargeInt()); }, "5000000000"},
      {"boolean as integer", ftBoolean, true,
       [](const TField& f) { return std::to_string(f.AsInteger()); }, "1"},
      {"date as float", ftDate, kDay, [](const TField& f) { return Num(f.AsFloat()); }, Num(kDay)},
      {"date as integer", ftDate, kDay,
       [](const TField& f) { return std::to_string(f.AsInteger()); },
       "EDatabaseError: Cannot access field 'F' as type Integer"},
      {"null integer reads 0", ftInteger, nullptr,
       [](const TField& f) { return std::to_string(f.AsInteger()); }, "0"},
      {"memo decodes UTF-8", ftMemo, "h\xC3\xA9",
       [](const TField& f) { return ToUtf8(f.AsString()); }, "h\xC3\xA9"},
      {"blob bytes", ftBlob, "A\x01Z",
       [](const TField& f) {
         // The cast holds because this case uses ftBlob. Z is no hex digit, so the escape in the
         // literal ends at 01 and the value is three bytes, the control byte included.
         auto b = static_cast<const TBlobField&>(f).GetAsBytes();
         return std::string(b.begin(), b.end());
       },
       "A\x01Z"},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TOneValue one(c.type, c.value);
    std::string got;
    // Exceptions of other types are not caught here, so they fail the test instead of being
    // compared.
    try {
      got = c.read(*one.field);
    } catch (const EConvertError& e) {
      // With the class name in front, an error with the right words but the wrong class still
      // fails the case.
      got = std::string("EConvertError: ") + e.what();
    } catch (const EDatabaseError& e) {
      got = std::string("EDatabaseError: ") + e.what();
    }
    EXPECT_EQ(got, c.expected);
  }
}

// One write through a setter of the field. The result is read back as text, so one table covers
// every type.
struct TWriteCase {
  const char* what;
  TFieldType type;
  std::function<void(TField&)> write;
  std::string expected;  // AsString afterwards, or the error message
  // Passed to SetDisplayValues, so it matters to boolean fields alone. They need it for writing
  // too, as the text is matched against these words.
  const char32_t* options = U"";
};

// Text that does not parse raises EConvertError, while a number outside the type's range raises
// EDatabaseError with the limits. Other values are fitted to the field: 2.5 becomes 2 in an
// integer, 1.234567 becomes 1.2346 in a BCD field, and a date field drops the time of day.
TEST(FieldConversion, WritingChecksTextAndRange) {
  const TWriteCase cases[] = {
      {"integer from text", ftInteger, [](TField& f) { f.SetAsString(U"12"); }, "12"},
      {"integer from bad text", ftInteger, [](TField& f) { f.SetAsString(U"abc"); },
       "EConvertError: 'abc' is not a valid integer value for field 'F'"},
      {"smallint out of range", ftSmallint, [](TField& f) { f.SetAsInteger(40000); },
       "EDatabaseError: 40000 is not a valid value for field 'F'. The allowed range is "
       "-32768 to 32767"},
      {"word below zero", ftWord, [](TField& f) { f.SetAsInteger(-1); },
       "EDatabaseError: -1 is not a valid value for field 'F'. The allowed range is 0 to "
       "65535"},
      {"integer from float rounds", ftInteger, [](TField& f) { f.SetAsFloat(2.5); }, "2"},
      {"empty text clears", ftInteger, [](TField& f) { f.SetAsString(U""); }, ""},
      {"float from text", ftFloat, [](TField& f) { f.SetAsString(U"2.25"); }, "2.25"},
      {"float from bad text", ftFloat, [](TField& f) { f.SetAsString(U"x"); },
       "EConvertError: 'x' is not a valid floating point value for field 'F'"},
      {"bcd keeps its decimals", ftBCD, [](TField& f) { f.SetAsFloat(1.234567); }, "1.2346"},
      {"date from ISO text", ftDate, [](TField& f) { f.SetAsString(U"2023-03-15"); }, "15/03/2023"},
      {"date from settings text", ftDate, [](TField& f) { f.SetAsString(U"15/03/2023"); },
       "15/03/2023"},
      {"date drops the time", ftDate, [](TField& f) { f.SetAsDateTime(kDay + kTime); },
       "15/03/2023"},
      {"date from bad text", ftDate, [](TField& f) { f.SetAsString(U"x"); },
       "EConvertError: 'x' is not a valid date for field 'F'"},
      {"time from bad text", ftTime, [](TField& f) { f.SetAsString(U"x"); },
       "EConvertError: 'x' is not a valid time for field 'F'"},
      {"date-time from bad text", ftDateTime, [](TField& f) { f.SetAsString(U"x"); },
       "EConvertError: 'x' is not a valid date and time for field 'F'"},
      {"boolean from a leading part", ftBoolean, [](TField& f) { f.SetAsString(U"y"); }, "Yes",
       U"Yes;No"},
      {"boolean from lower case", ftBoolean, [](TField& f) { f.SetAsString(U"NO"); }, "No",
       U"Yes;No"},
      {"boolean from bad text", ftBoolean, [](TField& f) { f.SetAsString(U"maybe"); },
       "EConvertError: 'maybe' is not a valid boolean value for field 'F'"},
      {"string cut to Size", ftString, [](TField& f) { f.SetAsString(U"abcdefgh"); }, "abcde"},
      {"string from number", ftString, [](TField& f) { f.SetAsFloat(0.5); }, "0.5"},
      {"date as boolean refused", ftDate, [](TField& f) { f.SetAsBoolean(true); },
       "EDatabaseError: Cannot access field 'F' as type Boolean"},
  };
  for (const TWriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto set = MakeOwned<TMemDataSet>();
    set->SetName("Mem1");
    // Size 5 is there for the case that writes abcdefgh and expects abcde; the other types get
    // size 0.
    set->AddField("F", c.type, c.type == ftString ? 5 : 0);
    set->Open();
    TField& f = set->FieldByName("F");
    if (auto* b = dynamic_cast<TBooleanField*>(&f)) b->SetDisplayValues(c.options);
    std::string got;
    try {
      // Append puts the set into insert state, without which the setters refuse to write. It
      // stands inside the try with the setter and Post, so an error from any of the three is
      // recorded.
      set->Append();
      c.write(f);
      set->Post();
      // Read after Post, so the text comes from the stored record and not from a pending edit.
      // When a setter raises, this line is skipped and the set is released with its record
      // unposted.
      got = ToUtf8(f.AsString());
    } catch (const EConvertError& e) {
      got = std::string("EConvertError: ") + e.what();
    } catch (const EDatabaseError& e) {
      got = std::string("EDatabaseError: ") + e.what();
    }
    EXPECT_EQ(got, c.expected);
  }
}

// Covers two separate refusals: the state of the set, and the field's own read-only flag.
TEST(FieldConversion, WritingOutsideEditModeOrToReadOnlyFieldsRaises) {
  TOneValue one(ftInteger, 1);
  // EXPECT_THROW checks only the type and swallows the exception. The inner try therefore compares
  // the message first and then throws again, so that the outer check still sees it.
  EXPECT_THROW(
      {
        try {
          one.field->SetAsInteger(2);
        } catch (const EDatabaseError& e) {
          EXPECT_STREQ(e.what(), "Mem1: Dataset not in edit or insert mode");
          throw;
        }
      },
      EDatabaseError);
  one.field->SetReadOnly(true);
  // The set must be in edit mode here, or the next write would be refused because of the state and
  // would prove nothing about the read-only flag.
  one.set->Edit();
  EXPECT_THROW(one.field->SetAsInteger(2), EDatabaseError);
  one.set->Cancel();
  // Neither refused write may have left a trace, so the value is still the first one.
  EXPECT_EQ(one.field->AsInteger(), 1);
}

TEST(FieldBasics, BlobBytesAreKeptAsGiven) {
  // The zero byte would end a C string early, and 0xFF never occurs in valid UTF-8, so both a cut
  // at the zero and a detour through text would alter these bytes.
  const std::vector<uint8_t> bytes{'h', 0xC3, 0xA9, 0x00, 0xFF};
  for (TFieldType type : {ftBlob, ftGraphic, ftMemo}) {
    SCOPED_TRACE(FieldTypeName(type));
    TOneValue one(type, nullptr);
    auto& blob = static_cast<TBlobField&>(*one.field);
    // A null blob gives an empty view and raises nothing.
    EXPECT_TRUE(blob.GetBlobBytes().empty());
    one.set->Edit();
    blob.SetAsBytes(bytes);
    one.set->Post();
    EXPECT_EQ(blob.GetAsBytes(), bytes);
    EXPECT_EQ(blob.BlobSize(), 5);
    // The length is given because the literal contains a zero byte; without it the view would end
    // after three bytes.
    EXPECT_EQ(blob.GetBlobBytes(), std::string_view("h\xC3\xA9\0\xFF", 5));
    const String text = blob.AsString();
    // The same five bytes read differently by type. A memo decodes C3 A9 into one character, and
    // only the first two characters are compared, since the bytes after them are not all valid
    // UTF-8. The other types map each byte to the character with the same number.
    if (type == ftMemo) {
      EXPECT_EQ(text.substr(0, 2), U"h\u00E9");  // UTF-8 decoded
    } else {
      // An assertion and not an expectation, because the lines below index up to 4.
      ASSERT_EQ(text.size(), 5u);  // one character per byte
      EXPECT_EQ(text[1], U'\u00C3');
      EXPECT_EQ(text[4], U'\u00FF');
    }
  }
}

TEST(FieldBasics, NamesLabelsAndBlobText) {
  TOneValue one(ftMemo, "first\nsecond\nthird");
  // With no label set, the field name serves as the label.
  EXPECT_EQ(ToUtf8(one.field->GetDisplayLabel()), "F");
  one.field->SetDisplayLabel(U"Notes");
  EXPECT_EQ(ToUtf8(one.field->DisplayName()), "Notes");
  EXPECT_TRUE(one.field->IsBlob());
  EXPECT_EQ(one.field->GetIndex(), 0);
  EXPECT_EQ(one.field->DataSet(), one.set.get());
  // A string list takes a memo's text line by line.
  TStringList lines;
  lines.Assign(one.field);
  // Three lines come from two line feeds. The assertion stops the test before lines[2] would be
  // read from a shorter list.
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(ToUtf8(lines[2]), "third");
  TOneValue num(ftFloat, 1.0);
  EXPECT_FALSE(num.field->IsBlob());
  EXPECT_EQ(num.field->GetAlignment(), taRightJustify);
  // Assign takes a memo field but refuses a float field with a conversion error.
  EXPECT_THROW(lines.Assign(num.field), EConvertError);
}

// The set and the field b are both owned by the form, yet the set also refers to the field. The
// test frees the set first and checks that nothing keeps pointing at it.
TEST(FieldBasics, DetachedFieldsAndFreedFields) {
  auto form = MakeOwned<TComponent>();
  auto* set = new TMemDataSet(form.get());
  set->SetName("Mem1");
  set->AddField("A", ftInteger);
  set->AddField("B", ftString, 10);
  // Persistent fields owned by the form: only they are used, matched by name.
  auto* b = new TStringField(form.get());
  // The name links the field to its column, so it is set before Open, when the matching takes
  // place.
  b->SetFieldName(U"B");
  b->SetDataSet(set);
  set->Open();
  // The set defines two columns, but with one persistent field present no field is created for A.
  EXPECT_EQ(set->FieldCount(), 1);
  EXPECT_EQ(set->FindField("A"), nullptr);
  // Values go to the fields and not to the defined columns: the only value lands in B, although A
  // was defined first.
  set->AppendRecord({"text"});
  EXPECT_EQ(ToUtf8(b->AsString()), "text");
  EXPECT_THROW(b->SetDataSet(nullptr), EDatabaseError);  // the set is open
  set->Close();
  // Freeing the set detaches the form's field; the form frees it later.
  set->Free();
  EXPECT_EQ(b->DataSet(), nullptr);
  // A field without a data set has nowhere to read from, so it raises instead of returning empty
  // text.
  EXPECT_THROW(b->AsString(), EDatabaseError);
  // The form goes last, with b still in it and the set already gone.
  form.reset();
}

}  // namespace
}  // namespace kiv
