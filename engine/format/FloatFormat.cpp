/*
 * Converts long double values to text and back. Apart from NaN, infinities and plain constants,
 * output starts in FloatToDecimal, which rounds the exact binary value into a TFloatRec; the
 * layout functions then place, pad and group those digits. When a layout falls back on the general
 * format, it passes on the unrounded magnitude, so no value is rounded twice. FormatFloat picks
 * one section, Analyse measures it, and Render walks the same text again, so both passes must
 * classify characters alike. Reading validates the text first, rewrites it in C syntax and leaves
 * the arithmetic to strtold_l.
 */
#include "engine/format/FloatFormat.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Exception.h"

namespace kiv {

namespace {

// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ typedef unsigned __int128 U128;

// Precision of the platform's Extended in decimal digits.
constexpr int kMaxPrecision = 18;
// A long double has no decimal digit further than about 4951 places before or after the point
// that could survive rounding to 18 digits, so wider decimal counts change nothing.
constexpr int kDecimalsLimit = 6000;
// FormatFloat writes values that round to more integer digits than this (1E18 and up) in the
// general format, outside scientific notation.
constexpr int kMaxFixedIntegerDigits = kMaxPrecision;

// ---------------------------------------------------------------------------------------------
// Exact decimal expansion of a positive finite long double.
//
// The value is M * 2^E with a 64-bit M. Small fractions (E >= -124) and integers below 2^128
// are expanded with 128-bit arithmetic; everything else with a small big-number routine
// (M * 5^-E, or M * 2^E, converted to decimal in full). The expansion is exact, so rounding
// half away from zero only needs the first dropped digit.

static_assert(std::numeric_limits<long double>::digits <= 64,
              "the expansion takes the significand of a long double as a 64-bit integer");

// a = mant * 2^exp with mant != 0, for a positive finite a.
void Decompose(long double a, uint64_t& mant, int& exp) {
  if constexpr (std::numeric_limits<long double>::digits == 64 &&
                std::numeric_limits<long double>::max_exponent == 16384) {
    // The x87 80-bit format: 64-bit significand with an explicit integer bit, then 15 bits of
    // biased exponent. Reading it directly is several times faster than frexp and ldexp.
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &a, sizeof a);
    std::memcpy(&mant, bytes, 8);
    // Bytes 8 and 9 hold the sign and the exponent; the mask drops the sign.
    const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    // 16383 is the exponent bias, and 63 more comes off because mant is read as an integer, not as
    // 1.xxx. Subnormals store 0 but scale like a stored 1. For 1.0, mant is 2^63 and exp is -63.
    exp = (biased == 0 ? 1 : biased) - 16383 - 63;
  } else {
    int e2 = 0;
    const long double m = std::frexp(a, &e2);  // a = m * 2^e2, 0.5 <= m < 1
    // m is below 1 and has at most 64 significant bits, so the scaled value is a whole number that
    // fits uint64_t exactly.
    mant = static_cast<uint64_t>(std::ldexp(m, 64));
    exp = e2 - 64;
  }
}

// Decimal digits of one positive value. The constructor produces the whole integer part, while
// fraction digits are pulled one at a time through NextFraction, which cannot go back. Digits are
// values 0..9, not characters. int_digits_ points into the object's own buffers, so an instance
// has to stay where it was built and not be copied.
class Expansion {
 public:
  explicit Expansion(long double a) {
    uint64_t mant = 0;
    int exp = 0;
    Decompose(a, mant, exp);
    // Dropping trailing zero bits lets more values take the 128-bit paths: 1.0 goes from 2^63 *
    // 2^-63 to 1 * 2^0. The builtins need mant != 0, which Decompose gives for a > 0.
    const int tz = __builtin_ctzll(mant);
    mant >>= tz;
    exp += tz;
    const int bits = 64 - __builtin_clzll(mant);
    if (exp >= 0 && bits + exp <= 128) {
      SetInteger(static_cast<U128>(mant) << exp);
    } else if (exp < 0 && exp >= -124) {
      // Splits mant / 2^k into integer part and remainder. For 2.5 mant is 5 and k is 1, so the
      // integer is 2 and frac_ is 1, meaning 1/2.
      const int k = -exp;
      shift_ = k;
      mask_ = (static_cast<U128>(1) << k) - 1;
      // Shifting a 64-bit value by 64 or more is undefined, hence the explicit 0.
      SetInteger(k >= 64 ? 0 : static_cast<U128>(mant >> k));
      frac_ = static_cast<U128>(mant) & mask_;
    } else {
      ExpandBig(mant, exp);
    }
  }

  int IntLength() const { return static_cast<int>(int_len_); }
  int IntDigit(int i) const { return int_digits_[i]; }

