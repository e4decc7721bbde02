/*
 * Turns the glyphs noted for one font into the PDF objects that embed it. Use stores a character
 * per glyph id in chars_; Write, run once the pages are done, reads the font file again, cuts it
 * down to those glyphs and emits a Type0 font, its CID font, a descriptor, the font program and a
 * ToUnicode map. Glyph ids are kept through all of these, since the pages already hold them as
 * character codes.
 */
#include "engine/graphics/detail/FontSubset.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/base/Exception.h"

namespace kiv::detail {

namespace {

// One overload per HarfBuzz type, so that the single THb alias serves them all. Destroying drops
// one reference; an object that another still refers to lives on.
struct THbDeleter {
  void operator()(hb_blob_t* p) const { hb_blob_destroy(p); }
  void operator()(hb_face_t* p) const { hb_face_destroy(p); }
  void operator()(hb_font_t* p) const { hb_font_destroy(p); }
  void operator()(hb_subset_input_t* p) const { hb_subset_input_destroy(p); }
};
template <class T>
using THb = std::unique_ptr<T, THbDeleter>;

// Reads a big-endian 16-bit value with its sign, so FF F4 gives -12. Past the end it gives 0,
// which also covers a table the font lacks, where len is 0.
int Be16(const char* p, unsigned len, unsigned at) {
  if (at + 2 > len) return 0;
  return static_cast<int16_t>((static_cast<uint8_t>(p[at]) << 8) | static_cast<uint8_t>(p[at + 1]));
}

// Four digits from the high nibble down, so 0x41 becomes 0041; bits above 16 are dropped.
void Hex16(TPdfBuffer& b, uint32_t v) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4)
    b << kHex[(v >> shift) & 15];
}

// Characters past 0xFFFF take a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper ten
// bits give D83D and lower ten DE00.
void Utf16(TPdfBuffer& b, Char c) {
  if (c >= 0x10000) {
    Hex16(b, 0xD800 + ((c - 0x10000) >> 10));
    Hex16(b, 0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    Hex16(b, c);
  }
}

}  // namespace

TPdfFont::TPdfFont(std::string file, int index, int object)
    : file_(std::move(file)), index_(index), object_(object) {}

bool TPdfFont::Embeddable(const std::string& file, int index) {
  THb<hb_blob_t> blob(hb_blob_create_from_file_or_fail(file.c_str()));
  if (!blob) return false;
  THb<hb_face_t> face(hb_face_create(blob.get(), static_cast<unsigned>(index)));
  if (hb_face_get_glyph_count(face.get()) == 0) return false;
  for (hb_tag_t tag : {HB_TAG('g', 'l', 'y', 'f'), HB_TAG('C', 'F', 'F', ' ')}) {
    THb<hb_blob_t> table(hb_face_reference_table(face.get(), tag));
    if (hb_blob_get_length(table.get()) > 0) return true;
  }
  return false;
}

// At least doubles the table, so that slowly rising ids do not copy it each time: with 6 entries,
// id 6 makes 12.
void TPdfFont::Grow(uint32_t gid) {
  // Glyph ids are 16 bits in every face this can embed.
  chars_.resize(std::max<size_t>(std::min<size_t>(gid + 1, 65536), chars_.size() * 2), 0);
  if (gid >= chars_.size()) chars_.resize(gid + 1, 0);
}

