/*
 * Lays out and draws the report's text, shape and system-data controls, on paper in Print and on
 * the design surface in Paint. A label's Print takes its wording from the virtual PrintText, lets
 * OnPrint change it, splits it with LayoutLines, settles the rectangle and then draws line by line
 * with DrawLine. The rectangle is settled in a fixed order: growth to the widest line, alignment
 * to the band, then vertical stretch, since each step uses the result of the one before. Shapes
 * share DrawShape between paper and screen and differ only in rectangle and pen width.
 */
#include "engine/report/QRControls.h"

#include <algorithm>

#include "engine/components/Strings.h"
#include "engine/data/DataSet.h"
#include "engine/data/Field.h"
#include "engine/format/DateTimeFormat.h"
#include "engine/format/FloatFormat.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/ScreenCanvas.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportDraw.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRCustomLabel, TQRPrintable)
KIV_IMPLEMENT_CLASS(TQRLabel, TQRCustomLabel)
KIV_IMPLEMENT_CLASS(TQRMemo, TQRCustomLabel)
KIV_IMPLEMENT_CLASS(TQRDBText, TQRCustomLabel)
KIV_IMPLEMENT_CLASS(TQRShape, TQRPrintable)
KIV_IMPLEMENT_CLASS(TQRSysData, TQRCustomLabel)