  // The next digit after the decimal point; 0 once the expansion has ended.
  int NextFraction() {
    // Big mode has its digits ready and only moves a cursor along them.
    if (big_mode_) {
      if (big_pos_ >= big_frac_.size()) return 0;
      return big_frac_[big_pos_++];
    }
    if (frac_ == 0) return 0;
    // frac_ is below 2^shift_ and shift_ is at most 124, so ten times it still fits 128 bits; that
    // is where the -124 bound in the constructor comes from. The bits above shift_ are the next
    // digit: for 2.5, 1 * 10 >> 1 gives 5 and leaves 0.
    frac_ *= 10;
    const int d = static_cast<int>(frac_ >> shift_);
    frac_ &= mask_;
    return d;
  }

 private:
  // Stores v as digits, most significant first. Zero stores none, so IntLength() == 0 means the
  // value is below 1. The 40 entries are enough because 2^128 has 39 digits.
  void SetInteger(U128 v) {
    char tmp[40];
    size_t n = 0;
    while (v > UINT64_MAX) {  // 128-bit division is slow; leave it as soon as possible
      tmp[n++] = static_cast<char>(v % 10);
      v /= 10;
    }
    for (uint64_t w = static_cast<uint64_t>(v); w != 0; w /= 10)
      tmp[n++] = static_cast<char>(w % 10);
    int_len_ = n;
    int_digits_ = small_int_;
    for (size_t i = 0; i < n; ++i)
      small_int_[i] = tmp[n - 1 - i];
  }

  // Multiplies a little-endian number of 32-bit limbs by f in place. A limb product plus the carry
  // cannot exceed 64 bits.
  static void MulSmall(std::vector<uint32_t>& v, uint32_t f) {
    uint64_t carry = 0;
    for (auto& limb : v) {
      const uint64_t p = static_cast<uint64_t>(limb) * f + carry;
      limb = static_cast<uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) v.push_back(static_cast<uint32_t>(carry));
  }

  // Decimal digits (values 0..9, most significant first) of a big number; destroys v.
  static std::vector<char> ToDecimal(std::vector<uint32_t>& v) {
    std::vector<uint32_t> chunks;  // base 10^9, least significant first
    while (!v.empty()) {
      // One pass divides the whole number by 10^9, from the top limb down, and the remainder is
      // the next nine decimal digits. As rem stays below 10^9, each quotient fits 32 bits.
      uint64_t rem = 0;
      for (size_t i = v.size(); i-- > 0;) {
        const uint64_t cur = (rem << 32) | v[i];
        v[i] = static_cast<uint32_t>(cur / 1000000000u);
        rem = cur % 1000000000u;
      }
      chunks.push_back(static_cast<uint32_t>(rem));
      // Dropping emptied top limbs shortens later passes and is what ends the outer loop.
      while (!v.empty() && v.back() == 0)
        v.pop_back();
    }
    std::vector<char> out;
    out.reserve(chunks.size() * 9);
    for (size_t i = chunks.size(); i-- > 0;) {
      char part[9];
      uint32_t c = chunks[i];
      for (int j = 8; j >= 0; --j) {
        part[j] = static_cast<char>(c % 10);
        c /= 10;
      }
      int start = 0;
      // Only the top chunk loses its leading zeros; the others stand for exactly nine digits.
      // 1000000005 has chunks 5 and 1 and must give 1 followed by 000000005.
      if (i + 1 == chunks.size()) {
        while (start < 8 && part[start] == 0)
          ++start;
      }
      out.insert(out.end(), part + start, part + 9);
    }
    return out;
  }

  // Fills big_int_ and big_frac_ for values outside the range of the 128-bit paths.
  void ExpandBig(uint64_t mant, int exp) {
    big_mode_ = true;
    std::vector<uint32_t> v = {static_cast<uint32_t>(mant), static_cast<uint32_t>(mant >> 32)};
    if (v.back() == 0) v.pop_back();
    if (exp >= 0) {
      // M * 2^exp: whole limbs first, then the remaining bits.
      v.insert(v.begin(), static_cast<size_t>(exp / 32), 0u);
      const int bits = exp % 32;
      // With bits == 0 the carry would need a shift by 32, which is undefined for a 32-bit limb.
      if (bits != 0) {
        uint32_t carry = 0;
        for (auto& limb : v) {
          const uint32_t next = limb >> (32 - bits);
          limb = (limb << bits) | carry;
          carry = next;
        }
        if (carry != 0) v.push_back(carry);
      }
      big_int_ = ToDecimal(v);
    } else {
      // M / 2^k = M * 5^k / 10^k.
      const int k = -exp;
      // 5^13 is the largest power of five that fits 32 bits, so k factors take about k / 13
      // passes; the remaining 0..12 factors go into one more.
      for (int i = 0; i < k / 13; ++i)
        MulSmall(v, 1220703125u);  // 5^13
      uint32_t rest = 1;
      for (int i = 0; i < k % 13; ++i)
        rest *= 5;
      MulSmall(v, rest);
      std::vector<char> all = ToDecimal(v);
      // Dividing by 10^k puts the decimal point k digits from the right. The same arithmetic on 3
      // / 2^5 gives 3 * 3125 = 9375 with k = 5, so point is -1 and one zero goes in front: .09375.
      const long point = static_cast<long>(all.size()) - k;
      if (point > 0) {
        big_int_.assign(all.begin(), all.begin() + point);
        big_frac_.assign(all.begin() + point, all.end());
      } else {
        big_frac_.assign(static_cast<size_t>(-point), 0);
        big_frac_.insert(big_frac_.end(), all.begin(), all.end());
      }
    }
    // Set last, because assigning to the vector can move its storage.
    int_digits_ = big_int_.data();
    int_len_ = big_int_.size();
  }

