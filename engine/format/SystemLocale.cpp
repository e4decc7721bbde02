/*
 * Fills a TFormatSettings from the C library's data for a named locale. FormatSettingsOfLocale
 * opens the locale, insists on UTF-8, starts from the English defaults and overwrites the fields
 * the locale supplies. Its date and time patterns pass through DateTimeFormatOfStrftime, which
 * turns strftime conversions into format tokens and reports the separators it meets through two
 * in-out characters. The locale handle is used through the _l functions, so the current locale
 * stays untouched, and it is freed on each way out, exceptions included.
 */
#include "engine/format/SystemLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <memory>

#include "engine/base/Exception.h"

namespace kiv {

namespace {

struct TLocaleFree {
  // unique_ptr calls this for a non-null handle only, so a failed newlocale never reaches
  // freelocale.
  void operator()(locale_t l) const { freelocale(l); }
};
using TLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, TLocaleFree>;

// Gives an empty pointer when newlocale fails; the caller tests for that and may try another name.
TLocale Open(const std::string& name) {
  return TLocale(newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr)));
}

// The field order of a short date: "dmy", "mdy" or "ymd".
std::string FieldOrder(const String& short_date) {
  std::string order;
  for (Char c : short_date) {
    const char f = c == U'd' ? 'd' : c == U'm' ? 'm' : c == U'y' ? 'y' : 0;
    // Only the first occurrence of a letter counts, so "dd/mm/yyyy" yields "dmy". A format that
    // lacks a field yields a shorter string, which matches none of the orders tested by the
    // caller.
    if (f != 0 && order.find(f) == std::string::npos) order += f;
  }
  return order;
}

}  // namespace