namespace {

struct TLine {
  String text;
  bool ends_paragraph = true;  // the last line of its paragraph: never spread out
};

// Splits at line breaks and, when wrapping, keeps each line inside width: at its last blank
// that fits when breaking on spaces (a word wider than the whole width breaks where it must),
// else after its last character that fits.
std::vector<TLine> LayoutLines(TCanvas& canvas, const String& text, bool wrap, int width,
                               bool break_on_spaces) {
  std::vector<String> paragraphs;
  String cur;
  for (size_t i = 0; i < text.size(); ++i) {
    Char c = text[i];
    if (c == '\r' || c == '\n') {
      paragraphs.push_back(cur);
      cur.clear();
      // A carriage return with its line feed is one break, so the pair is consumed together;
      // either character alone also breaks.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    cur += c;
  }
  // A break at the very end adds no empty line: "a\n" gives one line, "a\n\n" gives "a" and an
  // empty one. Empty text still gives one empty line, so the result is never empty.
  if (!cur.empty() || paragraphs.empty()) paragraphs.push_back(cur);
  std::vector<TLine> lines;
  if (!wrap || width <= 0) {
    for (String& p : paragraphs)
      lines.push_back({std::move(p), true});
    return lines;
  }
  for (const String& p : paragraphs) {
    size_t start = 0;
    // An empty paragraph would skip the loop below, yet it must keep its line's height.
    if (p.empty()) lines.push_back({String(), true});
    while (start < p.size()) {
      size_t end = p.size();
      if (canvas.TextWidth(StringView(p).substr(start)) > width) {
        // The longest prefix that fits, at least one character.
        size_t lo = start + 1, hi = p.size();
        while (lo < hi) {
          // Rounding up matters: with lo 4 and hi 5 the middle is 5, so either branch narrows the
          // range. Rounded down it would be 4, and lo = mid would loop forever.
          size_t mid = (lo + hi + 1) / 2;
          if (canvas.TextWidth(StringView(p).substr(start, mid - start)) <= width) {
            lo = mid;
          } else {
            hi = mid - 1;
          }
        }
        end = lo;
        // A blank right after the prefix means it already ends at a word. Otherwise the cut moves
        // back to the last blank: with room for 8 characters, "hello world" is first cut at 8,
        // inside "world", then at 5. A blank at start is refused because it would leave an empty
        // piece and no progress.
        if (break_on_spaces && p[end] != ' ') {
          const size_t blank = p.rfind(U' ', end);
          if (blank != String::npos && blank > start) end = blank;
        }
      }
      String line = p.substr(start, end - start);
      // Blanks at the cut are dropped on both sides, so they neither shift right-aligned or
      // centred text nor indent the next line.
      while (!line.empty() && line.back() == ' ')
        line.pop_back();
      start = end;
      while (start < p.size() && p[start] == ' ')
        ++start;
      // When only blanks were left after the cut, they have been skipped and this line already
      // ends the paragraph.
      lines.push_back({std::move(line), start >= p.size()});
    }
  }
  return lines;
}

// Draws one line across [left, right): aligned, or spread over the whole width word by word,
// the room left shared out between the gaps.
void DrawLine(TCanvas& canvas, const TLine& line, int left, int right, int y, TAlignment alignment,
              bool spread) {
  const int w = canvas.TextWidth(line.text);
  // A paragraph's last line, a line without blanks and a line that already fills the width fall
  // through to plain alignment.
  if (spread && !line.ends_paragraph && w < right - left && line.text.find(U' ') != String::npos) {
    std::vector<String> words;
    int used = 0;
    for (size_t start = 0; start <= line.text.size();) {
      size_t blank = line.text.find(U' ', start);
      if (blank == String::npos) blank = line.text.size();
      words.push_back(line.text.substr(start, blank - start));
      used += canvas.TextWidth(words.back());
      start = blank + 1;
    }
    const int gaps = static_cast<int>(words.size()) - 1;
    // The blanks' own width is not in used, so the room covers the gaps completely.
    const int room = std::max(0, right - left - used);
    int x = left;
    for (int i = 0; i <= gaps; ++i) {
      if (!words[i].empty()) canvas.TextOut(x, y, words[i]);
      x += canvas.TextWidth(words[i]);
      // The remainder goes to the first gaps, one pixel each: 11 pixels over 3 gaps become 4, 4
      // and 3, and the last word ends at the right edge.
      if (i < gaps) x += room / gaps + (i < room % gaps ? 1 : 0);
    }
    return;
  }
  int x = left;
  if (alignment == taRightJustify) x = right - w;
  if (alignment == taCenter) x = (left + right - w) / 2;
  canvas.TextOut(x, y, line.text);
}

// The top of a block of text of the given height in [top, bottom).
int BlockTop(TTextLayout layout, int top, int bottom, int height) {
  // Text that fills or overflows the box starts at its top whatever the layout, so the overflow is
  // cut at the end and not at the beginning.
  if (height >= bottom - top) return top;
  if (layout == tlCenter) return top + (bottom - top - height) / 2;
  if (layout == tlBottom) return bottom - height;
  return top;
}

}  // namespace

TQRCustomLabel::TQRCustomLabel(TComponent* AOwner) : TQRPrintable(AOwner) {}

TQRCustomLabel::~TQRCustomLabel() = default;

void TQRCustomLabel::SetAutoSize(bool v) {
  auto_size_ = v;
  AdjustSize();
}

void TQRCustomLabel::SetWordWrap(bool v) {
  word_wrap_ = v;
  Invalidate();
}

void TQRCustomLabel::AdjustSize() {
  // A wrapping label keeps its width, since the width decides the lines. While loading or
  // printing, the stored size must not be changed by a screen measurement.
  if (!auto_size_ || word_wrap_ || HasState(csLoading) || IsPrinting()) {
    Invalidate();
    return;
  }
  int width = 0;
  {
    TScreenCanvas screen;
    TCanvas& canvas = screen.Canvas();
    canvas.Font().Assign(GetFont());
    for (const TLine& line : LayoutLines(canvas, GetText(), false, 0, true))
      width = std::max(width, canvas.TextWidth(line.text));
  }
  // Empty text measures 0 and leaves the width as it was.
  if (width > 0 && width != GetWidth()) SetWidth(width);
  Invalidate();
}

bool TQRCustomLabel::Wraps() const {
  // An auto-sized label's stored width is what the designer measured on screen; the printer's
  // metrics may want a pixel more, and that must not break the caption.
  return word_wrap_ && !auto_size_;
}

void TQRCustomLabel::Print(int OfsX, int OfsY) {
  // Marked finished before the early returns, so the mark is set even when there is nothing to
  // draw on.
  SetPrintFinished(true);
  NoteProgress();
  TQRPrinter* printer = QRPrinter();
  TCustomQuickRep* report = GetParentReport();
  if (printer == nullptr || printer->Canvas() == nullptr || report == nullptr) return;
  TCanvas& canvas = *printer->Canvas();
  TQRPrintableSize& size = *GetSize();
  auto* band = dynamic_cast<TQRCustomBand*>(GetParent());

  // The control's native values are read by index: 0 height, 1 left, 2 top, 3 width. For a band's
  // size, used further down, index 1 is the width.
  const Extended left = OfsX + size.GetNative(1);
  const Extended top = OfsY + size.GetNative(2);
  canvas.Font().Assign(GetFont());
  String text = PrintText();
  // The handler runs before the layout, so the text it puts in decides the lines, the width and
  // the stretch.
  if (OnPrint) OnPrint(this, text);
  // Each edge is converted from its own native position, not from a rounded size, so controls that
  // touch in native units also touch in pixels.
  TRect r = Rect(printer->XPos(left), printer->YPos(top), printer->XPos(left + size.GetNative(3)),
                 printer->YPos(top + size.GetNative(0)));
  const std::vector<TLine> lines = LayoutLines(canvas, text, Wraps(), r.Width(), break_on_spaces_);
  if (auto_size_) {
    int widest = 0;
    for (const TLine& l : lines)
      widest = std::max(widest, canvas.TextWidth(l.text));
    // The box only grows, and away from the edge its alignment holds. With a widest line of 120, a
    // box from 50 to 150 becomes 30 to 150 when right-aligned, 40 to 160 when centred and 50 to
    // 170 when left-aligned.
    if (widest > r.Width()) {
      if (GetAlignment() == taRightJustify) {
        r.Left = r.Right - widest;
      } else if (GetAlignment() == taCenter) {
        r.Left -= (widest - r.Width()) / 2;
        r.Right = r.Left + widest;
      } else {
        r.Right = r.Left + widest;
      }
    }
  }
  if (align_to_band_ && band != nullptr) {
    // The control itself moves to the band's edge or centre, as the designer shows it; its
    // neighbours keep their places.
    const int band_left = printer->XPos(OfsX);
    const int band_right = printer->XPos(OfsX + band->GetBandSize()->GetNative(1));
    // The width is the one left by the auto-size step. In a band from 0 to 800 a box of 100 starts
    // at 700, 350 or 0.
    const int w = r.Width();
    if (GetAlignment() == taRightJustify) r.Left = band_right - w;
    if (GetAlignment() == taCenter) r.Left = (band_left + band_right - w) / 2;
    if (GetAlignment() == taLeftJustify) r.Left = band_left;
    r.Right = r.Left + w;
  }
  // At least 1, so that the drawing loop below moves down with each line.
  const int line_height = std::max(1, canvas.TextHeight(U"Xy"));
  const int needed = static_cast<int>(lines.size()) * line_height;
  if (auto_stretch_ && band != nullptr && needed > r.Height()) {
    // The missing height is turned from pixels into native units, which the band counts in. If the
    // band refuses, the rectangle stays as it is and the lines that do not fit are clipped.
    const Extended amount = (needed - r.Height()) / printer->YFactor();
    if (band->CanExpand(amount)) {
      Extended new_top;
      bool expanded = true;
      band->ExpandBand(amount, new_top, expanded);
      r.Bottom = r.Top + needed;
    }
  }

  // What does not fit stays inside the control and its band.
  TRect clip_rect = r;
  if (band != nullptr) {
    // GetExpanded is read after the stretch above; without it the clip would cut off the room just
    // gained.
    const Extended band_bottom = OfsY + band->GetBandSize()->GetNative(0) + band->GetExpanded();
    clip_rect.Bottom = std::min(clip_rect.Bottom, printer->YPos(band_bottom));
  }
  report_draw::TClip clip(canvas, clip_rect);
  if (!GetTransparent() && report->GetPrintBackground())
    report_draw::FillRect(canvas, r, GetColor());
  canvas.SetBkMode(TRANSPARENT);
  // Uses the stretched rectangle. After a stretch the text fills it exactly and starts at the top.
  int y = BlockTop(vertical_alignment_, r.Top, r.Bottom, needed);
  for (const TLine& line : lines) {
    // y only grows, so no later line could show either. Lines left out here are not exported; one
    // that is partly visible is exported whole.
    if (y >= clip_rect.Bottom) break;
    DrawLine(canvas, line, r.Left, r.Right, y, GetAlignment(), full_justify_ && Wraps());
    if (report->Exporting()) {
      // The filter gets the point the alignment refers to, the right edge, the centre or the left
      // edge, converted back to native units. For a box from 100 to 300 pixels that is 300, 200 or
      // 100 divided by XFactor.
      const Extended ex = GetAlignment() == taRightJustify ? r.Right / printer->XFactor()
                          : GetAlignment() == taCenter ? (r.Left + r.Right) / 2 / printer->XFactor()
                                                       : r.Left / printer->XFactor();
      report->ExportFilter()->TextOut(ex, y / printer->YFactor(), *GetFont(), GetColor(),
                                      GetAlignment(), line.text);
    }
    y += line_height;
  }
  // The frame follows the final rectangle, after growth, alignment and stretch, and is drawn over
  // background and text.
  PrintFrameAround(r.Left, r.Top, r.Right, r.Bottom);
}

void TQRCustomLabel::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  TQRPrintable::Paint();
  canvas->Font().Assign(GetFont());
  canvas->SetBkMode(TRANSPARENT);
  const TRect r = Rect(0, 0, GetWidth(), GetHeight());
  report_draw::TClip clip(*canvas, r);
  const int lh = std::max(1, canvas->TextHeight(U"Xy"));
  // Lays out PrintText's wording at the control's pixel width; OnPrint is not called on the design
  // surface.
  const std::vector<TLine> lines =
      LayoutLines(*canvas, PrintText(), Wraps(), r.Width(), break_on_spaces_);
  int y = BlockTop(vertical_alignment_, r.Top, r.Bottom, static_cast<int>(lines.size()) * lh);
  for (const TLine& line : lines) {
    DrawLine(*canvas, line, r.Left, r.Right, y, GetAlignment(), full_justify_ && Wraps());
    y += lh;
  }
  report_draw::Frame(*canvas, *GetFrame(), r);
}