  // 128-bit mode.
  char small_int_[40] = {};
  // The fraction not yet handed out, as a numerator over 2^shift_; mask_ keeps the low shift_
  // bits.
  U128 frac_ = 0;
  U128 mask_ = 0;
  int shift_ = 0;
  // Big-number mode.
  bool big_mode_ = false;
  std::vector<char> big_int_;
  std::vector<char> big_frac_;
  size_t big_pos_ = 0;
  // Integer digits of either mode.
  const char* int_digits_ = small_int_;
  size_t int_len_ = 0;
};

// Gives the canonical zero record: no digits, no sign, exponent 0.
void MakeZero(TFloatRec& r) {
  r.Exponent = 0;
  r.Negative = false;
  r.DigitCount = 0;
  r.Digits[0] = '\0';
}

// Rounds the exact expansion of a > 0 and stores the digits in r (sign left to the caller).
void RoundPositive(long double a, int precision, int decimals, TFloatRec& r) {
  Expansion x(a);
  char buf[kMaxPrecision + 2];
  int n = 0;
  int exponent = 0;
  int round_digit = 0;
  const int int_len = x.IntLength();
  if (int_len > 0) {
    exponent = int_len;
    // Digits to keep, limited by precision and by position. 1234.5 with decimals -2 keeps 2,
    // giving 0.12 * 10^4. Exactly 0 can still round up: 50 to hundreds keeps nothing, its 5
    // becomes the rounding digit, and the result is 100. Below 0 the value is under a tenth of the
    // rounding unit and gives zero.
    const int keep = std::min(precision, int_len + decimals);
    if (keep < 0) return MakeZero(r);
    for (int i = 0; i < keep; ++i)
      buf[n++] = static_cast<char>(i < int_len ? x.IntDigit(i) : x.NextFraction());
    // NextFraction advances, so this must come after the loop above to read the first dropped
    // digit.
    round_digit = keep < int_len ? x.IntDigit(keep) : x.NextFraction();
  } else {
    if (decimals < 0) return MakeZero(r);  // a < 1 rounds to zero at tens or coarser
    // Leading zeros after the point; the first significant digit follows them.
    int zeros = 0;
    // With no integer digits and a > 0 the fraction has a nonzero digit, so the search ends.
    int first = x.NextFraction();
    while (first == 0) {
      // More zeros than kept decimals means that the first dropped digit is 0, so nothing can
      // round up.
      if (++zeros > decimals) return MakeZero(r);
      first = x.NextFraction();
    }
    exponent = -zeros;
    const int keep = std::min(precision, decimals - zeros);
    if (keep == 0) {
      // The first significant digit is itself the first dropped one. 0.0078125 with two decimals
      // has two zeros, then 7, and rounds up to 0.01.
      round_digit = first;
    } else {
      buf[n++] = static_cast<char>(first);
      while (n < keep)
        buf[n++] = static_cast<char>(x.NextFraction());
      round_digit = x.NextFraction();
    }
  }
  if (round_digit >= 5) {
    // Carries through trailing nines. 9.75 with no decimals keeps 9, overflows to a single 1 and
    // raises the exponent to 2, which is 10.
    int i = n - 1;
    while (i >= 0 && buf[i] == 9)
      buf[i--] = 0;
    if (i >= 0) {
      ++buf[i];
    } else {  // 0.999.. -> 1.000.. (or nothing kept, rounding up to one unit)
      buf[0] = 1;
      n = 1;
      ++exponent;
    }
  }
  // TFloatRec promises no trailing zeros, and both kept zeros and the carry can leave some.
  while (n > 0 && buf[n - 1] == 0)
    --n;
  if (n == 0) return MakeZero(r);
  for (int i = 0; i < n; ++i)
    r.Digits[i] = static_cast<char>('0' + buf[i]);
  r.Digits[n] = '\0';
  r.DigitCount = n;
  r.Exponent = exponent;
}

// ---------------------------------------------------------------------------------------------
// Text helpers.

void Put(String& out, Char c) {
  // A separator of 0 means that none is written.
  if (c != 0) out.push_back(c);
}

// Writes the magnitude only; the sign is up to the caller. Zero still gives one digit, and shorter
// numbers are padded with zeros to min_digits.
void PutExponentDigits(String& out, int e, int min_digits) {
  char tmp[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(e < 0 ? -e : e);
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int i = n; i < min_digits; ++i)
    out.push_back(U'0');
  while (n > 0)
    out.push_back(static_cast<Char>(tmp[--n]));
}

// Integer digits of a rounded record; empty below 1.
std::string IntegerDigits(const TFloatRec& r) {
  // Zeros the record has dropped come back here: digits "12" with Exponent 4 give "1200".
  std::string s;
  if (r.Exponent > 0) {
    const int n = std::min(r.DigitCount, r.Exponent);
    s.assign(r.Digits, r.Digits + n);
    s.append(static_cast<size_t>(r.Exponent - n), '0');
  }
  return s;
}

// Fraction digits of a rounded record, without trailing zeros.
std::string FractionDigits(const TFloatRec& r) {
  std::string s;
  // Also covers the zero record, where both numbers are 0.
  if (r.Exponent >= r.DigitCount) return s;
  // A negative exponent counts the zeros after the point: digits "1" with Exponent -1 give "01",
  // for 0.01.
  if (r.Exponent < 0) s.append(static_cast<size_t>(-r.Exponent), '0');
  const int from = std::max(r.Exponent, 0);
  s.append(r.Digits + from, r.Digits + r.DigitCount);
  return s;
}

void PutGrouped(String& out, const std::string& digits, bool grouping, Char separator) {
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(static_cast<Char>(digits[i]));
    // Grouping counts the digits still to come, so 1234567 gets a separator after 1 (six left) and
    // after 4 (three left).
    const size_t after = n - 1 - i;
    if (grouping && after > 0 && after % 3 == 0) Put(out, separator);
  }
}