void TPdfFont::Write(TPdfWriter& w) {
  const std::string fail = "Cannot embed the font \"" + file_ + "\"";
  THb<hb_blob_t> blob(hb_blob_create_from_file_or_fail(file_.c_str()));
  if (!blob) throw EStreamError(fail + ": the file cannot be read");
  THb<hb_face_t> face(hb_face_create(blob.get(), static_cast<unsigned>(index_)));
  const unsigned glyph_count = hb_face_get_glyph_count(face.get());
  if (glyph_count == 0) throw EStreamError(fail + ": not a TrueType or OpenType face");
  const unsigned upem = std::max(1u, hb_face_get_upem(face.get()));
  THb<hb_font_t> font(hb_font_create(face.get()));
  // Scaled to its own units per em, the font reports advances and metrics in font units, which k
  // turns into PDF's thousandths: with 2048 units, 1024 becomes 500.
  hb_font_set_scale(font.get(), static_cast<int>(upem), static_cast<int>(upem));

  std::vector<uint32_t> used;
  // Ascending by construction, which the width runs below depend on; ids the face does not have
  // are left out.
  for (uint32_t g = 0; g < chars_.size() && g < glyph_count; ++g)
    if (chars_[g] != 0) used.push_back(g);

  THb<hb_subset_input_t> input(hb_subset_input_create_or_fail());
  if (!input) throw std::bad_alloc();
  hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
  hb_set_add(glyphs, 0);
  for (uint32_t g : used)
    hb_set_add(glyphs, g);
  // Glyph ids stay as they are, so pages written before the subset keep referring to them.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "kern", "morx", "JSTF", "BASE", "DSIG", "hdmx",
                          "VDMX", "LTSH", "gasp", "vhea", "vmtx", "MATH", "COLR", "CPAL", "SVG ",
                          "sbix", "CBDT", "CBLC", "EBDT", "EBLC", "STAT", "meta"})
    hb_set_add(drop, hb_tag_from_string(tag, 4));
  // No code points are requested, so the subset grows from the glyph set alone.
  hb_set_clear(hb_subset_input_set(input.get(), HB_SUBSET_SETS_UNICODE));
  THb<hb_face_t> sub(hb_subset_or_fail(face.get(), input.get()));
  if (!sub) throw EStreamError(fail + ": the subset cannot be made");
  THb<hb_blob_t> sub_blob(hb_face_reference_blob(sub.get()));
  unsigned sub_len = 0;
  // Borrowed from sub_blob, which has to live until the stream is written below.
  const char* sub_data = hb_blob_get_data(sub_blob.get(), &sub_len);

  THb<hb_blob_t> cff(hb_face_reference_table(face.get(), HB_TAG('C', 'F', 'F', ' ')));
  const bool is_cff = hb_blob_get_length(cff.get()) > 0;

  // The subset's tag: six letters from the glyphs it holds, so equal documents get equal names.
  TDigest d;
  d.Add(file_.data(), file_.size());
  for (uint32_t g : used)
    d.Add(g);
  std::string name;
  // Base 26 digits, lowest first: 27 would give BBAAAA.
  uint64_t bits = d.a;
  for (int i = 0; i < 6; ++i, bits /= 26)
    name.push_back(static_cast<char>('A' + bits % 26));
  name.push_back('+');
  char ps[128];
  unsigned ps_len = sizeof ps;
  hb_ot_name_get_utf8(face.get(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &ps_len, ps);
  std::string base;
  // Leaves out what would end or break a PDF name: spaces, control and non-ASCII bytes, delimiters
  // and the # escape. An empty result falls back to the object number.
  for (unsigned i = 0; i < ps_len; ++i)
    if (ps[i] > ' ' && ps[i] < 127 && !std::strchr("()<>[]{}/%#", ps[i])) base.push_back(ps[i]);
  if (base.empty()) base = "Font" + std::to_string(object_);
  name += base;

  const double k = 1000.0 / upem;
  THb<hb_blob_t> head(hb_face_reference_table(face.get(), HB_TAG('h', 'e', 'a', 'd')));
  unsigned head_len = 0;
  const char* h = hb_blob_get_data(head.get(), &head_len);
  THb<hb_blob_t> post(hb_face_reference_table(face.get(), HB_TAG('p', 'o', 's', 't')));
  unsigned post_len = 0;
  const char* p = hb_blob_get_data(post.get(), &post_len);
  // A 16.16 fixed-point angle: the high half is signed and the low half is not, so -12 and 0x8000
  // give -11.5.
  const double italic =
      post_len >= 8
          ? ((Be16(p, post_len, 4) * 65536.0 + static_cast<uint16_t>(Be16(p, post_len, 6))) /
             65536.0)
          : 0;
  const bool fixed = post_len >= 16 && (Be16(p, post_len, 12) != 0 || Be16(p, post_len, 14) != 0);
  hb_position_t ascent = 0, descent = 0, cap = 0;
  hb_ot_metrics_get_position(font.get(), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascent);
  hb_ot_metrics_get_position(font.get(), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descent);
  if (!hb_ot_metrics_get_position(font.get(), HB_OT_METRICS_TAG_CAP_HEIGHT, &cap)) cap = ascent;

  const int type0 = object_;
  // Numbers are taken before anything is written, since the objects refer to ones that come later.
  const int cid = w.Reserve(), desc = w.Reserve(), file = w.Reserve(), cmap = w.Reserve();

  TPdfBuffer b;
  b << "<</Type/Font/Subtype/Type0/BaseFont/" << name << "/Encoding/Identity-H/DescendantFonts[";
  b.Ref(cid);
  b << "]/ToUnicode ";
  b.Ref(cmap);
  b << ">>";
  w.Object(type0, b.Str());

  b.Clear();
  b << "<</Type/Font/Subtype/" << (is_cff ? "CIDFontType0" : "CIDFontType2") << "/BaseFont/" << name
    << "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
  b.Ref(desc);
  if (!is_cff) b << "/CIDToGIDMap/Identity";
  b << "/DW 0/W[";
  // Each run of consecutive ids becomes its first id and a bracketed list of widths: 3, 4, 5 and 9
  // give 3[a b c]9[d]. Glyphs not listed get the default width 0.
  for (size_t i = 0; i < used.size();) {
    size_t j = i + 1;
    while (j < used.size() && used[j] == used[j - 1] + 1)
      ++j;
    b << static_cast<long long>(used[i]) << '[';
    for (size_t n = i; n < j; ++n) {
      if (n > i) b << ' ';
      b.Num(hb_font_get_glyph_h_advance(font.get(), used[n]) * k, 3);
    }
    b << ']';
    i = j;
  }
  b << "]>>";
  w.Object(cid, b.Str());

  b.Clear();
  b << "<</Type/FontDescriptor/FontName/" << name << "/Flags "
    << (4 | (fixed ? 1 : 0) | (italic != 0 ? 64 : 0));
  b << "/FontBBox[";
  b.Num(Be16(h, head_len, 36) * k).Str().push_back(' ');
  b.Num(Be16(h, head_len, 38) * k).Str().push_back(' ');
  b.Num(Be16(h, head_len, 40) * k).Str().push_back(' ');
  b.Num(Be16(h, head_len, 42) * k);
  b << "]/ItalicAngle ";
  b.Num(italic, 2);
  b << "/Ascent ";
  b.Num(ascent * k, 0);
  b << "/Descent ";
  b.Num(descent * k, 0);
  b << "/CapHeight ";
  b.Num(cap * k, 0);
  b << "/StemV 80/" << (is_cff ? "FontFile3 " : "FontFile2 ");
  b.Ref(file);
  b << ">>";
  w.Object(desc, b.Str());

  w.Stream(file, is_cff ? "/Subtype/OpenType" : "", sub_data, sub_len, true);

  b.Clear();
  b << "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
       "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
       "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
       "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
  for (size_t i = 0; i < used.size(); i += 100) {
    const size_t n = std::min<size_t>(100, used.size() - i);
    b << n << " beginbfchar\n";
    for (size_t j = i; j < i + n; ++j) {
      b << '<';
      Hex16(b, used[j]);
      b << "><";
      // Takes off the 1 that Use added to tell character 0 from an unused glyph.
      Utf16(b, static_cast<Char>(chars_[used[j]] - 1));
      b << ">\n";
    }
    b << "endbfchar\n";
  }
  b << "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  w.Stream(cmap, "", b.Str().data(), b.Size(), true);
}

}  // namespace kiv::detail