TQRLabel::TQRLabel(TComponent* AOwner) : TQRCustomLabel(AOwner) {
  // With both switches on, Wraps() is false and AdjustSize leaves the stored width alone. The
  // fitting then happens in Print, where the box grows to the widest line.
  SetAutoSize(true);
  SetWordWrap(true);
}

TQRMemo::TQRMemo(TComponent* AOwner)
    : TQRCustomLabel(AOwner), memo_lines_(std::make_unique<TStringList>()) {
  SetWordWrap(true);
  memo_lines_->OnChange = [this](TObject*) { Invalidate(); };
}

TQRMemo::~TQRMemo() = default;

String TQRMemo::PrintText() {
  String t = memo_lines_->GetText();
  // The list's text ends with a line break after its last line. One is cut off, so a memo holding
  // the single line "a" hands "a" to OnPrint.
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, U"\r\n") == 0) t.resize(t.size() - 2);
  return t;
}

TQRDBText::TQRDBText(TComponent* AOwner) : TQRCustomLabel(AOwner) {
  SetAutoSize(true);
  SetWordWrap(true);
}

void TQRDBText::SetDataSet(TDataSet* ds) {
  data_set_ = ds;
  if (ds != nullptr) FreeNotification(ds);
  Invalidate();
}

void TQRDBText::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomLabel::Notification(AComponent, Operation);
  // The data set is not owned, so the pointer must be dropped when it is destroyed.
  if (Operation == opRemove && AComponent == data_set_) data_set_ = nullptr;
}

