/*
 * Writes date-time values as text under a format string and reads typed text back, both steered by
 * the caller's TFormatSettings. For output, Decode splits the value once into Fields, and Writer
 * walks the format token by token, calling itself for tokens that stand for a format held in the
 * settings. For input, ScanDate and ScanTime move one Scanner along the text, so a time continues
 * where the date stopped. The Try functions store a result only when nothing but blanks is left
 * over, and the StrTo functions turn their false into an exception.
 */
#include "engine/format/DateTimeFormat.h"

#include <algorithm>

#include "engine/base/Exception.h"
#include "engine/format/DateTimeInternal.h"

namespace kiv {

namespace {

// Settings formats may contain c, t, ddddd...; beyond this depth they write nothing, so a
// ShortDateFormat of "c" cannot recurse without end.
constexpr int kMaxNesting = 3;

// Folds ASCII letters only; any other character comes back unchanged and so never becomes a format
// token.
Char Lower(Char c) {
  return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}
bool IsAsciiLetter(Char c) {
  const Char l = Lower(c);
  return l >= U'a' && l <= U'z';
}
bool IsQuote(Char c) {
  return c == U'"' || c == U'\'';
}

// Index of the quote closing the literal that opens at i, or f.size() when unterminated.
size_t QuoteEnd(StringView f, size_t i) {
  // There is no escape for a quote inside a literal, but one kind of quote may enclose the other.
  size_t j = i + 1;
  while (j < f.size() && f[j] != f[i])
    ++j;
  return j;
}

// Only the format's side is folded, so token must be given in lower case.
bool MatchesAt(StringView f, size_t i, const char* token) {
  for (const char* p = token; *p != '\0'; ++p, ++i) {
    if (i >= f.size() || Lower(f[i]) != static_cast<Char>(*p)) return false;
  }
  return true;
}

enum class Marker { kNone, kAmPm, kAP, kSettings };

// The am/pm, a/p or ampm token at i, if any, and its length.
Marker MarkerAt(StringView f, size_t i, size_t& length) {
  if (MatchesAt(f, i, "am/pm")) {
    length = 5;
    return Marker::kAmPm;
  }
  if (MatchesAt(f, i, "a/p")) {
    length = 3;
    return Marker::kAP;
  }
  if (MatchesAt(f, i, "ampm")) {
    length = 4;
    return Marker::kSettings;
  }
  length = 0;
  return Marker::kNone;
}

// True when an am/pm marker follows position i before the next h (outside quotes).
bool MarkerAhead(StringView f, size_t i) {
  while (i < f.size()) {
    const Char c = f[i];
    if (IsQuote(c)) {
      // An unterminated literal ends at f.size(); the min keeps i from passing the end.
      i = std::min(QuoteEnd(f, i) + 1, f.size());
      continue;
    }
    // Each h looks only as far as the next one, which does its own search.
    if (Lower(c) == U'h') return false;
    size_t len = 0;
    if (Lower(c) == U'a' && MarkerAt(f, i, len) != Marker::kNone) return true;
    ++i;
  }
  return false;
}

// The parts of one value after a single rounding, so 23:59:59.9996 shows the next day's date
// together with 00:00:00.
struct Fields {
  int year = 0, month = 0, day = 0;  // 0, 0, 0 outside the calendar range
  int day_of_week = 1;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

Fields Decode(TDateTime value) {
  int64_t number = 0;
  int ms = 0;
  format_detail::SplitDateTime(value, number, ms);
  Fields t;
  if (!format_detail::DayNumberToDate(number, t.year, t.month, t.day)) {
    t.year = t.month = t.day = 0;
  }
  t.day_of_week = format_detail::DayNumberToDayOfWeek(number);
  t.hour = ms / 3600000;
  t.minute = ms / 60000 % 60;
  t.second = ms / 1000 % 60;
  t.msec = ms % 1000;
  return t;
}

// Writes at least width digits, padded with zeros and never cut: 7 at width 2 gives "07", and
// 12345 at width 4 stays whole. Digits are produced last first into tmp and then copied out in
// reverse; a negative value counts as 0.
void PutNumber(String& out, int value, int width) {
  char tmp[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int i = n; i < width; ++i)
    out.push_back(U'0');
  while (n > 0)
    out.push_back(static_cast<Char>(tmp[--n]));
}

// Holds references to the fields, the settings and the output string, so all three must outlive
// it; text is only appended.
class Writer {
 public:
  Writer(const Fields& t, const TFormatSettings& s, String& out) : t_(t), s_(s), out_(out) {}

