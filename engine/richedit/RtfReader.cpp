/*
 * Turns RTF bytes into a TRichDocument in one forward pass. TRtfParser::Run sorts braces, control
 * words and plain bytes, while a stack of TGroupState scopes destination and formatting to groups.
 * Text bytes gather in pending_ until Flush decodes them through TDecoders, and Add appends the
 * characters to the paragraph in cur_. Paragraph, EndCell and EndRow move finished paragraphs into
 * the document or into table cells. Code that changes the font, character format or destination
 * has to call Flush first, because waiting bytes take the state in force when they are decoded.
 */
#include "engine/richedit/RtfReader.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kiv {

namespace {

// The destination decides what Byte does with input: Text leads to the document and Skip drops it,
// while the other three feed a font entry, a colour entry or picture data.
enum class TDest : uint8_t { Text, Skip, FontTable, ColorTable, Picture };

// State that braces scope: '{' pushes a copy and '}' drops it, so a change made inside a group
// ends with it. Whatever must outlive a group, such as the font table or the paragraph being
// built, is a member of the parser instead.
struct TGroupState {
  TDest dest = TDest::Text;
  TRichCharFormat chr;
  // -1 selects deff_, looked up at the time of use.
  int font = -1;
  TRichParaFormat para;
  bool in_table = false;
  bool hidden = false;
  int uc = 1;
};

// A charset of -1 means the entry named none: CodePageOfCharset then gives 0, and Add leaves the
// charset of the base format alone.
struct TFontEntry {
  String name;
  int charset = -1;
};

// The code page of a font character set, as the platform maps them.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    default:
      // No page of its own: CurrentCodePage falls back to the document's code page.
      return 0;
  }
}

// Decoders of 8-bit and double-byte code pages, opened once per read.
class TDecoders {
 public:
  // The map also holds failed opens, which must not reach iconv_close. The class owns its
  // descriptors, so a copied object would close them a second time.
  ~TDecoders() {
    for (auto& [cp, cd] : open_)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  // Appends the decoded text to out. Pages 0 and 1252 go byte by byte through Cp1252ToUnicode, and
  // so does a page iconv cannot open: text still comes out then, though perhaps as the wrong
  // letters.
  void Decode(int code_page, const std::string& bytes, String& out) {
    if (code_page == 1252 || code_page == 0) {
      for (unsigned char b : bytes)
        out += Cp1252ToUnicode(b);
      return;
    }
    iconv_t cd = Open(code_page);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      for (unsigned char b : bytes)
        out += Cp1252ToUnicode(b);
      return;
    }
    // The descriptor is shared by all calls for this page, so state left by an earlier call has to
    // be cleared first.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = bytes;
    // Sized for one character per byte with a little to spare. It need not hold everything, since
    // the loop empties it on each pass.
    std::u32string buf(in.size() + 4, U'\0');
    char* src = in.data();
    size_t src_left = in.size();
    // Some code pages (1258) hold a character back until they see whether a combining mark
    // follows: take it out before a reset and at the end.
    const auto flush = [&] {
      char* dst = reinterpret_cast<char*>(buf.data());
      size_t dst_left = buf.size() * sizeof(char32_t);
      iconv(cd, nullptr, nullptr, &dst, &dst_left);
      out.append(buf.data(), (buf.size() * sizeof(char32_t) - dst_left) / sizeof(char32_t));
    };
    while (src_left > 0) {
      char* dst = reinterpret_cast<char*>(buf.data());
      size_t dst_left = buf.size() * sizeof(char32_t);
      const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
      const size_t produced = (buf.size() * sizeof(char32_t) - dst_left) / sizeof(char32_t);
      out.append(buf.data(), produced);
      if (r == static_cast<size_t>(-1)) {
        // A full buffer is no error: its characters are already appended and src has moved on, so
        // the next pass continues with an empty one.
        if (errno == E2BIG) continue;
        // A byte the code page does not map (or a lone lead byte) is no character.
        flush();
        out += U'\uFFFD';
        // Stepping over a single byte lets decoding resume at the next one. In code page 932 the
        // bytes 41 81 give 'A' and then U+FFFD, since 81 is a lead byte with nothing after it.
        ++src;
        --src_left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    flush();
  }

 private:
  iconv_t Open(int code_page) {
    auto it = open_.find(code_page);
    if (it != open_.end()) return it->second;
    std::string name = code_page == 10000 ? "MACINTOSH" : "CP" + std::to_string(code_page);
    // Naming the byte order keeps iconv from writing a byte order mark, which would otherwise end
    // up in the text.
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    // A failed open is stored too, so a missing page is tried once and not again for each piece of
    // text.
    open_[code_page] = cd;
    return cd;
  }
  std::map<int, iconv_t> open_;
};

// Compares whole words, case included. Listing nonshppict keeps the second copy of a picture out.
// fldrslt is not listed, so a field shows its result while its instruction in fldinst is dropped.
bool IsSkippedDestination(std::string_view w) {
  static constexpr std::string_view kSkipped[] = {"stylesheet",
                                                  "info",
                                                  "objdata",
                                                  "header",
                                                  "headerl",
                                                  "headerr",
                                                  "headerf",
                                                  "footer",
                                                  "footerl",
                                                  "footerr",
                                                  "footerf",
                                                  "footnote",
                                                  "xe",
                                                  "tc",
                                                  "txe",
                                                  "rxe",
                                                  "fldinst",
                                                  "listtable",
                                                  "listoverridetable",
                                                  "revtbl",
                                                  "rsidtbl",
                                                  "generator",
                                                  "themedata",
                                                  "colorschememapping",
                                                  "latentstyles",
                                                  "datastore",
                                                  "xmlnstbl",
                                                  "mmathPr",
                                                  "pgdsctbl",
                                                  "filetbl",
                                                  "bkmkstart",
                                                  "bkmkend",
                                                  "nonshppict",
                                                  "shp",
                                                  "shpinst",
                                                  "private",
                                                  "pn",
                                                  "atnid",
                                                  "atnauthor",
                                                  "annotation",
                                                  "template",
                                                  "userprops",
                                                  "docvar",
                                                  "blipuid",
                                                  "fchars",
                                                  "lchars",
                                                  "ftnsep",
                                                  "ftnsepc",
                                                  "aftnsep",
                                                  "aftnsepc",
                                                  "wgrffmtfilter",
                                                  "listpicture",
                                                  "mhtmltag",
                                                  "htmltag",
                                                  "background",
                                                  "sp",
                                                  "sn",
                                                  "sv"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), w) != std::end(kSkipped);
}

// One parser reads one document, since Run moves the result out. data_ is a view, so the caller's
// bytes must outlive the parser.
class TRtfParser {
 public:
  TRtfParser(std::string_view data, const TRichCharFormat& base, const TRichParaFormat& para,
             const TRtfLimits& limits)
      : data_(data), base_(base), base_para_(para), limits_(limits) {}