// Writes the fixed text for NaN and infinities and returns true; for finite values out is left
// alone.
bool NonFinite(Extended value, String& out) {
  if (std::isnan(value)) {
    out = U"NAN";
    return true;
  }
  if (std::isinf(value)) {
    out = value < 0 ? U"-INF" : U"INF";
    return true;
  }
  return false;
}

String GeneralFormat(Extended value, int precision, int digits, const TFormatSettings& s) {
  String out;
  if (NonFinite(value, out)) return out;
  // The very large decimal count leaves precision as the only limit on rounding.
  const TFloatRec r = FloatToDecimal(value, precision, kDecimalsLimit);
  if (r.DigitCount == 0) return U"0";
  if (r.Negative) out.push_back(U'-');
  const int x = r.Exponent;
  // Exponent counts from 0.Digits, so 0.00001 has -4 and stays in fixed notation, while 0.000001
  // has -5 and becomes 1E-6.
  if (x <= precision && x >= -4) {
    const std::string ip = IntegerDigits(r);
    const std::string fp = FractionDigits(r);
    if (ip.empty()) {
      out.push_back(U'0');
    } else {
      for (char c : ip)
        out.push_back(static_cast<Char>(c));
    }
    if (!fp.empty()) {
      Put(out, s.DecimalSeparator);
      for (char c : fp)
        out.push_back(static_cast<Char>(c));
    }
    return out;
  }
  out.push_back(static_cast<Char>(r.Digits[0]));
  if (r.DigitCount > 1) {
    Put(out, s.DecimalSeparator);
    for (int i = 1; i < r.DigitCount; ++i)
      out.push_back(static_cast<Char>(r.Digits[i]));
  }
  out.push_back(U'E');
  // The text is d.ddd and the record 0.dddd, a difference of one power of ten.
  const int e = x - 1;
  if (e < 0) out.push_back(U'-');
  PutExponentDigits(out, e, digits);
  return out;
}