void TQRDBText::Prepare() {
  TQRCustomLabel::Prepare();
  // Reported once in preparation; PrintText itself just returns empty text for each record.
  if (data_set_ == nullptr) RunWarning("DataSet", "empty; the control prints nothing");
}

String TQRDBText::PrintText() {
  // A closed data set is answered with empty text before the field name is looked at.
  if (data_set_ == nullptr || !data_set_->GetActive()) return String();
  CheckDataField(*data_set_, data_field_);
  TField* field = data_set_->FindField(StringView(data_field_));
  if (field == nullptr || field->IsNull()) return String();
  // The mask applies to numeric and date-time fields only. Any other field ignores it and falls
  // through to its usual text.
  if (!mask_.empty()) {
    const TFormatSettings& settings = data_set_->FormatSettings();
    if (dynamic_cast<TNumericField*>(field) != nullptr)
      return FormatFloat(mask_, field->AsFloat(), settings);
    if (dynamic_cast<TDateTimeField*>(field) != nullptr)
      return FormatDateTime(mask_, field->AsDateTime(), settings);
  }
  if (field->IsBlob()) return field->AsString();
  return field->DisplayText();
}

void TQRDBText::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  TQRPrintable::Paint();
  canvas->Font().Assign(GetFont());
  canvas->SetBkMode(TRANSPARENT);
  report_draw::TClip clip(*canvas, Rect(0, 0, GetWidth(), GetHeight()));
  // Shows the field's name, or the control's own name while no field is set, and never reads the
  // data.
  canvas->TextOut(0, 0, data_field_.empty() ? FromUtf8(GetName()) : data_field_);
  report_draw::Frame(*canvas, *GetFrame(), Rect(0, 0, GetWidth(), GetHeight()));
}