  // Input that ends inside an open group is no error: what was read up to there becomes the
  // document.
  TRichDocument Run() {
    if (data_.size() > limits_.max_bytes)
      throw ERtfError("RTF: the document is larger than " + std::to_string(limits_.max_bytes) +
                      " bytes");
    if (!LooksLikeRtf(data_)) throw ERtfError("RTF: the text does not start with {\\rtf");
    while (pos_ < data_.size() && data_[pos_] != '{')
      ++pos_;
    TGroupState root;
    root.chr = base_;
    root.para = base_para_;
    // The root entry lies below the document's own group and holds the caller's base formats.
    // EndGroup never pops it, so S() has an entry to return even after unmatched braces.
    stack_.push_back(root);
    bool started = false;
    while (pos_ < data_.size()) {
      const char c = data_[pos_];
      if (c == '{') {
        ++pos_;
        if (started && stack_.size() <= 1) break;  // text after the document's end
        started = true;
        // The stack counts the root but not yet the new group, so max_depth nested groups are
        // allowed: with a limit of 2, the third '{' throws.
        if (static_cast<int>(stack_.size()) > limits_.max_depth)
          throw ERtfError("RTF: groups nested deeper than " + std::to_string(limits_.max_depth) +
                          " at byte " + std::to_string(pos_ - 1));
        stack_.push_back(stack_.back());
        group_start_ = true;
      } else if (c == '}') {
        ++pos_;
        EndGroup();
        if (stack_.size() <= 1) break;
      } else if (c == '\\') {
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        // Raw line ends use up no fallback character and leave pending_ alone, so the two bytes of
        // a double-byte character may stand on different lines.
        ++pos_;
      } else {
        ++pos_;
        group_start_ = false;
        if (skip_chars_ > 0) {
          --skip_chars_;
          continue;
        }
        Byte(static_cast<unsigned char>(c));
      }
    }
    Flush();
    // With a group still open, EndGroup has not recorded the last paragraph's format, so it is
    // taken here.
    if (stack_.size() > 1) cur_.format = S().para;
    if (!cur_.runs.empty()) doc_.blocks.push_back(std::move(cur_));
    if (!cells_.empty() || !cell_paras_.empty()) EndRow();
    return std::move(doc_);
  }

 private:
  TGroupState& S() { return stack_.back(); }