String ExponentFormat(Extended value, int precision, int digits, const TFormatSettings& s) {
  String out;
  if (NonFinite(value, out)) return out;
  const TFloatRec r = FloatToDecimal(value, precision, kDecimalsLimit);
  if (r.Negative) out.push_back(U'-');
  // Pads past the stored digits, since the record drops trailing zeros and this layout shows
  // precision digits. A zero value has no digits at all and relies on it too.
  auto digit = [&](int i) { return i < r.DigitCount ? static_cast<Char>(r.Digits[i]) : U'0'; };
  out.push_back(digit(0));
  if (precision > 1) {
    Put(out, s.DecimalSeparator);
    for (int i = 1; i < precision; ++i)
      out.push_back(digit(i));
  }
  // Zero has Exponent 0, and subtracting one would print E-1.
  const int e = r.DigitCount == 0 ? 0 : r.Exponent - 1;
  out.push_back(U'E');
  out.push_back(e < 0 ? U'-' : U'+');
  PutExponentDigits(out, e, std::max(digits, 1));
  return out;
}

// ddd.dd of the magnitude, or its general form when it has more integer digits than precision.
// `negative` receives the sign of the rounded value.
String FixedMagnitude(Extended value, int precision, int digits, bool grouping,
                      const TFormatSettings& s, bool& negative) {
  const TFloatRec r = FloatToDecimal(value, precision, digits);
  negative = r.Negative;
  // Fixed notation would have to fill the digits beyond precision with zeros. 1234567 at precision
  // 4 gives 1.235E6 instead. The magnitude is passed because the caller adds the sign.
  if (r.Exponent > precision) return GeneralFormat(std::fabs(value), precision, 0, s);
  String out;
  std::string ip = IntegerDigits(r);
  // IntegerDigits is empty below 1, but this layout shows a leading zero.
  if (ip.empty()) ip = "0";
  PutGrouped(out, ip, grouping, s.ThousandSeparator);
  if (digits > 0) {
    Put(out, s.DecimalSeparator);
    const std::string fp = FractionDigits(r);
    for (int i = 0; i < digits; ++i) {
      out.push_back(i < static_cast<int>(fp.size()) ? static_cast<Char>(fp[i]) : U'0');
    }
  }
  return out;
}