  // Each pass consumes a quoted literal, a single non-letter or a run of one letter in either
  // case. The two flags are local, so a nested format neither sees nor changes those of the format
  // that called it.
  void Write(StringView f, int depth) {
    bool marker_seen = false;  // an am/pm marker earlier in this format
    bool after_hour = false;   // the last letter token was h or hh
    size_t i = 0;
    while (i < f.size()) {
      const Char c = f[i];
      if (IsQuote(c)) {
        const size_t close = QuoteEnd(f, i);
        out_.append(f.substr(i + 1, close - i - 1));
        i = std::min(close + 1, f.size());
        continue;
      }
      if (!IsAsciiLetter(c)) {
        if (c == U'/') {
          Put(s_.DateSeparator);
        } else if (c == U':') {
          Put(s_.TimeSeparator);
        } else {
          out_.push_back(c);
        }
        ++i;
        continue;
      }
      const Char l = Lower(c);
      size_t run = 1;
      while (i + run < f.size() && Lower(f[i + run]) == l)
        ++run;
      // Only letter tokens reset the flag; separators and literals leave it. In "h:mm" the mm is
      // therefore minutes, while in "h:ss mm" the s intervenes and mm is the month.
      const bool minutes_here = after_hour;
      after_hour = false;
      switch (l) {
        case U'c':
          Nested(s_.ShortDateFormat, depth);
          // The time is left out at exactly midnight; milliseconds do not count, so 00:00:00.500
          // shows the date alone.
          if (t_.hour != 0 || t_.minute != 0 || t_.second != 0) {
            out_.push_back(U' ');
            Nested(s_.LongTimeFormat, depth);
          }
          // Each c is a token of its own, so only one is consumed however long the run.
          run = 1;
          break;
        case U'd':
          if (run == 1 || run == 2) {
            PutNumber(out_, t_.day, static_cast<int>(run));
          } else if (run == 3) {
            out_ += DayName(s_.ShortDayNames);
          } else if (run == 4) {
            out_ += DayName(s_.LongDayNames);
          } else if (run == 5) {
            Nested(s_.ShortDateFormat, depth);
          } else {
            Nested(s_.LongDateFormat, depth);
          }
          break;
        case U'm':
          if (minutes_here && run <= 2) {
            PutNumber(out_, t_.minute, static_cast<int>(run));
          } else if (run <= 2) {
            PutNumber(out_, t_.month, static_cast<int>(run));
          } else {
            out_ += MonthName(run == 3 ? s_.ShortMonthNames : s_.LongMonthNames);
          }
          break;
        case U'y':
          if (run <= 2) {
            // Two digits even for a single y: 2005 gives "05".
            PutNumber(out_, t_.year % 100, 2);
          } else {
            PutNumber(out_, t_.year, 4);
          }
          break;
        case U'h': {
          int hour = t_.hour;
          // The marker may stand on either side of the hour. On the 12-hour clock 0 becomes 12 and
          // 13 becomes 1.
          if (marker_seen || MarkerAhead(f, i + run)) {
            hour %= 12;
            if (hour == 0) hour = 12;
          }
          PutNumber(out_, hour, run == 1 ? 1 : 2);
          after_hour = true;
          break;
        }
        case U'n':
          PutNumber(out_, t_.minute, run == 1 ? 1 : 2);
          break;
        case U's':
          PutNumber(out_, t_.second, run == 1 ? 1 : 2);
          break;
        case U'z':
          PutNumber(out_, t_.msec, run == 1 ? 1 : 3);
          break;
        case U't':
          Nested(run == 1 ? s_.ShortTimeFormat : s_.LongTimeFormat, depth);
          break;
        case U'a': {
          size_t len = 0;
          // The run counted above covers only the repeated a, so it is replaced below by the
          // token's full length, such as 5 for am/pm.
          const Marker m = MarkerAt(f, i, len);
          const bool pm = t_.hour >= 12;
          if (m == Marker::kAmPm) {
            // Copies the half of the token that applies, which keeps the format's own case:
            // "AM/PM" writes "PM" from noon on.
            out_.append(f.substr(pm ? i + 3 : i, 2));
          } else if (m == Marker::kAP) {
            out_.push_back(f[pm ? i + 2 : i]);
          } else if (m == Marker::kSettings) {
            out_ += pm ? s_.TimePMString : s_.TimeAMString;
          } else if (run >= 3) {
            out_ += DayName(run == 3 ? s_.ShortDayNames : s_.LongDayNames);
            len = run;
          } else {
            out_.push_back(c);  // a lone 'a' is text
            len = 1;
          }
          if (m != Marker::kNone) marker_seen = true;
          run = len;
          break;
        }
        default:
          out_.push_back(c);
          run = 1;
          break;
      }
      i += run;
    }
  }