  void EndGroup() {
    Flush();
    // Groups nested in a picture inherit its destination. Comparing depths makes sure that only
    // the group holding \pict completes it.
    if (S().dest == TDest::Picture && static_cast<int>(stack_.size()) == pict_depth_) {
      pict_depth_ = 0;
      // The picture's own group has already left Text, so the group around it tells whether the
      // picture shows.
      const TDest outer = stack_.size() > 1 ? stack_[stack_.size() - 2].dest : TDest::Skip;
      if (outer == TDest::Text && !S().hidden) FinishPicture();
    }
    // Stores a last entry whose closing semicolon is missing. Otherwise Byte has stored it already
    // and the name is empty.
    if (S().dest == TDest::FontTable && !font_name_.empty()) FinishFont();
    // The last paragraph may end without a paragraph mark: it keeps the document's format.
    if (stack_.size() == 2) cur_.format = S().para;
    if (stack_.size() > 1) stack_.pop_back();
    skip_chars_ = 0;
    group_start_ = false;
  }

  // Reads letters, an optional sign, digits and one delimiting space, then hands over to Word.
  // From "\li-720 x" come the word li and the parameter -720, and x is left as text.
  void ControlWord() {
    const size_t start = pos_;
    ++pos_;
    if (pos_ >= data_.size()) return;
    const char c = data_[pos_];
    if (!IsAlpha(c)) {
      ++pos_;
      ControlSymbol(c);
      // \* belongs to the destination word after it.
      if (c != '*') group_start_ = false;
      return;
    }
    std::string word;
    while (pos_ < data_.size() && IsAlpha(data_[pos_])) {
      if (word.size() >= 32)
        throw ERtfError("RTF: control word longer than 32 letters at byte " +
                        std::to_string(start));
      word += data_[pos_++];
    }
    bool has_param = false;
    int64_t param = 0;
    bool negative = false;
    if (pos_ < data_.size() && data_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    while (pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '9') {
      has_param = true;
      // Values beyond the 32-bit range are kept at its edge.
      if (param < (int64_t{1} << 31)) param = param * 10 + (data_[pos_] - '0');
      ++pos_;
      ++digits;
    }
    // Capping before the sign is applied keeps the range symmetric: 99999999999 becomes 2147483647
    // and its negative -2147483647, which both fit an int.
    param = std::min<int64_t>(param, INT32_MAX);
    if (negative) param = -param;
    if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
    const bool first_in_group = group_start_;
    group_start_ = false;
    // Within a fallback a whole control word counts as one character and is not carried out. \bin
    // is let through, because its raw bytes have to be jumped over and could hold braces.
    if (skip_chars_ > 0 && word != "bin") {
      --skip_chars_;
      return;
    }
    Word(word, has_param, static_cast<int>(param), first_in_group);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\'': {
        if (pos_ + 2 > data_.size()) {
          pos_ = data_.size();
          return;
        }
        const int hi = Hex(data_[pos_]);
        const int lo = Hex(data_[pos_ + 1]);
        pos_ += 2;
        // The whole escape counts as one fallback character, and its two digits are already
        // consumed.
        if (skip_chars_ > 0) {
          --skip_chars_;
          return;
        }
        if (hi < 0 || lo < 0) return;
        // \'e9 gives 14 * 16 + 9 = 233. It is passed on as a byte and not as a character, since it
        // may be one half of a double-byte character.
        Byte(static_cast<unsigned char>(hi * 16 + lo));
        return;
      }
      case '*':
        ignorable_ = true;
        return;
      case '~':
        Text(U'\u00A0');
        return;
      case '_':
        Text(U'\u2011');
        return;
      case '-':
        return;
      case '\\':
      case '{':
      case '}':
        if (skip_chars_ > 0) {
          --skip_chars_;
          return;
        }
        // In some double-byte code pages these values are also second halves. Going through Byte
        // keeps such a half in pending_ next to its lead byte.
        Byte(static_cast<unsigned char>(c));
        return;
      case '\r':
      case '\n':
        Paragraph();
        return;
      default:
        return;
    }
  }