// Expands a pattern in which s is the currency string, n the unsigned number, and other characters
// stand for themselves. NegCurrFormat 5 picks "-ns": minus, number, currency string. A format
// number beyond the table uses entry 0.
String CurrencyLayout(const String& number, bool negative, const TFormatSettings& s) {
  static constexpr const char* kPositive[4] = {"sn", "ns", "s n", "n s"};
  static constexpr const char* kNegative[16] = {"(sn)", "-sn",  "s-n",   "sn-",  "(ns)", "-ns",
                                                "n-s",  "ns-",  "-n s",  "-s n", "n s-", "s n-",
                                                "s -n", "n- s", "(s n)", "(n s)"};
  const char* pattern = negative ? kNegative[s.NegCurrFormat < 16 ? s.NegCurrFormat : 0]
                                 : kPositive[s.CurrencyFormat < 4 ? s.CurrencyFormat : 0];
  String out;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p == 's') {
      out += s.CurrencyString;
    } else if (*p == 'n') {
      out += number;
    } else {
      out.push_back(static_cast<Char>(*p));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// FormatFloat.

bool IsQuote(Char c) {
  return c == U'"' || c == U'\'';
}

// Index of the quote closing the literal that opens at i, or f.size() when unterminated.
size_t QuoteEnd(StringView f, size_t i) {
  // Only the character that opened the literal closes it, so a double quote can stand inside
  // single quotes.
  size_t j = i + 1;
  while (j < f.size() && f[j] != f[i])
    ++j;
  return j;
}

// Index just past the quoted literal that opens at i.
size_t SkipQuoted(StringView f, size_t i) {
  // An unterminated literal ends at f.size(), and the clamp keeps the index from passing it.
  return std::min(QuoteEnd(f, i) + 1, f.size());
}

// Length of a scientific marker (E+0, e-00...) at i, or 0.
size_t ExponentMarker(StringView f, size_t i, int& min_digits) {
  // A marker needs at least three characters: letter, sign and one zero.
  if (i + 2 >= f.size() || (f[i] != U'E' && f[i] != U'e')) return 0;
  if (f[i + 1] != U'+' && f[i + 1] != U'-') return 0;
  size_t j = i + 2;
  while (j < f.size() && f[j] == U'0')
    ++j;
  if (j == i + 2) return 0;
  // Only the width is capped at 4; the returned length covers the whole run of zeros, so none of
  // them is taken for a placeholder.
  min_digits = static_cast<int>(std::min<size_t>(j - (i + 2), 4));
  return j - i;
}

// What Render must know before it writes the first character. exp_pos is an index into the
// analysed text, so a Section is valid only with that same text.
struct Section {
  int int_places = 0;   // '0' and '#' before the decimal point
  int int_forced = 0;   // integer places from the first '0' on
  int frac_places = 0;  // '0' and '#' after the decimal point
  int frac_forced = 0;  // fraction places up to the last '0'
  bool grouping = false;
  bool scientific = false;
  size_t exp_pos = 0;  // the marker, when scientific
  size_t exp_len = 0;
  int exp_digits = 0;
};

Section Analyse(StringView f) {
  Section s;
  bool point = false;
  bool int_zero_seen = false;
  for (size_t i = 0; i < f.size();) {
    const Char c = f[i];
    if (IsQuote(c)) {
      i = SkipQuoted(f, i);
      continue;
    }
    if (c == U'0' || c == U'#') {
      if (point) {
        ++s.frac_places;
        if (c == U'0') s.frac_forced = s.frac_places;
      } else {
        ++s.int_places;
        if (c == U'0') int_zero_seen = true;
        // "#0#" gives int_places 3 and int_forced 2: once a 0 has appeared, later # places count
        // as forced too.
        if (int_zero_seen) ++s.int_forced;
      }
    } else if (c == U'.') {
      point = true;
    } else if (c == U',') {
      s.grouping = true;
    } else if (!s.scientific && (c == U'E' || c == U'e')) {
      // Only the first marker counts. Jumping over it keeps its zeros out of the placeholder
      // counts.
      int digits = 0;
      const size_t len = ExponentMarker(f, i, digits);
      if (len != 0) {
        s.scientific = true;
        s.exp_pos = i;
        s.exp_len = len;
        s.exp_digits = digits;
        i += len;
        continue;
      }
    }
    ++i;
  }
  return s;
}

// Writes one section for the magnitude described by its integer digits (already padded to the
// forced width), fraction digits and exponent.
void Render(StringView f, const Section& sec, const std::string& int_digits,
            const std::string& frac_digits, int frac_count, int exponent, bool minus,
            const TFormatSettings& settings, String& out) {
  // The minus goes before everything, quoted text at the start of the section included.
  if (minus) out.push_back(U'-');
  const int len = static_cast<int>(int_digits.size());
  const int places = sec.int_places;
  // Writes a run of integer digits with their separators. Negative positions, which arise when
  // there are more places than digits, write nothing.
  auto put_int = [&](int from, int to) {  // digits [from, to]
    for (int t = std::max(from, 0); t <= to; ++t) {
      out.push_back(static_cast<Char>(int_digits[t]));
      const int after = len - 1 - t;
      if (sec.grouping && after > 0 && after % 3 == 0) Put(out, settings.ThousandSeparator);
    }
  };
  bool point = false;
  int int_index = 0;
  int frac_index = 0;
  for (size_t i = 0; i < f.size();) {
    const Char c = f[i];
    if (IsQuote(c)) {
      const size_t close = QuoteEnd(f, i);
      out.append(f.substr(i + 1, close - i - 1));
      i = std::min(close + 1, f.size());
      continue;
    }
    if (sec.scientific && i == sec.exp_pos) {
      out.push_back(c);
      if (exponent < 0) {
        out.push_back(U'-');
      } else if (f[i + 1] == U'+') {
        out.push_back(U'+');
      }
      PutExponentDigits(out, exponent, sec.exp_digits);
      i += sec.exp_len;
      continue;
    }
    if (c == U'0' || c == U'#') {
      if (!point) {
        // Digits align with the places from the right, and the first place also takes the surplus.
        // With "#,##0" and 1234567 the first of four places has pos 3 and writes digits 0 to 3,
        // then the others write one each: 1,234,567.
        const int pos = len - places + int_index;  // the digit this place holds
        put_int(int_index == 0 ? 0 : pos, pos);
        ++int_index;
      } else {
        // Optional places past the last digit to show write nothing; forced ones within frac_count
        // get a 0.
        if (frac_index < frac_count) {
          out.push_back(frac_index < static_cast<int>(frac_digits.size())
                            ? static_cast<Char>(frac_digits[frac_index])
                            : U'0');
        }
        ++frac_index;
      }
    } else if (c == U'.') {
      if (!point) {
        point = true;
        // No integer place exists to take the digits, so they go here: ".00" writes 12.5 as 12.50.
        if (places == 0) put_int(0, len - 1);
        if (frac_count > 0) Put(out, settings.DecimalSeparator);
      }
    } else if (c != U',') {
      out.push_back(c);
    }
    ++i;
  }
}

}  // namespace