 private:
  void Put(Char c) {
    // A separator of 0 in the settings means none, and nothing is written.
    if (c != 0) out_.push_back(c);
  }

  void Nested(const String& f, int depth) {
    // The caller's format has depth 0, so levels 1 and 2 are still written and a third nesting is
    // dropped.
    if (depth + 1 < kMaxNesting) Write(f, depth + 1);
  }

  const String& DayName(const std::array<String, 7>& names) const {
    static const String kEmpty;
    const int i = t_.day_of_week - 1;
    // Outside the calendar range the weekday is still computed, but month 0 suppresses its name so
    // that it matches the empty month name. The list starts with Sunday, as day_of_week 1 is
    // Sunday.
    return i >= 0 && i < 7 && t_.month != 0 ? names[i] : kEmpty;
  }

  const String& MonthName(const std::array<String, 12>& names) const {
    static const String kEmpty;
    return t_.month >= 1 && t_.month <= 12 ? names[t_.month - 1] : kEmpty;
  }

  const Fields& t_;
  const TFormatSettings& s_;
  String& out_;
};

// ---------------------------------------------------------------------------------------------
// Reading.

class Scanner {
 public:
  // Keeps a view of the text and a reference to the settings, not copies; both must stay alive
  // while scanning.
  Scanner(StringView text, const TFormatSettings& s) : text_(text), s_(s) {}

  size_t Position() const { return pos_; }
  // Needed because Accept skips blanks even when it then finds no match.
  void Rewind(size_t pos) { pos_ = pos; }

