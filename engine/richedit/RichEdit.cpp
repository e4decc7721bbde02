/*
 * Implements the rich edit control around one TRichDocument, doc_. Text comes in as RTF or plain
 * text through the Lines object, streams, fields or WM_SETTEXT, and ends in SetDocument; the line
 * methods and format messages edit doc_ in place. Either way Changed() must follow, since it drops
 * the cached lines and the layout made from the old content. For output, EM_FORMATRANGE lays out a
 * range and keeps the result, which EM_DISPLAYBAND can then draw, so the two must come in that
 * order with no edit between them.
 */
#include "engine/richedit/RichEdit.h"

#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

#include "engine/components/Filer.h"
#include "engine/data/Field.h"
#include "engine/richedit/RichEditMessages.h"
#include "engine/richedit/RtfReader.h"
#include "engine/richedit/RtfWriter.h"

namespace kiv {

bool GetVersionEx(TOSVersionInfo* info) {
  // The caller must set dwOSVersionInfoSize before the call; with a null pointer or a size below
  // 148 nothing is written.
  if (info == nullptr || info->dwOSVersionInfoSize < 148) return false;
  // The platform presents itself as a current NT system.
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  return true;
}

bool IsRichEditWindowClass(std::string_view name) {
  return name == "RICHEDIT" || name == "RichEdit20A" || name == "RichEdit20W";
}

namespace {

// Rich text held in a string of the platform: its characters are the bytes.
std::string TextBytes(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (Char c : text) {
    // A character below 0x100 stands for one byte, so U+00E9 gives the single byte E9. Larger ones
    // cannot fit and are written as UTF-8.
    if (c < 0x100) {
      out += static_cast<char>(c);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

void ApplyPara(const PARAFORMAT& pf, TRichParaFormat& f) {
  if (pf.dwMask & PFM_ALIGNMENT) {
    switch (pf.wAlignment) {
      case PFA_RIGHT:
        f.align = raRight;
        break;
      case PFA_CENTER:
        f.align = raCenter;
        break;
      case PFA_JUSTIFY:
        f.align = raJustify;
        break;
      default:
        f.align = raLeft;
        break;
    }
  }
  // PARAFORMAT gives the first line's indent and the offset of the later lines from it, while the
  // document keeps the later lines' indent and the first line relative to that. The old values are
  // converted first, so a field missing from the mask keeps its meaning. With left 720 and first
  // -360, start and offset are both 360; setting only dxStartIndent to 1000 gives left 1360 and
  // first -360.
  int start = f.left_indent + f.first_indent;
  int offset = -f.first_indent;
  if (pf.dwMask & PFM_STARTINDENT) start = pf.dxStartIndent;
  if (pf.dwMask & PFM_OFFSET) offset = pf.dxOffset;
  f.left_indent = start + offset;
  f.first_indent = -offset;
  if (pf.dwMask & PFM_RIGHTINDENT) f.right_indent = pf.dxRightIndent;
  // The new stops replace the whole list. Each entry packs the position in its low 24 bits and the
  // kind in the two bits above, the form EMGetParaFormat writes. The count is clamped so that a
  // bad cTabCount cannot read past the array.
  if (pf.dwMask & PFM_TABSTOPS) {
    f.tabs.clear();
    const int n = std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS);
    for (int i = 0; i < n; ++i)
      f.tabs.push_back(
          {pf.rgxTabs[i] & 0xFFFFFF, static_cast<TRichTabKind>((pf.rgxTabs[i] >> 24) & 0x3)});
  }
}

void ApplyChar(const CHARFORMAT& cf, TRichCharFormat& f) {
  const uint32_t m = cf.dwMask;
  const uint32_t e = cf.dwEffects;
  if (m & CFM_BOLD) f.bold = (e & CFE_BOLD) != 0;
  if (m & CFM_ITALIC) f.italic = (e & CFE_ITALIC) != 0;
  if (m & CFM_UNDERLINE) f.underline = (e & CFE_UNDERLINE) != 0;
  if (m & CFM_STRIKEOUT) f.strike = (e & CFE_STRIKEOUT) != 0;
  // yHeight is in twips and size in half-points, so 240 twips become 24, which is 12 points. A
  // height of zero or less leaves the size alone, and heights of 1 to 9 twips are raised to 1.
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.size = std::clamp(cf.yHeight / 10, 1, 3276);
  if (m & CFM_COLOR)
    f.color = (e & CFE_AUTOCOLOR) ? clDefault : static_cast<TColor>(cf.crTextColor & 0xFFFFFF);
  if (m & CFM_CHARSET) f.charset = cf.bCharSet;
  if (m & CFM_OFFSET) f.offset = std::clamp(cf.yOffset / 10, -3276, 3276);
  if (m & CFM_FACE) {
    // The name may fill the array without a terminator, so its length is bounded by the array. An
    // empty name keeps the current face.
    const size_t n = strnlen(cf.szFaceName, sizeof cf.szFaceName);
    if (n > 0) f.face = FromCp1252(std::string_view(cf.szFaceName, n));
  }
}

// A row block has no text of its own, so f gets the paragraphs in its cells instead of the row.
template <class F>
void ForEachParagraph(TRichDocument& doc, F f) {
  for (TRichParagraph& b : doc.blocks) {
    if (!b.IsRow()) f(b);
    for (TRichCell& c : b.cells)
      for (TRichParagraph& p : c.paragraphs)
        f(p);
  }
}

}  // namespace

// ---- Lines ----------------------------------------------------------------------------------

KIV_IMPLEMENT_CLASS(TRichEditStrings, TStrings)

int TRichEditStrings::GetCount() const {
  return static_cast<int>(owner_.doc_.blocks.size());
}

const String& TRichEditStrings::Get(int index) const {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  // Get returns a reference, so the texts must live in cache_. They are rebuilt on the first Get
  // after a change, which ends the life of references handed out earlier.
  if (!cache_valid_) {
    cache_.clear();
    for (const TRichParagraph& b : owner_.doc_.blocks)
      cache_.push_back(b.PlainText());
    cache_valid_ = true;
  }
  return cache_[static_cast<size_t>(index)];
}

void TRichEditStrings::Put(int index, const String& s) {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  // The new text takes the default formats, not those of the replaced block. Text with line breaks
  // becomes several blocks, so later indexes can shift: putting "a\nb" at 0 adds a line. Empty
  // text still yields one block, so the line does not vanish.
  TRichDocument doc =
      TRichDocument::FromPlainText(s, owner_.DefaultCharFormat(), owner_.DefaultParaFormat());
  auto& blocks = owner_.doc_.blocks;
  blocks.erase(blocks.begin() + index);
  blocks.insert(blocks.begin() + index, doc.blocks.begin(), doc.blocks.end());
  owner_.Changed();
}

void TRichEditStrings::Insert(int index, const String& s) {
  // Unlike in Put and Delete, an index equal to the count is valid here and appends.
  if (index < 0 || index > GetCount()) RaiseListIndexError(index);
  TRichDocument doc =
      TRichDocument::FromPlainText(s, owner_.DefaultCharFormat(), owner_.DefaultParaFormat());
  auto& blocks = owner_.doc_.blocks;
  blocks.insert(blocks.begin() + index, doc.blocks.begin(), doc.blocks.end());
  owner_.Changed();
}

void TRichEditStrings::Delete(int index) {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  owner_.doc_.blocks.erase(owner_.doc_.blocks.begin() + index);
  owner_.Changed();
}

void TRichEditStrings::Clear() {
  // Leaves no blocks at all and resets the default tab. The default character and paragraph
  // formats belong to the control and survive.
  owner_.doc_ = TRichDocument();
  owner_.Changed();
}

void TRichEditStrings::Assign(const TPersistent* Source) {
  // This test must come before the general TStrings one below, which would also match but carries
  // only the text and would lose the formatting.
  if (auto* rich = dynamic_cast<const TRichEditStrings*>(Source)) {
    if (rich != this) owner_.SetDocument(rich->owner_.doc_);
    return;
  }
  if (auto* blob = dynamic_cast<const TBlobField*>(Source)) {
    if (blob->IsNull()) {
      Clear();
      return;
    }
    const std::string_view bytes = blob->GetBlobBytes();
    // A memo without RTF goes through AsString, so the field decides how its bytes become
    // characters. Other blobs are loaded as bytes, and read as code page 1252 when they are not
    // RTF.
    if (LooksLikeRtf(bytes) || dynamic_cast<const TMemoField*>(blob) == nullptr) {
      owner_.LoadFromBytes(bytes, false);
    } else {
      owner_.LoadFromText(blob->AsString());
    }
    return;
  }
  if (auto* strings = dynamic_cast<const TStrings*>(Source)) {
    owner_.LoadFromText(strings->GetText());
    return;
  }
  TStrings::Assign(Source);
}

void TRichEditStrings::DefineProperties(TFiler& Filer) {
  bool has_data = GetCount() > 0;
  // When there is an ancestor, only lines that differ from it are stored, even if that means
  // storing an empty list.
  if (auto* a = dynamic_cast<const TStrings*>(Filer.Ancestor())) has_data = !Equals(*a);
  Filer.DefineProperty(
      "Strings",
      [this](TReader& r) {
        String text;
        // Both a list of strings and one single string are accepted. List items are joined before
        // loading because an RTF text is stored in pieces that cannot be parsed alone.
        if (r.NextValue() == form::TValueType::List) {
          r.ReadListBegin();
          while (!r.EndOfList()) {
            text += r.ReadString();
            text += U"\r\n";
          }
          r.ReadListEnd();
        } else {
          text = r.ReadString();
        }
        // A broken text raises ERtfError; the loader names the file, line and property.
        owner_.LoadFromText(text);
      },
      [this](TWriter& w) {
        const std::string rtf = owner_.SaveToRtf();
        w.WriteListBegin();
        size_t start = 0;
        while (start < rtf.size()) {
          // The RTF is cut at its CR LF pairs, which are not stored; the reader adds one back
          // after each item. After the last piece, start lies past the end and the loop stops.
          size_t end = rtf.find("\r\n", start);
          if (end == std::string::npos) end = rtf.size();
          w.WriteString(FromCp1252(std::string_view(rtf).substr(start, end - start)));
          start = end + 2;
        }
        w.WriteListEnd();
      },
      has_data);
}

void TRichEditStrings::LoadFromStream(std::istream& in) {
  // Reads from the current position to the end of the stream. The content decides between RTF and
  // plain text, and plain text is taken as code page 1252.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  owner_.LoadFromBytes(bytes, false);
}

void TRichEditStrings::SaveToStream(std::ostream& out) const {
  out << owner_.SaveToRtf();
}

// ---- The control ----------------------------------------------------------------------------

KIV_IMPLEMENT_CLASS(TCustomRichEdit, TWinControl,
                    KIV_MESSAGE(TCustomRichEdit, EM_FORMATRANGE, EMFormatRange),
                    KIV_MESSAGE(TCustomRichEdit, EM_DISPLAYBAND, EMDisplayBand),
                    KIV_MESSAGE(TCustomRichEdit, EM_GETTEXTLENGTHEX, EMGetTextLengthEx),
                    KIV_MESSAGE(TCustomRichEdit, EM_GETCHARFORMAT, EMGetCharFormat),
                    KIV_MESSAGE(TCustomRichEdit, EM_SETCHARFORMAT, EMSetCharFormat),
                    KIV_MESSAGE(TCustomRichEdit, EM_GETPARAFORMAT, EMGetParaFormat),
                    KIV_MESSAGE(TCustomRichEdit, EM_SETPARAFORMAT, EMSetParaFormat),
                    KIV_MESSAGE(TCustomRichEdit, WM_GETTEXT, WMGetText),
                    KIV_MESSAGE(TCustomRichEdit, WM_GETTEXTLENGTH, WMGetTextLength),
                    KIV_MESSAGE(TCustomRichEdit, WM_SETTEXT, WMSetText))
KIV_IMPLEMENT_CLASS(TRichEdit, TCustomRichEdit)

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TWinControl(AOwner), lines_(std::make_unique<TRichEditStrings>(*this)) {
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
}

TCustomRichEdit::~TCustomRichEdit() = default;

int TCustomRichEdit::EndOfLinePositions() const {
  // The positions one paragraph end takes for this window class. Layout and text length both use
  // it, so that the character ranges callers pass agree with the lengths they were given.
  return WindowClassName() == "RICHEDIT" ? 2 : 1;
}

void TCustomRichEdit::Changed() {
  lines_->cache_valid_ = false;
  has_layout_ = false;
  Invalidate();
}

void TCustomRichEdit::SetDocument(TRichDocument doc) {
  // The document arrives by value, so a caller such as Assign passes a copy and the two controls
  // share no blocks.
  doc_ = std::move(doc);
  Changed();
}

TRichCharFormat TCustomRichEdit::DefaultCharFormat() const {
  // Once EM_SETCHARFORMAT has stored a default, the control's font no longer shapes new text.
  if (has_default_format_) return default_format_;
  TRichCharFormat f;
  const TFont& font = *GetFont();
  f.face = font.GetName();
  const int ppi = font.GetPixelsPerInch();
  const int h = font.GetHeight() < 0 ? -font.GetHeight() : font.GetHeight();
  // Pixels to half-points: a height of 16 at 96 pixels per inch gives 16 * 144 / 96 = 24, or 12
  // points. The sign of the height is ignored.
  f.size = std::max(1, MulDiv(h, 144, ppi));
  const TFontStyles s = font.GetStyle();
  f.bold = (s & FontStyleBit(fsBold)) != 0;
  f.italic = (s & FontStyleBit(fsItalic)) != 0;
  f.underline = (s & FontStyleBit(fsUnderline)) != 0;
  f.strike = (s & FontStyleBit(fsStrikeOut)) != 0;
  f.charset = font.GetCharset();
  // clDefault is kept instead of the font's present colour, so the text follows later colour
  // changes when it is drawn.
  f.color = clDefault;
  return f;
}

TRichParaFormat TCustomRichEdit::DefaultParaFormat() const {
  return para_default_;
}

TColor TCustomRichEdit::DefaultTextColor() const {
  return ColorToRGB(GetFont()->GetColor());
}

void TCustomRichEdit::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  const TRichAlign a = Value == taRightJustify ? raRight : Value == taCenter ? raCenter : raLeft;
  para_default_.align = a;
  // Overwrites the alignment of existing paragraphs too, including those in table cells, not just
  // the default for new text.
  ForEachParagraph(doc_, [a](TRichParagraph& p) { p.format.align = a; });
  Changed();
}

void TCustomRichEdit::LoadFromBytes(std::string_view bytes, bool utf8) {
  if (LooksLikeRtf(bytes)) {
    // ReadRtf finishes before SetDocument is entered, so an exception from broken RTF leaves the
    // old document in place.
    SetDocument(ReadRtf(bytes, DefaultCharFormat(), DefaultParaFormat()));
  } else {
    const String text = utf8 ? FromUtf8(bytes) : FromCp1252(bytes);
    SetDocument(TRichDocument::FromPlainText(text, DefaultCharFormat(), DefaultParaFormat()));
  }
}

void TCustomRichEdit::LoadFromText(StringView text) {
  size_t i = 0;
  while (i < text.size() &&
         (text[i] == U' ' || text[i] == U'\r' || text[i] == U'\n' || text[i] == U'\t'))
    ++i;
  // Leading blanks are skipped only for this test; the whole text, blanks included, is passed on
  // in both cases.
  if (text.substr(i).starts_with(U"{\\rtf")) {
    SetDocument(ReadRtf(TextBytes(text), DefaultCharFormat(), DefaultParaFormat()));
  } else {
    SetDocument(TRichDocument::FromPlainText(text, DefaultCharFormat(), DefaultParaFormat()));
  }
}

std::string TCustomRichEdit::SaveToRtf() const {
  return WriteRtf(doc_);
}

// ---- Messages -------------------------------------------------------------------------------

void TCustomRichEdit::EMFormatRange(TMessage& Message) {
  auto* fr = reinterpret_cast<FORMATRANGE*>(Message.LParam);
  // A null range is the caller's signal that formatting is over: the kept layout and the device
  // context are let go.
  if (fr == nullptr) {
    has_layout_ = false;
    layout_ = TRichLayout();
    layout_dc_ = nullptr;
    Message.Result = 0;
    return;
  }
  // Text is measured for the target device and drawn on hdc, and each stands in for the other when
  // null. With neither, returning cpMin reports that nothing was formatted.
  HDC target = fr->hdcTarget != nullptr ? fr->hdcTarget : fr->hdc;
  if (target == nullptr) {
    Message.Result = fr->chrg.cpMin;
    return;
  }
  // The lower bound of 1 keeps the resolution usable as a divisor when the height is converted
  // back to twips.
  const int dpi_x = std::max(1, GetDeviceCaps(target, LOGPIXELSX));
  const int dpi_y = std::max(1, GetDeviceCaps(target, LOGPIXELSY));
  const TRect px = Rect(MulDiv(fr->rc.Left, dpi_x, 1440), MulDiv(fr->rc.Top, dpi_y, 1440),
                        MulDiv(fr->rc.Right, dpi_x, 1440), MulDiv(fr->rc.Bottom, dpi_y, 1440));
  layout_ = LayoutRichText(doc_, target, px, fr->chrg.cpMin, fr->chrg.cpMax, EndOfLinePositions());
  // The rectangle is handed back cut to the height used, in twips, and is never enlarged: 300
  // pixels at 600 dpi are 720 twips.
  const int used = MulDiv(layout_.height, 1440, dpi_y);
  fr->rc.Bottom = std::min(fr->rc.Bottom, fr->rc.Top + used);
  has_layout_ = true;
  // The device context is borrowed. It must stay valid until the last EM_DISPLAYBAND that draws
  // this layout.
  layout_dc_ = fr->hdc != nullptr ? fr->hdc : target;
  layout_rect_ = px;
  // With WParam zero the call only measures, yet the layout is kept, so it can still be drawn by
  // EM_DISPLAYBAND.
  if (Message.WParam != 0) DrawRichLayout(layout_dc_, layout_, 0, 0, DefaultTextColor());
  Message.Result = layout_.next;
}

void TCustomRichEdit::EMDisplayBand(TMessage& Message) {
  const auto* rc = reinterpret_cast<const TRect*>(Message.LParam);
  if (!has_layout_ || rc == nullptr || layout_dc_ == nullptr) {
    Message.Result = 0;
    return;
  }
  const int dpi_x = std::max(1, GetDeviceCaps(layout_dc_, LOGPIXELSX));
  const int dpi_y = std::max(1, GetDeviceCaps(layout_dc_, LOGPIXELSY));
  // The layout already holds positions for layout_rect_, so only the distance between the two top
  // left corners is applied. At 600 dpi a Left of 1440 twips is 600 pixels; if the layout began at
  // 300, it moves right by 300.
  const int dx = MulDiv(rc->Left, dpi_x, 1440) - layout_rect_.Left;
  const int dy = MulDiv(rc->Top, dpi_y, 1440) - layout_rect_.Top;
  DrawRichLayout(layout_dc_, layout_, dx, dy, DefaultTextColor());
  Message.Result = 1;
}

void TCustomRichEdit::EMGetTextLengthEx(TMessage& Message) {
  const auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(Message.WParam);
  // Without the flag, or with a null pointer, paragraph ends count as the window class does.
  // Paragraphs "ab" and "c" give 4 at one position per end, and 5 with CR LF.
  const bool crlf = g != nullptr && (g->flags & GTL_USECRLF) != 0;
  Message.Result = doc_.TextLength(crlf ? 2 : EndOfLinePositions());
}

void TCustomRichEdit::EMGetCharFormat(TMessage& Message) {
  auto* cf = reinterpret_cast<CHARFORMAT*>(Message.LParam);
  if (cf == nullptr || cf->cbSize < sizeof(CHARFORMAT)) {
    Message.Result = 0;
    return;
  }
  TRichCharFormat f = DefaultCharFormat();
  if (Message.WParam != SCF_DEFAULT) {
    // The first block with runs speaks for the whole document. Rows have none, so they are passed
    // over, and the default stays when no block has any.
    for (const TRichParagraph& b : doc_.blocks)
      if (!b.runs.empty()) {
        f = b.runs.front().format;
        break;
      }
  }
  // The structure is reset before it is filled, so the caller's mask is saved and put back. The
  // fields are filled whatever the mask asks for.
  const uint32_t mask = cf->dwMask;
  *cf = CHARFORMAT();
  cf->dwMask = mask;
  if (f.bold) cf->dwEffects |= CFE_BOLD;
  if (f.italic) cf->dwEffects |= CFE_ITALIC;
  if (f.underline) cf->dwEffects |= CFE_UNDERLINE;
  if (f.strike) cf->dwEffects |= CFE_STRIKEOUT;
  if (f.color == clDefault) {
    cf->dwEffects |= CFE_AUTOCOLOR;
    // The actual colour is given along with the automatic flag, for callers that read only
    // crTextColor.
    cf->crTextColor = static_cast<uint32_t>(DefaultTextColor());
  } else {
    cf->crTextColor = static_cast<uint32_t>(f.color);
  }
  cf->yHeight = f.size * 10;
  cf->yOffset = f.offset * 10;
  cf->bCharSet = f.charset;
  const std::string face = ToUtf8(f.face);
  std::strncpy(cf->szFaceName, face.c_str(), sizeof cf->szFaceName - 1);
  Message.Result = static_cast<intptr_t>(mask);
}

void TCustomRichEdit::EMSetCharFormat(TMessage& Message) {
  const auto* cf = reinterpret_cast<const CHARFORMAT*>(Message.LParam);
  if (cf == nullptr || cf->cbSize < sizeof(CHARFORMAT)) {
    Message.Result = 0;
    return;
  }
  // Starts from the current default, so attributes outside the mask keep their values. The result
  // is stored even when no scope flag is given.
  TRichCharFormat def = DefaultCharFormat();
  ApplyChar(*cf, def);
  default_format_ = def;
  has_default_format_ = true;
  // Either flag reaches all paragraphs, as SCF_SELECTION is not narrowed to a part of the text.
  if (Message.WParam & (SCF_ALL | SCF_SELECTION)) {
    ForEachParagraph(doc_, [cf](TRichParagraph& p) {
      for (TRichRun& r : p.runs)
        ApplyChar(*cf, r.format);
    });
  }
  Changed();
  Message.Result = 1;
}

void TCustomRichEdit::EMGetParaFormat(TMessage& Message) {
  auto* pf = reinterpret_cast<PARAFORMAT*>(Message.LParam);
  if (pf == nullptr || pf->cbSize < sizeof(PARAFORMAT)) {
    Message.Result = 0;
    return;
  }
  TRichParaFormat f = para_default_;
  // Only the first block is asked, and only if it is a plain paragraph; otherwise the default
  // answers.
  if (!doc_.blocks.empty() && !doc_.blocks.front().IsRow()) f = doc_.blocks.front().format;
  *pf = PARAFORMAT();
  pf->dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_TABSTOPS;
  // Indexed by TRichAlign, so the order must follow that enum: left, right, center, justify.
  static const uint16_t kAlign[] = {PFA_LEFT, PFA_RIGHT, PFA_CENTER, PFA_JUSTIFY};
  pf->wAlignment = kAlign[f.align];
  // The reverse of the conversion in ApplyPara: left 720 and first -360 give a start of 360 and an
  // offset of 360.
  pf->dxStartIndent = f.left_indent + f.first_indent;
  pf->dxOffset = -f.first_indent;
  pf->dxRightIndent = f.right_indent;
  pf->cTabCount = static_cast<int16_t>(std::min<size_t>(f.tabs.size(), MAX_TAB_STOPS));
  for (int i = 0; i < pf->cTabCount; ++i)
    pf->rgxTabs[i] = f.tabs[static_cast<size_t>(i)].pos |
                     (static_cast<int32_t>(f.tabs[static_cast<size_t>(i)].kind) << 24);
  Message.Result = static_cast<intptr_t>(pf->dwMask);
}

void TCustomRichEdit::EMSetParaFormat(TMessage& Message) {
  const auto* pf = reinterpret_cast<const PARAFORMAT*>(Message.LParam);
  if (pf == nullptr || pf->cbSize < sizeof(PARAFORMAT)) {
    Message.Result = 0;
    return;
  }
  // Without a selection the format reaches every paragraph and the text that follows.
  ApplyPara(*pf, para_default_);
  ForEachParagraph(doc_, [pf](TRichParagraph& p) { ApplyPara(*pf, p.format); });
  // Keeps the Alignment property in step with the message. Justified text has no branch of its own
  // here and is reported as taLeftJustify.
  if (pf->dwMask & PFM_ALIGNMENT) {
    alignment_ = para_default_.align == raRight    ? taRightJustify
                 : para_default_.align == raCenter ? taCenter
                                                   : taLeftJustify;
  }
  Changed();
  Message.Result = 1;
}

void TCustomRichEdit::WMGetText(TMessage& Message) {
  // LParam points to a String here, not to a character buffer.
  auto* out = reinterpret_cast<String*>(Message.LParam);
  if (out == nullptr) {
    Message.Result = 0;
    return;
  }
  String text = doc_.PlainText();
  // WParam includes room for a terminator, so 5 lets through four characters and "hello" comes
  // back as "hell". Zero lets through none.
  const size_t max = Message.WParam > 0 ? Message.WParam - 1 : 0;
  if (text.size() > max) text.resize(max);
  *out = text;
  Message.Result = static_cast<intptr_t>(text.size());
}

void TCustomRichEdit::WMGetTextLength(TMessage& Message) {
  // Counts two positions per paragraph end whatever the window class, because WM_GETTEXT returns
  // CR LF; the result matches its untruncated length.
  Message.Result = doc_.TextLength(2);
}

void TCustomRichEdit::WMSetText(TMessage& Message) {
  const auto* text = reinterpret_cast<const String*>(Message.LParam);
  // Null is treated as empty text, which leaves one empty paragraph, whereas Clear leaves none.
  // Text that begins with an RTF header is read as RTF here too.
  LoadFromText(text != nullptr ? StringView(*text) : StringView());
  Message.Result = 1;
}

}  // namespace kiv