TFloatRec FloatToDecimal(Extended value, int precision, int decimals) {
  TFloatRec r;
  if (std::isnan(value)) {
    r.NaN = true;
    return r;
  }
  if (std::isinf(value)) {
    r.Infinite = true;
    r.Negative = value < 0;
    return r;
  }
  // Covers -0.0 as well, and must precede std::ilogb, which has no ordinary result for zero.
  if (value == 0) return r;
  // The upper bound also protects the fixed digit buffers in RoundPositive.
  precision = std::clamp(precision, 1, kMaxPrecision);
  decimals = std::clamp(decimals, -kDecimalsLimit, kDecimalsLimit);
  // Below 2^(ilogb + 1) <= 10^-(decimals + 2) (3.33 > log2 10), so far below half a unit of
  // the last kept decimal: zero, without expanding what may be thousands of digits.
  if (decimals > -2 && (std::ilogb(value) + 1) * 100 <= -(decimals + 2) * 333) return r;
  RoundPositive(std::fabs(value), precision, decimals, r);
  // A negative value that rounds away, such as -0.001 to two decimals, keeps no sign.
  r.Negative = value < 0 && r.DigitCount > 0;
  return r;
}

String FormatFloat(StringView format, Extended value, const TFormatSettings& settings) {
  String out;
  if (format.empty() || NonFinite(value, out)) return FloatToStr(value, settings);

  // Up to three sections; ';' inside quotes does not split.
  StringView sections[3];
  int count = 0;
  size_t start = 0;
  // i runs to format.size() inclusive so that the end of the text closes the last section as a ';'
  // would.
  for (size_t i = 0; i <= format.size() && count < 3;) {
    if (i < format.size() && IsQuote(format[i])) {
      i = SkipQuoted(format, i);
      continue;
    }
    if (i == format.size() || format[i] == U';') {
      sections[count++] = format.substr(start, i - start);
      start = i + 1;
    }
    ++i;
  }

  int index = 0;
  // The test uses the unrounded value, so -0.001 with "0.00;(0.00)" takes the second section and
  // gives (0.00).
  if (value < 0 && count > 1 && !sections[1].empty()) index = 1;
  if (value == 0 && count > 2 && !sections[2].empty()) index = 2;
  const StringView f = sections[index];
  if (f.empty()) return FloatToStr(value, settings);

  const Section sec = Analyse(f);
  const Extended magnitude = std::fabs(value);
  std::string int_digits;
  std::string frac_digits;
  int frac_count = 0;
  int exponent = 0;
  bool nonzero = false;

  if (sec.scientific) {
    const int places = sec.int_places;
    const int precision = std::clamp(places + sec.frac_places, 1, kMaxPrecision);
    const TFloatRec r = FloatToDecimal(magnitude, precision, kDecimalsLimit);
    nonzero = r.DigitCount > 0;
    if (nonzero) {
      // The mantissa has as many integer digits as there are places, so the exponent drops by that
      // many. 1234.5 gives 1.23E+03 with "0.00E+00" and 12.3E+2 with "00.0E+0".
      exponent = r.Exponent - places;
      const int n = std::min(r.DigitCount, places);
      int_digits.assign(r.Digits, r.Digits + n);
      // Restores dropped zeros so that the places are filled: 5 with "00E+0" becomes 50E-1.
      int_digits.append(static_cast<size_t>(places - n), '0');
      if (r.DigitCount > places) frac_digits.assign(r.Digits + places, r.Digits + r.DigitCount);
    } else {
      // Zero still writes one mantissa digit, as "0E0" for "#.###E-0".
      int_digits.assign(static_cast<size_t>(std::max(sec.int_forced, places > 0 ? 1 : 0)), '0');
    }
  } else {
    const TFloatRec r = FloatToDecimal(magnitude, kMaxPrecision, sec.frac_places);
    if (r.Exponent > kMaxFixedIntegerDigits) return FloatToStr(value, settings);
    nonzero = r.DigitCount > 0;
    int_digits = IntegerDigits(r);
    // Pads on the left up to the first 0 of the format: "000" writes 7 as 007.
    if (static_cast<int>(int_digits.size()) < sec.int_forced) {
      int_digits.insert(0, static_cast<size_t>(sec.int_forced) - int_digits.size(), '0');
    }
    frac_digits = FractionDigits(r);
  }
  // Shows the digits the value has, but no fewer than the format forces: with "0.0##", 2 gives 2.0
  // and 2.125 gives 2.125.
  frac_count = std::max(static_cast<int>(frac_digits.size()), sec.frac_forced);
  // A section chosen for negative values brings its own marking, so only the first one gets an
  // automatic minus.
  const bool minus = index == 0 && value < 0 && nonzero;
  out.reserve(f.size() + int_digits.size() + frac_digits.size() + 8);
  Render(f, sec, int_digits, frac_digits, frac_count, exponent, minus, settings, out);
  return out;
}

String FloatToStr(Extended value, const TFormatSettings& settings) {
  // Fifteen digits hide the binary error of a double: the one nearest 0.1 differs from it only
  // after the 16th decimal and prints as 0.1.
  return GeneralFormat(value, 15, 0, settings);
}