  void SkipBlanks() {
    // Control characters such as tabs count as blanks too.
    while (pos_ < text_.size() && text_[pos_] <= U' ' && text_[pos_] != SeparatorBlank())
      ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }
  bool Accept(Char c) {
    SkipBlanks();
    // A separator of 0 never matches, so a setting without a separator ends the field there.
    if (c == 0 || pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // 1..max_digits decimal digits.
  bool Number(int& value, int& digits, int max_digits = 9) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (pos_ < text_.size() && text_[pos_] >= U'0' && text_[pos_] <= U'9') {
      // The default limit of 9 digits keeps the value within an int. A longer number fails instead
      // of being split.
      if (++digits > max_digits) return false;
      value = value * 10 + static_cast<int>(text_[pos_] - U'0');
      ++pos_;
    }
    return digits > 0;
  }
  // 0 none, 1 AM, 2 PM.
  int AmPm() {
    SkipBlanks();
    // AM and PM strings alternate, so an even index means AM. The settings' own strings are tried
    // before the fixed English ones, which work under any settings.
    const String* candidates[4] = {&s_.TimeAMString, &s_.TimePMString, &kAm, &kPm};
    for (int k = 0; k < 4; ++k) {
      const String& w = *candidates[k];
      // An empty settings string would match anywhere, so it is passed over.
      if (w.empty() || pos_ + w.size() > text_.size()) continue;
      if (SameText(text_.substr(pos_, w.size()), StringView(w))) {
        pos_ += w.size();
        return k % 2 == 0 ? 1 : 2;
      }
    }
    return 0;
  }

 private:
  // A separator that is itself a blank must not be skipped as one.
  Char SeparatorBlank() const {
    if (s_.DateSeparator != 0 && s_.DateSeparator <= U' ') return s_.DateSeparator;
    // No blank has this value, so the comparison in SkipBlanks then excludes nothing.
    return static_cast<Char>(-1);
  }

  inline static const String kAm = U"AM";
  inline static const String kPm = U"PM";
  StringView text_;
  const TFormatSettings& s_;
  size_t pos_ = 0;
};

// The order of day, month and year in ShortDateFormat (first occurrence of each letter outside
// quotes); letters it lacks follow in day, month, year order.
void DateOrder(const String& f, char order[3]) {
  const char letters[3] = {'d', 'm', 'y'};
  // Starting positions past the end put missing letters last and in a fixed order: "yyyy-mm" gives
  // y, m, d.
  size_t pos[3] = {f.size(), f.size() + 1, f.size() + 2};
  bool found[3] = {false, false, false};
  for (size_t i = 0; i < f.size(); ++i) {
    if (IsQuote(f[i])) {
      i = QuoteEnd(f, i);
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      if (!found[k] && Lower(f[i]) == static_cast<Char>(letters[k])) {
        pos[k] = i;
        found[k] = true;
      }
    }
  }
  int idx[3] = {0, 1, 2};
  std::sort(idx, idx + 3, [&](int a, int b) { return pos[a] < pos[b]; });
  for (int k = 0; k < 3; ++k)
    order[k] = letters[idx[k]];
}

// With a window, the result is the first year at or after current - window that ends in these
// digits. In 2024 with a window of 50 the threshold is 1974, so 80 becomes 1980 and 30 becomes
// 2030. Window 0 keeps the current century.
int ExpandTwoDigitYear(int year, int window) {
  const int current = CurrentYear();
  if (window == 0) return current / 100 * 100 + year;
  const int threshold = current - window;
  int full = threshold / 100 * 100 + year;
  if (full < threshold) full += 100;
  return full;
}

bool ScanDate(Scanner& sc, const TFormatSettings& s, TDateTime& date) {
  int n[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  // The first separator is required; this is what lets TryStrToDateTime tell "10:30" from a date
  // when the two separators differ.
  if (!sc.Number(n[0], digits[0]) || !sc.Accept(s.DateSeparator)) return false;
  if (!sc.Number(n[1], digits[1])) return false;
  int count = 2;
  const size_t mark = sc.Position();
  if (sc.Accept(s.DateSeparator)) {
    if (!sc.Number(n[2], digits[2])) return false;
    count = 3;
  } else {
    sc.Rewind(mark);
  }
  char order[3];
  DateOrder(s.ShortDateFormat, order);
  int year = 0, month = 0, day = 0;
  int year_digits = 4;
  int k = 0;
  for (char field : order) {
    // With two numbers the year takes none of them: k stays put, so they go to day and month in
    // the format's order, and the year is the current one.
    if (field == 'y' && count == 2) {
      year = CurrentYear();
      continue;
    }
    const int v = n[k];
    if (field == 'd') day = v;
    if (field == 'm') month = v;
    if (field == 'y') {
      year = v;
      year_digits = digits[k];
    }
    ++k;
  }
  // Depends on the digits typed, not on the value: "24" is expanded, while "0024" stays year 24.
  if (year_digits <= 2) year = ExpandTwoDigitYear(year, s.TwoDigitYearCenturyWindow);
  return TryEncodeDate(year, month, day, date);
}

bool ScanTime(Scanner& sc, const TFormatSettings& s, TDateTime& time) {
  // The marker may come before or after the time; the second look, below, happens only if this one
  // finds none.
  int marker = sc.AmPm();
  int hour = 0, minute = 0, second = 0, msec = 0;
  int digits = 0;
  if (!sc.Number(hour, digits)) return false;
  // Minutes and seconds are optional, so "10 PM" alone reads as 22:00.
  if (sc.Accept(s.TimeSeparator)) {
    if (!sc.Number(minute, digits)) return false;
    if (sc.Accept(s.TimeSeparator)) {
      if (!sc.Number(second, digits)) return false;
      if (sc.Accept(s.DecimalSeparator)) {
        // The digits are a count of milliseconds, not a decimal fraction: ".5" means 5 ms. More
        // than three digits fail.
        if (!sc.Number(msec, digits, 3)) return false;
      }
    }
  }
  if (marker == 0) marker = sc.AmPm();
  if (marker != 0) {
    // With a marker, 12 AM becomes 0 and 12 PM stays 12; 13 or more is refused.
    if (hour > 12) return false;
    if (marker == 1 && hour == 12) hour = 0;
    if (marker == 2 && hour < 12) hour += 12;
  }
  return TryEncodeTime(hour, minute, second, msec, time);
}

[[noreturn]] void Invalid(StringView text, const char* what) {
  throw EConvertError("'" + ToUtf8(text) + "' is not a valid " + what);
}

}  // namespace

String FormatDateTime(StringView format, TDateTime value, const TFormatSettings& settings) {
  const Fields t = Decode(value);
  String out;
  out.reserve(format.size() + 16);
  // Only an empty format from the caller becomes "c"; an empty nested format writes nothing.
  Writer(t, settings, out).Write(format.empty() ? StringView(U"c") : format, 0);
  return out;
}

String DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.ShortDateFormat, value, settings);
}

String TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.LongTimeFormat, value, settings);
}

String DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(U"c", value, settings);
}

bool TryStrToDate(StringView text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text, settings);
  TDateTime date = 0;
  if (!ScanDate(sc, settings, date) || !sc.AtEnd()) return false;
  value = date;
  return true;
}

bool TryStrToTime(StringView text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text, settings);
  TDateTime time = 0;
  if (!ScanTime(sc, settings, time) || !sc.AtEnd()) return false;
  value = time;
  return true;
}

bool TryStrToDateTime(StringView text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text, settings);
  TDateTime date = 0;
  if (ScanDate(sc, settings, date)) {
    if (sc.AtEnd()) {
      value = date;
      return true;
    }
    // The scanner is not reset, so the time is read from just after the date.
    TDateTime time = 0;
    if (ScanTime(sc, settings, time) && sc.AtEnd()) {
      value = ComposeDateTime(date, time);
      return true;
    }
  }
  // Starts again from the beginning of the text with a new scanner, whatever the failed attempt
  // consumed; a time alone gives a value in [0, 1).
  return TryStrToTime(text, value, settings);
}

TDateTime StrToDate(StringView text, const TFormatSettings& settings) {
  TDateTime v = 0;
  if (!TryStrToDate(text, v, settings)) Invalid(text, "date");
  return v;
}

TDateTime StrToTime(StringView text, const TFormatSettings& settings) {
  TDateTime v = 0;
  if (!TryStrToTime(text, v, settings)) Invalid(text, "time");
  return v;
}

TDateTime StrToDateTime(StringView text, const TFormatSettings& settings) {
  TDateTime v = 0;
  if (!TryStrToDateTime(text, v, settings)) Invalid(text, "date and time");
  return v;
}

}  // namespace kiv