String DateTimeFormatOfStrftime(std::string_view format, Char* date_separator,
                                Char* time_separator) {
  String out;
  String literal;
  char last = 0;  // the kind of the last field: 'd' date, 't' time
  // Writes out the literal gathered since the last field, given the kind of the field that
  // follows. In "%d.%m.%Y" each "." stands between two date fields, so it is stored as the date
  // separator and written as "/", giving "dd/mm/yyyy".
  auto flush = [&](char next) {
    // A literal between two fields of one kind is that kind's separator.
    const bool letter0 = !literal.empty() && ((literal[0] >= U'a' && literal[0] <= U'z') ||
                                              (literal[0] >= U'A' && literal[0] <= U'Z'));
    if (literal.size() == 1 && last != 0 && last == next && literal[0] != U' ' &&
        literal[0] != U',' && !letter0) {
      Char*& sep_ptr = next == 'd' ? date_separator : time_separator;
      if (sep_ptr != nullptr) {
        // The first separator found wins, and a different one later stays literal text: "%d.%m-%Y"
        // gives "dd/mm-yyyy" with "." stored. Zero on entry means that none has been found yet.
        if (*sep_ptr == 0 || *sep_ptr == literal[0]) {
          *sep_ptr = literal[0];
          out += next == 'd' ? U'/' : U':';
          literal.clear();
          return;
        }
      }
    }
    // Letters are tokens of FormatDateTime: quote them.
    String quoted;
    bool open = false;
    for (Char c : literal) {
      const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
      // Quotes open and close where letters and other characters meet, so " de " becomes " 'de' "
      // with the spaces outside.
      if (letter != open) {
        quoted += U'\'';
        open = letter;
      }
      quoted += c;
    }
    if (open) quoted += U'\'';
    out += quoted;
    literal.clear();
  };
  auto field = [&](const char32_t* token, char kind) {
    // The flush must come before last is updated, because it compares the kind of the previous
    // field with that of the new one.
    flush(kind);
    out += token;
    last = kind;
  };
  const String text = FromUtf8(format);
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone "%" at the very end has no conversion after it and is kept as text.
    if (text[i] != U'%' || i + 1 >= text.size()) {
      literal += text[i];
      continue;
    }
    Char c = text[++i];
    // Flags ("%-d", "%Ey"): "-" drops the padding; the others change nothing FormatDateTime
    // can say.
    bool unpadded = false;
    // The bound keeps a flag at the end of the text from reading past it; such a flag then falls
    // to the default case and is dropped.
    while (
        (c == U'-' || c == U'_' || c == U'0' || c == U'^' || c == U'#' || c == U'E' || c == U'O') &&
        i + 1 < text.size()) {
      unpadded = unpadded || c == U'-';
      c = text[++i];
    }
    switch (c) {
      case U'd':
        field(unpadded ? U"d" : U"dd", 'd');
        break;
      case U'e':
        field(U"d", 'd');
        break;
      case U'm':
        field(unpadded ? U"m" : U"mm", 'd');
        break;
      case U'b':
      case U'h':
        field(U"mmm", 'd');
        break;
      case U'B':
        field(U"mmmm", 'd');
        break;
      case U'Y':
        field(U"yyyy", 'd');
        break;
      case U'y':
        field(U"yy", 'd');
        break;
      case U'a':
        // Weekdays have a kind of their own, so the character between a weekday and a date field
        // is not mistaken for the date separator.
        field(U"ddd", 'w');
        break;
      case U'A':
        field(U"dddd", 'w');
        break;
      case U'H':
      case U'I':
      case U'k':
      case U'l':
        // The 12-hour conversions give the same tokens as the 24-hour ones; the ampm token is
        // added only where the format has a %p or %P.
        field(unpadded || c == U'k' || c == U'l' ? U"h" : U"hh", 't');
        break;
      case U'M':
        field(unpadded ? U"n" : U"nn", 't');
        break;
      case U'S':
        field(U"ss", 't');
        break;
      case U'p':
      case U'P':
        field(U"ampm", 'a');
        break;
      case U'D': {
        // The composite conversions expand through a recursive call that shares the separator
        // pointers. Setting last afterwards lets a following literal see the field the expansion
        // ended with.
        const String sub = DateTimeFormatOfStrftime("%m/%d/%y", date_separator, time_separator);
        flush('d');
        out += sub;
        last = 'd';
        break;
      }
      case U'F': {
        const String sub = DateTimeFormatOfStrftime("%Y-%m-%d", date_separator, time_separator);
        flush('d');
        out += sub;
        last = 'd';
        break;
      }
      case U'T':
      case U'R': {
        const String sub = DateTimeFormatOfStrftime(c == U'T' ? "%H:%M:%S" : "%H:%M",
                                                    date_separator, time_separator);
        flush('t');
        out += sub;
        last = 't';
        break;
      }
      case U'%':
        literal += U'%';
        break;
      case U'n':
      case U't':
        literal += U' ';
        break;
      default:
        break;  // %Z, %z, %j, ...: nothing FormatDateTime writes
    }
  }
  // Kind 0 matches no field, so a trailing literal is written as text and not taken for a
  // separator.
  flush(0);
  // A literal left at the end (a zone dropped, say) leaves a trailing space.
  while (!out.empty() && out.back() == U' ')
    out.pop_back();
  return out;
}