String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& settings) {
  precision = std::clamp(precision, 2, kMaxPrecision);
  String out;
  if (NonFinite(value, out)) return out;
  switch (format) {
    case ffGeneral:
      return GeneralFormat(value, precision, std::clamp(digits, 0, 4), settings);
    case ffExponent:
      return ExponentFormat(value, precision, std::clamp(digits, 0, 4), settings);
    case ffFixed:
    case ffNumber: {
      bool negative = false;
      const String number = FixedMagnitude(value, precision, std::clamp(digits, 0, 18),
                                           format == ffNumber, settings, negative);
      // The sign comes from the rounded value, so -0.001 with two decimals prints 0.00.
      return negative ? U"-" + number : number;
    }
    case ffCurrency: {
      bool negative = false;
      const String number =
          FixedMagnitude(value, precision, std::clamp(digits, 0, 18), true, settings, negative);
      return CurrencyLayout(number, negative, settings);
    }
  }
  // Reached only when format holds none of the enumerators.
  return GeneralFormat(value, precision, 0, settings);
}

bool TryStrToFloat(StringView text, Extended& value, const TFormatSettings& settings) {
  // Counts control characters as blanks along with the space.
  auto blank = [](Char c) { return c <= U' '; };
  size_t i = 0;
  size_t end = text.size();
  while (i < end && blank(text[i]))
    ++i;
  while (end > i && blank(text[end - 1]))
    --end;
  if (i == end) return false;

  std::string ascii;  // the number in the C library's syntax
  ascii.reserve(end - i + 2);
  const bool signed_text = text[i] == U'+' || text[i] == U'-';
  const bool negative = text[i] == U'-';
  if (signed_text) {
    if (negative) ascii.push_back('-');
    ++i;
  }
  // Folds ASCII letters only, independent of any locale.
  auto lower = [](Char c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; };
  // Matches only if the word fills all the text left after the sign, so "infx" is not taken for
  // INF.
  auto word = [&](const char* w) {
    size_t j = i;
    for (const char* p = w; *p != '\0'; ++p, ++j) {
      if (j >= end || lower(text[j]) != static_cast<Char>(*p)) return false;
    }
    return j == end;
  };
  if (word("inf")) {
    value = negative ? -HUGE_VALL : HUGE_VALL;
    return true;
  }
  if (word("nan")) {
    if (signed_text) return false;
    value = std::nanl("");
    return true;
  }

  int digits = 0;
  bool point = false;
  for (; i < end; ++i) {
    const Char c = text[i];
    if (c >= U'0' && c <= U'9') {
      ascii.push_back(static_cast<char>(c));
      // One counter serves both sides of the separator, so "5." and ".5" pass and a lone separator
      // does not.
      ++digits;
    } else if (c == settings.DecimalSeparator && c != 0 && !point) {
      point = true;
      ascii.push_back('.');
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < end && (text[i] == U'E' || text[i] == U'e')) {
    ascii.push_back('e');
    ++i;
    if (i < end && (text[i] == U'+' || text[i] == U'-'))
      ascii.push_back(static_cast<char>(text[i++]));
    int exp_digits = 0;
    while (i < end && text[i] >= U'0' && text[i] <= U'9') {
      ascii.push_back(static_cast<char>(text[i++]));
      ++exp_digits;
    }
    // Rejects an exponent with no digits, such as "1E" or "1E+".
    if (exp_digits == 0) return false;
  }
  if (i != end) return false;

  // Created once and kept for the life of the process. The text above uses '.', and the fixed "C"
  // locale makes the parser expect that whatever the global locale is.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (c_locale == static_cast<locale_t>(nullptr)) return false;
  // strtold_l sets errno only on failure, so an old ERANGE would otherwise be read as its own.
  errno = 0;
  char* stop = nullptr;
  const long double v = strtold_l(ascii.c_str(), &stop, c_locale);
  if (stop != ascii.c_str() + ascii.size()) return false;
  // ERANGE is reported for underflow too; the infinity check picks out overflow.
  if (errno == ERANGE && std::isinf(v)) return false;  // overflow; underflow is accepted
  // Assigned only after the last check, so a false return leaves the caller's value as it was.
  value = v;
  return true;
}

Extended StrToFloat(StringView text, const TFormatSettings& settings) {
  Extended v = 0;
  if (!TryStrToFloat(text, v, settings)) {
    throw EConvertError("'" + ToUtf8(text) + "' is not a valid floating point value");
  }
  return v;
}

Extended StrToFloatDef(StringView text, Extended fallback, const TFormatSettings& settings) {
  Extended v = 0;
  return TryStrToFloat(text, v, settings) ? v : fallback;
}

}  // namespace kiv