TQRShape::TQRShape(TComponent* AOwner)
    : TQRPrintable(AOwner), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
  pen_->OnChange = [this](TObject*) { Invalidate(); };
  brush_->OnChange = [this](TObject*) { Invalidate(); };
}

TQRShape::~TQRShape() = default;

namespace {
void DrawShape(TCanvas& canvas, TQRShapeType shape, const TPen& pen, const TBrush& brush,
               const TRect& r, int pen_width) {
  canvas.Pen().Assign(&pen);
  // Must follow Assign, which brings along the pen's own unscaled width.
  canvas.Pen().SetWidth(pen_width);
  canvas.Brush().Assign(&brush);
  // A wide pen is centred on its path, so outlines are drawn half a pen width inside r: a width of
  // 4 moves the edges in by 2.
  const int half = pen_width / 2;
  switch (shape) {
    case qrsRectangle:
      canvas.Rectangle(r.Left + half, r.Top + half, r.Right - half + (pen_width % 2 == 0 ? 0 : 0),
                       r.Bottom - half);
      break;
    case qrsRoundRect:
      // The corner ellipse measures a quarter of the shorter side: 10 by 10 for a box of 80 by 40.
      canvas.RoundRect(r.Left + half, r.Top + half, r.Right - half, r.Bottom - half,
                       std::min(r.Width(), r.Height()) / 4, std::min(r.Width(), r.Height()) / 4);
      break;
    case qrsCircle:
      canvas.Ellipse(r.Left + half, r.Top + half, r.Right - half, r.Bottom - half);
      break;
    case qrsVertLine: {
      const int x = (r.Left + r.Right) / 2;
      canvas.MoveTo(x, r.Top);
      canvas.LineTo(x, r.Bottom);
      break;
    }
    case qrsHorLine: {
      const int y = (r.Top + r.Bottom) / 2;
      canvas.MoveTo(r.Left, y);
      canvas.LineTo(r.Right, y);
      break;
    }
    case qrsTopAndBottom:
      canvas.MoveTo(r.Left, r.Top + half);
      canvas.LineTo(r.Right, r.Top + half);
      // The bottom edge is exclusive, so the last row inside is one less: with Bottom 50 and a pen
      // of 1 the line runs at 49. The right-hand line below follows the same rule.
      canvas.MoveTo(r.Left, r.Bottom - 1 - half);
      canvas.LineTo(r.Right, r.Bottom - 1 - half);
      break;
    case qrsRightAndLeft:
      canvas.MoveTo(r.Left + half, r.Top);
      canvas.LineTo(r.Left + half, r.Bottom);
      canvas.MoveTo(r.Right - 1 - half, r.Top);
      canvas.LineTo(r.Right - 1 - half, r.Bottom);
      break;
  }
}
}  // namespace