  // The order of the tests matters: \bin comes before the Skip check, and the font table, colour
  // table and picture cases return before the formatting words can change the text state.
  void Word(const std::string& w, bool has_param, int param, bool first_in_group) {
    TGroupState& s = S();
    const bool ignorable = ignorable_;
    ignorable_ = false;
    if (w == "bin") {
      Flush();
      // Cut to what is left, so a length beyond the input stops at its end. The bytes are jumped
      // over in skipped groups too, where a brace among them would upset the nesting.
      const size_t n = std::min(data_.size() - pos_,
                                has_param && param > 0 ? static_cast<size_t>(param) : size_t{0});
      if (s.dest == TDest::Picture) pict_.bytes.append(data_.substr(pos_, n));
      pos_ += n;
      return;
    }
    if (s.dest == TDest::Skip) return;
    // Destinations.
    if (w == "fonttbl") {
      Flush();
      s.dest = TDest::FontTable;
      return;
    }
    if (w == "colortbl") {
      Flush();
      s.dest = TDest::ColorTable;
      // A second colour table replaces the first. Text already read keeps its colours, since
      // ColorAt has resolved them.
      colors_.clear();
      color_ = {};
      return;
    }
    if (w == "pict") {
      Flush();
      // Only a picture the text shows: one inside a skipped group stays skipped.
      s.dest = TDest::Picture;
      pict_ = TPictState();
      pict_depth_ = static_cast<int>(stack_.size());
      return;
    }
    if (s.dest == TDest::Picture) {
      // Picture properties and ids are groups of their own, never data.
      if (ignorable && first_in_group) {
        s.dest = TDest::Skip;
      } else {
        PictureWord(w, has_param, param);
      }
      return;
    }
    // Returning before the \* test below keeps {\*\shppict ...} from being skipped, so that the
    // \pict inside it is read.
    if (w == "shppict" || w == "result") return;
    if (IsSkippedDestination(w) || (ignorable && first_in_group)) {
      Flush();
      s.dest = TDest::Skip;
      return;
    }
    if (s.dest == TDest::FontTable) {
      if (w == "f") {
        // A new \f also ends an entry that had no semicolon. The charset is then reset, so that it
        // does not carry over to the next font.
        if (!font_name_.empty()) FinishFont();
        font_num_ = param;
        font_charset_ = -1;
      } else if (w == "fcharset") {
        font_charset_ = param;
      } else if (w == "u") {
        UnicodeWord(param);
      }
      return;
    }
    if (s.dest == TDest::ColorTable) {
      // One component is enough to mark the entry as set. An entry with none stays automatic and
      // is stored as clDefault.
      if (w == "red") color_.r = std::clamp(param, 0, 255), color_.set = true;
      if (w == "green") color_.g = std::clamp(param, 0, 255), color_.set = true;
      if (w == "blue") color_.b = std::clamp(param, 0, 255), color_.set = true;
      return;
    }
    // \b and \b1 switch bold on and \b0 switches it off; the other toggles work alike.
    const bool on = !has_param || param != 0;
    // Document.
    if (w == "ansicpg") {
      Flush();
      code_page_ = param;
    } else if (w == "deff") {
      deff_ = param;
    } else if (w == "deftab") {
      if (param > 0) doc_.default_tab = param;
    } else if (w == "uc") {
      s.uc = std::clamp(param, 0, 16);
    } else if (w == "u") {
      UnicodeWord(param);
    }
    // Characters.
    else if (w == "plain") {
      Flush();
      s.chr = base_;
      s.font = -1;
      s.hidden = false;
    } else if (w == "b") {
      Flush();
      s.chr.bold = on;
    } else if (w == "i") {
      Flush();
      s.chr.italic = on;
    } else if (w == "ul") {
      Flush();
      s.chr.underline = on;
    } else if (w == "ulnone") {
      Flush();
      s.chr.underline = false;
    } else if (w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash") {
      Flush();
      s.chr.underline = on;
    } else if (w == "super") {
      Flush();
      s.chr.script = 1;
    } else if (w == "sub") {
      Flush();
      s.chr.script = 2;
    } else if (w == "nosupersub") {
      Flush();
      s.chr.script = 0;
      s.chr.offset = 0;
    } else if (w == "up") {
      Flush();
      s.chr.offset = std::clamp(has_param ? param : 6, 0, 3276);
    } else if (w == "dn") {
      Flush();
      s.chr.offset = -std::clamp(has_param ? param : 6, 0, 3276);
    } else if (w == "v") {
      Flush();
      s.hidden = on;
    } else if (w == "strike" || w == "striked") {
      Flush();
      s.chr.strike = on;
    } else if (w == "fs") {
      Flush();
      if (has_param && param > 0) s.chr.size = std::min(param, 3276);
    } else if (w == "f") {
      Flush();
      s.font = param;
    } else if (w == "cf") {
      Flush();
      // Resolved at once, so the colour table has to come before the text that uses it.
      s.chr.color = ColorAt(param, clDefault);
    } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
      Flush();
      s.chr.highlight = ColorAt(param, clNone);
      // An automatic entry means no highlight here, not a default colour behind the text.
      if (s.chr.highlight == clDefault) s.chr.highlight = clNone;
    }
    // Paragraphs.
    else if (w == "pard") {
      // Paragraph words need no Flush, because the format is read when the paragraph ends.
      // in_table is cleared as well, so a table paragraph needs its \intbl after the \pard.
      s.para = base_para_;
      s.in_table = false;
    } else if (w == "ql") {
      s.para.align = raLeft;
    } else if (w == "qr") {
      s.para.align = raRight;
    } else if (w == "qc") {
      s.para.align = raCenter;
    } else if (w == "qj") {
      s.para.align = raJustify;
    } else if (w == "li") {
      s.para.left_indent = Twips(param);
    } else if (w == "ri") {
      s.para.right_indent = Twips(param);
    } else if (w == "fi") {
      s.para.first_indent = Twips(param);
    } else if (w == "sb") {
      s.para.space_before = std::max(0, Twips(param));
    } else if (w == "sa") {
      s.para.space_after = std::max(0, Twips(param));
    } else if (w == "sl") {
      s.para.line_spacing = Twips(param);
    } else if (w == "slmult") {
      s.para.line_multiple = on;
    } else if (w == "tqr") {
      tab_kind_ = rtRight;
    } else if (w == "tqc") {
      tab_kind_ = rtCenter;
    } else if (w == "tqdec") {
      tab_kind_ = rtDecimal;
    } else if (w == "tx" || w == "tb") {
      // Stops stay sorted by position, equal ones in the order read. Once 64 are held, further
      // ones are dropped.
      if (s.para.tabs.size() < 64) {
        s.para.tabs.push_back({Twips(param), tab_kind_});
        std::stable_sort(s.para.tabs.begin(), s.para.tabs.end(),
                         [](const TRichTab& a, const TRichTab& b) { return a.pos < b.pos; });
      }
      tab_kind_ = rtLeft;
    } else if (w == "intbl") {
      s.in_table = true;
    }
    // Special characters.
    else if (w == "par") {
      Paragraph();
    } else if (w == "line") {
      Text(kRichLineBreak);
    } else if (w == "tab") {
      Text(kRichTab);
    } else if (w == "page") {
      // A row never breaks over pages: inside one the break is a line break.
      if (s.in_table) {
        Text(kRichLineBreak);
      } else {
        Text(kRichPageBreak);
        Paragraph();
      }
    } else if (w == "emdash") {
      Text(U'\u2014');
    } else if (w == "endash") {
      Text(U'\u2013');
    } else if (w == "bullet") {
      Text(U'\u2022');
    } else if (w == "lquote") {
      Text(U'\u2018');
    } else if (w == "rquote") {
      Text(U'\u2019');
    } else if (w == "ldblquote") {
      Text(U'\u201C');
    } else if (w == "rdblquote") {
      Text(U'\u201D');
    } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
      Text(U' ');
    }
    // Tables.
    else if (w == "trowd") {
      // Definitions last until the next \trowd, so a row without one of its own reuses those of
      // the row before.
      cell_defs_.clear();
      row_bordered_ = false;
      row_gap_ = 0;
      row_left_ = 0;
    } else if (w == "cellx") {
      // Borders are settled here, so border words count only when they come before the \cellx of
      // their cell.
      if (static_cast<int>(cell_defs_.size()) < limits_.max_cells)
        cell_defs_.push_back({Twips(param), cell_bordered_ || row_bordered_});
      cell_bordered_ = false;
    } else if (w == "trgaph") {
      row_gap_ = std::max(0, Twips(param));
    } else if (w == "trleft") {
      row_left_ = Twips(param);
    } else if (w.starts_with("clbrdr")) {
      cell_bordered_ = true;
    } else if (w.starts_with("trbrdr")) {
      row_bordered_ = true;
    } else if (w == "cell" || w == "nestcell") {
      EndCell(w == "nestcell");
    } else if (w == "row") {
      EndRow();
    }
  }

  // \uN: the character, then its fallback skipped.
  void UnicodeWord(int param) {
    Flush();
    int v = param;
    // Units above 32767 may be written as negative numbers: -10179 + 65536 = 55357, which is
    // 0xD83D, the first half of a surrogate pair.
    if (v < 0) v += 65536;
    // The value is a 16-bit unit, signed or not; anything else names no character.
    Unicode(v >= 0 && v <= 0xFFFF ? static_cast<Char>(v) : U'\uFFFD');
    skip_chars_ = S().uc;
  }

  void PictureWord(const std::string& w, bool has_param, int param) {
    if (w == "pngblip" || w == "jpegblip" || w == "emfblip" || w == "wmetafile" ||
        w == "dibitmap" || w == "wbitmap") {
      pict_.blip = w;
    } else if (w == "picw") {
      pict_.w = std::max(0, param);
    } else if (w == "pich") {
      pict_.h = std::max(0, param);
    } else if (w == "picwgoal") {
      pict_.goal_w = std::max(0, param);
    } else if (w == "pichgoal") {
      pict_.goal_h = std::max(0, param);
    } else if (w == "picscalex") {
      pict_.scale_x = has_param ? std::clamp(param, 1, 1000) : 100;
    } else if (w == "picscaley") {
      pict_.scale_y = has_param ? std::clamp(param, 1, 1000) : 100;
    }
  }

  // The picture just read, as a run of its own.
  void FinishPicture() {
    if (pict_.bytes.empty()) return;
    auto pic = std::make_shared<TRichPicture>();
    pic->blip = pict_.blip.empty() ? "pngblip" : pict_.blip;
    // Without goals: bitmaps give pixels at 96 dpi, metafiles hundredths of millimetres.
    const bool metafile = pic->blip == "wmetafile" || pic->blip == "emfblip";
    const auto natural = [&](int v) {
      return metafile ? static_cast<int>(int64_t{v} * 1440 / 2540) : v * 15;
    };
    // A goal is in twips already and wins over the natural size. The scale applies to either: a
    // goal of 1440 at 50 percent gives 720.
    int w = pict_.goal_w > 0 ? pict_.goal_w : natural(pict_.w);
    int h = pict_.goal_h > 0 ? pict_.goal_h : natural(pict_.h);
    w = static_cast<int>(int64_t{w} * pict_.scale_x / 100);
    h = static_cast<int>(int64_t{h} * pict_.scale_y / 100);
    // At 1440 twips to the inch, each side ends up between one pixel at 96 dpi and 22 inches, and
    // so is never zero.
    pic->width = std::clamp(w, 15, 31680);
    pic->height = std::clamp(h, 15, 31680);
    pic->bytes = std::move(pict_.bytes);
    pict_ = TPictState();
    // Drawn in the format of the text around it.
    const TGroupState& outer = stack_[stack_.size() - 2];
    TRichCharFormat f = outer.chr;
    auto it = fonts_.find(outer.font >= 0 ? outer.font : deff_);
    if (it != fonts_.end() && !it->second.name.empty()) f.face = it->second.name;
    cur_.runs.push_back({String(1, kRichObject), f, std::move(pic)});
  }

  // 22 inches either way (22 * 1440 = 31680). Larger values are cut, not rejected.
  static int Twips(int v) { return std::clamp(v, -31680, 31680); }

  // Index 0 gives the fallback whatever the table holds there, and so does an index outside the
  // table.
  TColor ColorAt(int index, TColor fallback) const {
    if (index <= 0 || index >= static_cast<int>(colors_.size())) return fallback;
    return colors_[static_cast<size_t>(index)];
  }

  // Stores the gathered name under font_num_, without semicolons at its end or outer spaces. Once
  // 4096 fonts are held nothing more is stored, not even a change to a known number. The emptied
  // font_name_ tells callers that the entry is done.
  void FinishFont() {
    String name = font_name_;
    while (!name.empty() && (name.back() == U';' || name.back() == U' '))
      name.pop_back();
    while (!name.empty() && name.front() == U' ')
      name.erase(name.begin());
    if (fonts_.size() < 4096) fonts_[font_num_] = {name, font_charset_};
    font_name_.clear();
  }

  // The charset of the font comes before the document's page: under a font of charset 204, bytes
  // are read as code page 1251 even when \ansicpg says 1252.
  int CurrentCodePage() const {
    const TGroupState& s = stack_.back();
    auto it = fonts_.find(s.font >= 0 ? s.font : deff_);
    if (it != fonts_.end()) {
      const int cp = CodePageOfCharset(it->second.charset);
      if (cp != 0) return cp;
    }
    return code_page_;
  }

  bool SymbolFont() const {
    const TGroupState& s = stack_.back();
    auto it = fonts_.find(s.font >= 0 ? s.font : deff_);
    return it != fonts_.end() && it->second.charset == 2;
  }

  // A byte of text in the current code page; decoded when the next thing that is not a byte
  // comes, so that double-byte code pages see both halves.
  void Byte(unsigned char b) {
    TGroupState& s = S();
    if (s.dest == TDest::Skip) return;
    if (s.dest == TDest::Picture) {
      // Picture data is hex text: 4 waits in half until D follows, and the two give the byte 77.
      // Other characters are ignored and do not break a pair.
      const int h = Hex(static_cast<char>(b));
      if (h < 0) return;
      if (pict_.half < 0) {
        pict_.half = h;
      } else {
        pict_.bytes += static_cast<char>(pict_.half * 16 + h);
        pict_.half = -1;
      }
      return;
    }
    if (s.dest == TDest::FontTable) {
      if (b == ';') {
        FinishFont();
      } else if (font_name_.size() < 256 && b >= 0x20) {
        font_name_ += Cp1252ToUnicode(b);
      }
      return;
    }
    if (s.dest == TDest::ColorTable) {
      if (b == ';') {
        // Red sits in the low byte: 255, 128, 0 gives 0x0080FF. The semicolon closes an entry, so
        // a lone one at the start of the table fills index 0 with clDefault.
        colors_.push_back(color_.set
                              ? static_cast<TColor>(color_.r | (color_.g << 8) | (color_.b << 16))
                              : clDefault);
        color_ = {};
      }
      return;
    }
    pending_ += static_cast<char>(b);
  }

  void Flush() {
    if (pending_.empty()) return;
    std::string bytes;
    bytes.swap(pending_);
    String text;
    if (SymbolFont()) {
      // Symbol fonts draw their own glyphs; the bullet is the one lists use.
      for (unsigned char b : bytes)
        text += b == 0xB7 ? U'\u2022' : Cp1252ToUnicode(b);
    } else {
      decoders_.Decode(CurrentCodePage(), bytes, text);
    }
    for (Char c : text)
      Put(c);
  }

  // Takes one UTF-16 unit. A high surrogate waits for the low one: 0xD83D and 0xDE00 give 0x10000
  // + 0xF400 + 0x200 = 0x1F600. A low one with nothing waiting becomes U+FFFD.
  void Unicode(Char c) {
    if (c >= 0xD800 && c <= 0xDBFF) {
      high_surrogate_ = c;
      return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
      if (high_surrogate_ != 0) {
        const Char full = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (c - 0xDC00);
        // Cleared before Put, because Add takes a half still waiting for an unpaired one and would
        // insert U+FFFD.
        high_surrogate_ = 0;
        Flush();
        Put(full);
      } else {
        Flush();
        Put(U'\uFFFD');
      }
      return;
    }
    if (high_surrogate_ != 0) {
      high_surrogate_ = 0;
      Flush();
      Put(U'\uFFFD');
    }
    Flush();
    Put(c);
  }

  // For characters that control words stand for. They go straight to Add, so markers such as
  // kRichLineBreak do not pass the control character filter in Put.
  void Text(Char c) {
    Flush();
    Add(c);
  }

  // Literal control characters in the text are not text (a tab is).
  void Put(Char c) {
    if (c < 0x20 && c != kRichTab) return;
    Add(c);
  }

  void Add(Char c) {
    TGroupState& s = S();
    // A font name may hold \u characters.
    if (s.dest == TDest::FontTable && c >= 0x20) {
      if (c == U';') {
        FinishFont();
      } else if (font_name_.size() < 256) {
        font_name_ += c;
      }
      return;
    }
    if (s.dest != TDest::Text || s.hidden) return;
    // Cleared before the nested call, which would otherwise find it again and recurse without end.
    if (high_surrogate_ != 0) {
      high_surrogate_ = 0;
      Add(U'\uFFFD');
    }
    TRichCharFormat f = s.chr;
    auto it = fonts_.find(s.font >= 0 ? s.font : deff_);
    if (it != fonts_.end() && !it->second.name.empty()) f.face = it->second.name;
    if (it != fonts_.end() && it->second.charset >= 0)
      f.charset = static_cast<uint8_t>(std::min(it->second.charset, 255));
    // Neighbouring characters of one format share a run. A picture run is not extended, since its
    // text has to stay one kRichObject.
    if (cur_.runs.empty() || cur_.runs.back().picture || !(cur_.runs.back().format == f))
      cur_.runs.push_back({String(), f, nullptr});
    cur_.runs.back().text += c;
  }

  void Paragraph() {
    Flush();
    if (S().dest != TDest::Text) return;
    // Paragraph properties are taken at the mark, so the last \qc or \li before it governs the
    // whole paragraph.
    cur_.format = S().para;
    if (S().in_table) {
      cell_paras_.push_back(std::move(cur_));
    } else {
      if (!cells_.empty() || !cell_paras_.empty()) EndRow();
      doc_.blocks.push_back(std::move(cur_));
    }
    // A moved-from paragraph has no dependable content, so the next one starts from a fresh
    // object.
    cur_ = TRichParagraph();
  }

  // An inner cell only adds its paragraph to cell_paras_; the next outer \cell takes all that have
  // gathered there as one cell. The paragraph is added even when empty, so a cell holds at least
  // one.
  void EndCell(bool nested) {
    Flush();
    if (S().dest != TDest::Text) return;
    cur_.format = S().para;
    cell_paras_.push_back(std::move(cur_));
    cur_ = TRichParagraph();
    // Inner tables are flattened into their outer cell.
    if (nested) return;
    if (static_cast<int>(cells_.size()) < limits_.max_cells) {
      TRichCell cell;
      cell.paragraphs = std::move(cell_paras_);
      cells_.push_back(std::move(cell));
    }
    // Also drops the paragraphs of a cell beyond max_cells, which would otherwise run into the
    // next row.
    cell_paras_.clear();
  }

  void EndRow() {
    Flush();
    // Text with no closing \cell still becomes the last cell of the row.
    if (!cell_paras_.empty() || !cur_.runs.empty()) {
      if (!cur_.runs.empty()) {
        cur_.format = S().para;
        cell_paras_.push_back(std::move(cur_));
        cur_ = TRichParagraph();
      }
      TRichCell cell;
      cell.paragraphs = std::move(cell_paras_);
      cells_.push_back(std::move(cell));
      cell_paras_.clear();
    }
    if (cells_.empty()) return;
    TRichParagraph row;
    row.gap = row_gap_;
    row.row_left = row_left_;
    // previous is an absolute edge, while cells store theirs relative to row_left_. A definition
    // counts only if it lies right of previous, so edges keep growing. With row_left_ at -100 and
    // one definition at 2000, the first of two cells ends at 2100 and the second at 2100 + 1440 =
    // 3540.
    int previous = row_left_;
    for (size_t i = 0; i < cells_.size(); ++i) {
      if (i < cell_defs_.size() && cell_defs_[i].right > previous) {
        cells_[i].right = cell_defs_[i].right - row_left_;
        cells_[i].bordered = cell_defs_[i].bordered;
      } else {
        // Cells the row does not define take the width of a default column.
        cells_[i].right = previous - row_left_ + 1440;
      }
      previous = cells_[i].right + row_left_;
    }
    row.cells = std::move(cells_);
    cells_.clear();
    doc_.blocks.push_back(std::move(row));
  }

  static bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  struct TColorParts {
    int r = 0, g = 0, b = 0;
    bool set = false;
  };
  struct TPictState {
    std::string blip;
    std::string bytes;
    int half = -1;  // a hex digit waiting for its pair
    int w = 0, h = 0, goal_w = 0, goal_h = 0, scale_x = 100, scale_y = 100;
  };
  struct TCellDef {
    int right = 0;
    bool bordered = false;
  };

  std::string_view data_;
  TRichCharFormat base_;
  TRichParaFormat base_para_;
  TRtfLimits limits_;
  size_t pos_ = 0;
  std::vector<TGroupState> stack_;
  // Set by '{' and kept through \*, so that Word can tell whether a control word is the first
  // thing in its group.
  bool group_start_ = false;
  bool ignorable_ = false;
  int skip_chars_ = 0;
  Char high_surrogate_ = 0;
  int code_page_ = 1252;
  int deff_ = 0;
  std::map<int, TFontEntry> fonts_;
  int font_num_ = 0;
  // -1 until the entry names its character set.
  int font_charset_ = -1;
  String font_name_;
  std::vector<TColor> colors_;
  TColorParts color_;
  std::string pending_;
  TDecoders decoders_;
  TRichDocument doc_;
  // A paragraph is built here and then moves to doc_.blocks, or inside a table to cell_paras_,
  // from there into a cell of cells_ and with the whole row into doc_.
  TRichParagraph cur_;
  std::vector<TRichParagraph> cell_paras_;
  std::vector<TRichCell> cells_;
  std::vector<TCellDef> cell_defs_;
  TPictState pict_;
  // The group depth of the picture being read; 0 outside one.
  int pict_depth_ = 0;
  // The kind of the next tab stop.
  TRichTabKind tab_kind_ = rtLeft;
  bool cell_bordered_ = false;
  bool row_bordered_ = false;
  int row_gap_ = 0;
  int row_left_ = 0;
};

}  // namespace

// Looks at the start only: white space may come first, and what follows the prefix is not
// examined. Empty data gives false.
bool LooksLikeRtf(std::string_view data) {
  size_t i = 0;
  while (i < data.size() &&
         (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
    ++i;
  return data.substr(i).starts_with("{\\rtf");
}

// base and para are the formats text starts with and the ones \plain and \pard return to. When
// ERtfError is thrown, for a missing header or a passed size or depth limit, the caller gets no
// partial document.
TRichDocument ReadRtf(std::string_view data, const TRichCharFormat& base,
                      const TRichParaFormat& para, const TRtfLimits& limits) {
  TRtfParser parser(data, base, para, limits);
  return parser.Run();
}

}  // namespace kiv