TFormatSettings FormatSettingsOfLocale(const std::string& name) {
  const bool has_codeset = name.find('.') != std::string::npos;
  // "de_DE" is tried as "de_DE.UTF-8" and then as plain "de_DE"; a name that has a codeset is
  // tried only as given.
  TLocale loc = has_codeset ? Open(name) : Open(name + ".UTF-8");
  if (!loc && !has_codeset) loc = Open(name);
  // An empty name is refused even if it opened, since newlocale reads "" as the locale of the
  // environment.
  if (!loc || name.empty())
    throw EConvertError("locale " + name +
                        " is not installed (locale -a lists the installed ones)");
  locale_t l = loc.get();
  const std::string codeset = nl_langinfo_l(CODESET, l);
  if (codeset != "UTF-8")
    throw EConvertError("locale " + name + " is " + codeset + ", not UTF-8; give " + name +
                        ".UTF-8 or another UTF-8 locale");
  auto text = [l](nl_item item) { return FromUtf8(nl_langinfo_l(item, l)); };
  auto first = [](const String& s) -> Char { return s.empty() ? U'\0' : s[0]; };
  auto number = [l](nl_item item) {
    // Numeric monetary items are one char; CHAR_MAX (-1 as signed char) means unset.
    const char v = *nl_langinfo_l(item, l);
    // The cast makes the unset byte 0xFF come out as -1 also on platforms where plain char is
    // unsigned.
    return static_cast<int>(static_cast<signed char>(v));
  };

  TFormatSettings s = DefaultFormatSettings();
  s.DecimalSeparator = first(text(RADIXCHAR));
  if (s.DecimalSeparator == U'\0') s.DecimalSeparator = U'.';
  // An empty THOUSEP gives U'\0', which means no grouping, so unlike the decimal separator it gets
  // no fallback.
  s.ThousandSeparator = first(text(THOUSEP));

  Char date_sep = 0, time_sep = 0;
  s.ShortDateFormat = DateTimeFormatOfStrftime(nl_langinfo_l(D_FMT, l), &date_sep, &time_sep);
  s.LongTimeFormat = DateTimeFormatOfStrftime(nl_langinfo_l(T_FMT, l), &date_sep, &time_sep);
  if (date_sep != 0) s.DateSeparator = date_sep;
  if (time_sep != 0) s.TimeSeparator = time_sep;
  // The short time is the long one without its seconds.
  s.ShortTimeFormat = s.LongTimeFormat;
  // The search can use ":" whatever the locale's own separator is, because the conversion writes
  // ":" between time fields: "hh:nn:ss" becomes "hh:nn". Without a match the seconds stay.
  const size_t secs = s.ShortTimeFormat.find(U":ss");
  if (secs != String::npos) s.ShortTimeFormat.erase(secs, 3);
  const std::string order = FieldOrder(s.ShortDateFormat);
  const String dot = s.DateSeparator == U'.' ? U"." : U"";
  if (order == "mdy") {
    s.LongDateFormat = U"dddd, mmmm d, yyyy";
  } else if (order == "ymd") {
    s.LongDateFormat = U"yyyy mmmm d, dddd";
  } else {
    // This branch serves day-month-year and also any order that is incomplete or unusual.
    s.LongDateFormat = U"dddd, d" + dot + U" mmmm yyyy";
  }
  s.TimeAMString = text(AM_STR);
  s.TimePMString = text(PM_STR);

  static const nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                   MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  static const nl_item kAbMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                     ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  static const nl_item kDay[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
  static const nl_item kAbDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
  for (int i = 0; i < 12; ++i) {
    s.LongMonthNames[i] = text(kMon[i]);
    s.ShortMonthNames[i] = text(kAbMon[i]);
  }
  for (int i = 0; i < 7; ++i) {  // DAY_1 is Sunday, as index 0 here
    s.LongDayNames[i] = text(kDay[i]);
    s.ShortDayNames[i] = text(kAbDay[i]);
  }

  // CRNCYSTR: the symbol after '-' (before the amount), '+' (after) or '.' (for the radix).
  const String currency = text(CRNCYSTR);
  // "-$" means "$" before the amount and "+€" means "€" after it. With no symbol after the mark,
  // the English currency fields stay as they are.
  if (currency.size() > 1) {
    s.CurrencyString = currency.substr(1);
    const bool before = currency[0] != U'+';
    const bool space = number(P_SEP_BY_SPACE) == 1;
    // For "+€" with both spacing items at 1 and N_CS_PRECEDES at 0, this gives format 3, "1 €",
    // and negative format 8, "-1 €". A spacing value other than 1, unset included, counts as no
    // space.
    s.CurrencyFormat = before ? (space ? 2 : 0) : (space ? 3 : 1);
    const bool neg_before = number(N_CS_PRECEDES) != 0;
    const bool neg_space = number(N_SEP_BY_SPACE) == 1;
    s.NegCurrFormat = neg_before ? (neg_space ? 9 : 1) : (neg_space ? 8 : 5);
  }
  const int frac = number(FRAC_DIGITS);
  // An unset count arrives as -1 and fails the range test, which leaves the default of 2.
  if (frac >= 0 && frac <= 9) s.CurrencyDecimals = static_cast<uint8_t>(frac);
  return s;
}

}  // namespace kiv