void TQRShape::Print(int OfsX, int OfsY) {
  SetPrintFinished(true);
  NoteProgress();
  TQRPrinter* printer = QRPrinter();
  if (printer == nullptr || printer->Canvas() == nullptr) return;
  TQRPrintableSize& size = *GetSize();
  const Extended left = OfsX + size.GetNative(1);
  const Extended top = OfsY + size.GetNative(2);
  // A shape keeps its own height; it neither asks the band to grow nor follows its growth.
  const TRect r =
      Rect(printer->XPos(left), printer->YPos(top), printer->XPos(left + size.GetNative(3)),
           printer->YPos(top + size.GetNative(0)));
  // The pen width counts design dots; on paper it scales with the resolution.
  const int width = std::max(1, static_cast<int>(Round(static_cast<Extended>(pen_->GetWidth()) *
                                                       printer->DpiX() / DesignPixelsPerInch())));
  DrawShape(*printer->Canvas(), shape_, *pen_, *brush_, r, width);
}

void TQRShape::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  // The division truncates, so a pen of 1 at 50 percent would become 0; the limit keeps it at 1.
  DrawShape(*canvas, shape_, *pen_, *brush_, Rect(0, 0, GetWidth(), GetHeight()),
            std::max(1, pen_->GetWidth() * GetZoom() / 100));
}

TQRSysData::TQRSysData(TComponent* AOwner) : TQRCustomLabel(AOwner) {
  SetAutoSize(true);
}

String TQRSysData::PrintText() {
  TCustomQuickRep* report = GetParentReport();
  // Inside a report the time comes from the report and not from the clock at this call; Now()
  // serves only a control without one.
  const TDateTime now = report != nullptr ? report->RunDateTime() : Now();
  const TFormatSettings& settings =
      report != nullptr ? report->FormatSettings() : DefaultFormatSettings();
  String value;
  switch (data_) {
    case qrsTime:
      value = TimeToStr(now, settings);
      break;
    case qrsDate:
      value = DateToStr(now, settings);
      break;
    case qrsDateTime:
      value = DateTimeToStr(now, settings);
      break;
    case qrsPageNumber:
      value = IntToStr(report != nullptr ? report->PageNumber() : 0);
      break;
    case qrsReportTitle:
      value = report != nullptr ? report->GetReportTitle() : String();
      break;
    case qrsDetailCount: {
      TDataSet* ds = report != nullptr ? report->GetDataSet() : nullptr;
      // A closed data set counts as 0 records and is not asked.
      value = IntToStr(ds != nullptr && ds->GetActive() ? ds->RecordCount() : 0);
      break;
    }
    case qrsDetailNo:
      value = IntToStr(report != nullptr ? report->RecordNumber() : 0);
      break;
    case qrsPageCount:
      // The total has to be known before this page prints, which is why ReportAsksPageCount looks
      // for enabled controls of this kind.
      value = IntToStr(report != nullptr ? report->PageCount() : 0);
      break;
  }
  return prefix_ + value;
}

void TQRSysData::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  TQRPrintable::Paint();
  canvas->Font().Assign(GetFont());
  canvas->SetBkMode(TRANSPARENT);
  report_draw::TClip clip(*canvas, Rect(0, 0, GetWidth(), GetHeight()));
  // Indexed by data_, so the captions must stay in the order of the enumeration's values, and a
  // new kind needs an entry here as well as a case in PrintText.
  static const char* kNames[] = {"(Time)",         "(Date)",         "(Date/Time)", "(Page#)",
                                 "(Report title)", "(Detail count)", "(Detail#)",   "(Page count)"};
  canvas->TextOut(0, 0, prefix_ + FromUtf8(kNames[data_]));
}

}  // namespace kiv
