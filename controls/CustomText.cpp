/*
 * Determines a record's text, prints it line by line and keeps the design bounds in step with the
 * caption. DetermineData settles FPrintText, InitFullPrint resets the position, and PrintData
 * draws from FPrintPos on; position and paragraph state are fields, so the next call can continue
 * an unfinished one. Line height and breaks are measured on a screen canvas, while the printer
 * canvas supplies the widths for justifying or compressing a line. In the designer, window and
 * line changes can lead to AdjustBounds, which FAdjustingBounds guards against re-entry.
 */
#include "controls/CustomText.h"

#include <algorithm>
#include <span>
#include <vector>

#include "controls/TextLayout.h"
#include "core/PrintPositions.h"
#include "core/PrintableSize.h"
#include "engine/base/Rounding.h"
#include "engine/controls/Messages.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"
#include "engine/graphics/ScreenCanvas.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/QRPrinter.h"
#include "engine/report/QuickRep.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRCustomText, TkzQRPrintable,
                    KIV_MESSAGE(TKivQRCustomText, CM_FONTCHANGED, CMFontChanged),
                    KIV_MESSAGE(TKivQRCustomText, WM_WINDOWPOSCHANGED, WMWindowPosChanged),
                    KIV_MESSAGE(TKivQRCustomText, WM_GETTEXT, WMGetText),
                    KIV_MESSAGE(TKivQRCustomText, WM_GETTEXTLENGTH, WMGetTextLength),
                    KIV_MESSAGE(TKivQRCustomText, WM_SETTEXT, WMSetText))

namespace {

// Lines of one call never measure more than this many characters on the screen.
constexpr int kMaxMeasured = 8192;

// The screen canvas the sizing and the line breaking measure with: Font, optionally at a zoom.
void SelectScreenFont(TScreenCanvas& Screen, TFont& Font, int Zoom = 100) {
  // Assign works on the canvas's own font, so the zoomed size does not reach the control's Font.
  Screen.Canvas().Font().Assign(&Font);
  // The division truncates: size 10 at zoom 75 gives 7.
  if (Zoom != 100) Screen.Canvas().Font().SetSize(Font.GetSize() * Zoom / 100);
}

// The right edge DrawTextEx calculates for Text from (0, 0) on the screen canvas.
int CalcRight(TScreenCanvas& Screen, StringView Text, uint32_t Flags) {
  // DT_CALCRECT draws nothing and only fits the rectangle to the text. Since that starts with no
  // width, Flags holding DT_WORDBREAK would measure about the widest word instead of the widest
  // line.
  TRect r = Rect(0, 0, 0, 0);
  DRAWTEXTPARAMS params;
  TkzQRPrintable::InitDrawPar(params);
  Screen.Canvas().DrawTextEx(Text, r, Flags | DT_CALCRECT, &params);
  return r.Right;
}

// Sets a background mode for its lifetime and puts the previous one back (0: none to restore).
class TBkModeScope {
 public:
  TBkModeScope(HDC Dc, int Mode) : FDc(Dc), FPrevious(SetBkMode(Dc, Mode)) {}
  ~TBkModeScope() {
    if (FPrevious != 0) SetBkMode(FDc, FPrevious);
  }
  TBkModeScope(const TBkModeScope&) = delete;
  TBkModeScope& operator=(const TBkModeScope&) = delete;

 private:
  HDC FDc;
  int FPrevious;
};

}  // namespace

TKivQRCustomText::TKivQRCustomText(TComponent* AOwner)
    : TkzQRPrintable(AOwner), FLines(std::make_unique<TStringList>()) {
  SetColor(clWindow);
  SetParentColor(true);
  // The callback holds a bare this, so the destructor has to clear it before the list goes.
  FLines->OnChange = [this](TObject* Sender) { LinesChanged(Sender); };
}

TKivQRCustomText::~TKivQRCustomText() {
  // Comes first because GetCaption and AdjustBounds test csDestroying and then leave FLines alone.
  Destroying();
  FLines->OnChange = nullptr;
  FLines.reset();
}

void TKivQRCustomText::Prepare() {
  TkzQRPrintable::Prepare();
  // Keeps the first record from counting as a repeat, even when its text is empty like the cleared
  // FLastText.
  FFirstData = true;
}

void TKivQRCustomText::UnPrepare() {
  FPrintText.clear();
  FLastText.clear();
  TkzQRPrintable::UnPrepare();
}

void TKivQRCustomText::SetAlignment(TAlignment Value) {
  const TAlignment previous = GetAlignment();
  if (Value == previous) return;
  // Stored before the check, because which edges float depends on the current alignment.
  TkzQRPrintable::SetAlignment(Value);
  try {
    CheckFloatEdgesNotAnchored();
  } catch (...) {
    TkzQRPrintable::SetAlignment(previous);
    throw;
  }
}

// ---- Properties ---------------------------------------------------------------------------

void TKivQRCustomText::SetLines(const TStrings* Value) {
  FLines->Assign(Value);
}

String TKivQRCustomText::GetCaption() const {
  if (HasState(csDestroying)) return String();
  String text = FLines->GetText();
  // Only one line break goes: a line A followed by an empty line gives A and CR LF, and a single
  // empty line gives an empty caption.
  if (text.size() >= 2 && text.ends_with(U"\r\n")) text.resize(text.size() - 2);
  return text;
}

void TKivQRCustomText::SetCaption(const String& Value) {
  FLines->SetText(Value);
}

void TKivQRCustomText::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Invalidate();
}

void TKivQRCustomText::SetDesignAutoWidth(bool Value) {
  if (Value == FDesignAutoWidth) return;
  FDesignAutoWidth = Value;
  if (Value) AdjustAutoBounds();
}

void TKivQRCustomText::SetDesignAutoMinHeight(bool Value) {
  if (Value == FDesignAutoMinHeight) return;
  FDesignAutoMinHeight = Value;
  if (Value) AdjustAutoBounds();
}

void TKivQRCustomText::SetInterleading(double Value) {
  // Also catches NaN.
  FInterleading = Value >= 1.0 ? Value : 1.0;
}

uint32_t TKivQRCustomText::GetDrawTextFlags() {
  uint32_t flags = TkzQRPrintable::GetDrawTextFlags();
  if (FWordWrap && !GetAutoSize()) flags |= DT_WORDBREAK;
  return flags;
}

String TKivQRCustomText::GetPaintText() {
  return FromUtf8(GetName());
}

bool TKivQRCustomText::IsAutoFloatHorEdge(TkzHorEdge Edge) {
  if (!GetAutoSize()) return false;
  const TAlignment a = GetAlignment();
  if (Edge == edLeft) return a == taRightJustify || a == taCenter;
  return a == taLeftJustify || a == taCenter;
}

// ---- Data ---------------------------------------------------------------------------------

void TKivQRCustomText::DetermineData(bool& IsPrint) {
  TkzQRPrintable::DetermineData(IsPrint);
  DoOnPrint(IsPrint, FPrintText);
  if (FSuppressDuplicates) {
    // A handler's veto stands: a text that differs from the previous one does not override it.
    if (!FFirstData && FPrintText == FLastText) IsPrint = false;
    // Stored even when the record is not printed: in A, A, A the second and third are suppressed,
    // and a text the handler vetoed still suppresses an equal successor.
    FLastText = FPrintText;
  }
  FFirstData = false;
}

void TKivQRCustomText::DetermineDefaultData() {
  FPrintText = FLines->Count() < 2 ? GetCaption() : FLines->GetText();
}

void TKivQRCustomText::DoOnPrint(bool& IsPrint, String& PrintText) {
  if (FOnPrint) FOnPrint(this, IsPrint, PrintText);
}

void TKivQRCustomText::InitFullPrint() {
  TkzQRPrintable::InitFullPrint();
  FPrintPos = 0;
  FNewParagraph = true;
}

void TKivQRCustomText::LinesChanged(TObject*) {
  // Only the width depends on the text: GetMinHeight measures one line of the font whatever Lines
  // holds.
  if (FDesignAutoWidth) AdjustAutoBounds();
}

// ---- Printing -----------------------------------------------------------------------------

TCanvas& TKivQRCustomText::PrinterCanvas() {
  TQRPrinter* printer = QRPrinter();
  if (printer == nullptr || printer->Canvas() == nullptr)
    throw Exception("Control " + GetName() + ": no report printer to print on");
  return *printer->Canvas();
}

void TKivQRCustomText::InitCanvas() {
  TCanvas& canvas = PrinterCanvas();
  canvas.Font().Assign(GetFont());
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(GetColor());
  canvas.SetTextAlign(0);
  canvas.SetTextCharacterExtra(0);
  canvas.SetTextJustification(0, 0);
}

void TKivQRCustomText::PrintData(bool& Finished) {
  const int len = static_cast<int>(FPrintText.size());
  InitCanvas();
  TQRPrinter& printer = *QRPrinter();
  TCanvas& canvas = PrinterCanvas();
  TCustomQuickRep* report = GetParentReport();

  TScreenCanvas screen;
  SelectScreenFont(screen, *GetFont());
  const int screen_ppi = screen.PixelsPerInch();
  TEXTMETRIC metrics{};
  GetTextMetrics(screen.Handle(), &metrics);
  // From screen pixels to report units: a 16 pixel font line at 96 pixels per inch is a sixth of
  // an inch.
  Extended line_height = metrics.tmHeight * kNativePerInch / screen_ppi;
  TEXTMETRIC printer_metrics{};
  GetTextMetrics(canvas.Handle(), &printer_metrics);
  const Char break_char = printer_metrics.tmBreakChar;
  // An Interleading of 1.5 gives half a line; the setter stores at least 1, so the gap does not
  // become negative.
  const Extended gap = line_height * FInterleading - line_height;

  DRAWTEXTPARAMS params;
  InitDrawPar(params);
  // Without edit-control drawing: it would hide the one line a control shorter than a line
  // still prints, and without line breaking it changes nothing else.
  const uint32_t flags =
      (GetDrawTextFlags() | DT_NOCLIP) & ~static_cast<uint32_t>(DT_WORDBREAK | DT_EDITCONTROL);

  Finished = true;
  Extended used = 0;
  const TKZQRPrintPositionsInfo& pos = *FPositionsInfo;
  const Extended avail = pos.GetAbsDataBottom() - pos.GetAbsDataTop();
  Extended y = pos.GetAbsDataTop();
  const Extended left = pos.GetAbsDataLeft();
  const Extended right = pos.GetAbsDataRight();
  // The data width in screen pixels, since breaks are measured with the screen font: two inches at
  // 96 pixels per inch give 192.
  const int max_width = static_cast<int>(Round((right - left) / kNativePerInch * screen_ppi));

  const bool fill = !GetTransparent() && report != nullptr && report->GetPrintBackground();
  // FillRect leaves out the right column and the bottom row, hence the one pixel more on each.
  auto fill_band = [&](Extended top, Extended bottom) {
    if (fill)
      canvas.FillRect(Rect(printer.XPos(left), printer.YPos(top), printer.XPos(right) + 1,
                           printer.YPos(bottom) + 1));
  };
  // Coloured up front, so a short or empty text still has its full background; the bands filled
  // per line also cover rows added by growth.
  fill_band(y, pos.GetAbsDataBottom());

  const StringView text(FPrintText);
  // Kept over the lines of the call, so that a line allocates nothing once they are grown.
  std::vector<int> extents;
  std::vector<int> advances;
  bool first_line = true;
  bool stop = false;
  while (FPrintPos < len && !stop) {
    Extended next_used = used + line_height;
    if (next_used > avail) {
      // A stretching control asks for more height and, if refused, leaves the rest for the next
      // call. Without stretching, later lines are dropped with Finished still true, but a first
      // line is drawn even when the control is too low for it.
      if (ActualAutoStretch()) {
        // Asks only for what earlier growth does not cover: with avail 10, Expanded 2 and
        // next_used 15 the request is 3.
        if (!Expand(next_used - avail - pos.Expanded)) {
          Finished = false;
          break;
        }
        // The next line must not depend on the state Expand left the canvas in.
        InitCanvas();
      } else if (!first_line) {
        break;
      } else {
        line_height = avail;
        next_used = avail;
        stop = true;
      }
    }

    const TRect line = Rect(printer.XPos(left), printer.YPos(y), printer.XPos(right),
                            printer.YPos(y + line_height));
    fill_band(y, y + line_height);

    // A wrapped line does not start with the spaces it was broken at, while a new paragraph keeps
    // its indent. FNewParagraph outlives the call, so this also holds for the first line of a
    // continuation.
    if (!FNewParagraph) {
      while (FPrintPos < len && text[FPrintPos] == break_char)
        ++FPrintPos;
    }
    const StringView rest = text.substr(FPrintPos);
    const int measured = std::min(static_cast<int>(rest.size()), kMaxMeasured);
    extents.resize(static_cast<size_t>(std::max(measured, 1)));
    int fit = 0;
    GetTextExtentExPoint(screen.Handle(), rest.data(), measured, max_width, &fit, extents.data(),
                         nullptr);
    const TkzLineSplit split = SplitLine(rest, fit, break_char);
    const StringView drawn = rest.substr(0, static_cast<size_t>(split.Draw));

    bool with_advances = false;
    bool overflow = false;  // narrowed as far as it goes and still too wide: clip to the width
    if (split.Draw > 0) {
      TSize extent{};
      GetTextExtentPoint32(canvas.Handle(), drawn, &extent);
      // Printer pixels to spare in the line. The break was found with screen widths, so the
      // printer's text can be wider: 1012 pixels in a line of 1000 give a slack of -12.
      const int slack = line.Width() - extent.cx;
      const bool justify =
          FJustification && !split.EndOfParagraph && split.Spaces > 0 && slack >= 0;
      const bool compress = slack < 0 && split.Draw >= 2;
      if (justify || compress) {
        advances.resize(drawn.size());
        GetTextExtentExPoint(canvas.Handle(), drawn.data(), split.Draw, 0, nullptr, advances.data(),
                             nullptr);
        // Turns running widths into single ones, from the end so that each predecessor is still a
        // running width: 5, 12, 20 becomes 5, 7, 8.
        for (int i = split.Draw - 1; i >= 1; --i)
          advances[i] -= advances[i - 1];
        if (justify)
          JustifyAdvances(advances, drawn, WidenableSpaces(drawn, split.Spaces, break_char), slack,
                          break_char);
        else
          overflow = CompressAdvances(advances, slack) < 0;
        with_advances = true;
      }
    }
    FNewParagraph = split.EndOfParagraph;

    {
      // The canvas outlives this control's output: its mode comes back also when drawing raises.
      const TBkModeScope transparent(canvas.Handle(), TRANSPARENT);
      if (with_advances) {
        // Text with advances is fitted to the line's width, so it starts at the left whatever the
        // alignment; it is clipped only if narrowing did not suffice.
        canvas.ExtTextOut(line.Left, line.Top, overflow ? ETO_CLIPPED : 0,
                          overflow ? &line : nullptr, drawn, advances.data());
      } else if (!drawn.empty()) {
        TRect r = line;
        canvas.DrawTextEx(drawn, r, flags, &params);
      }
    }

    if (report != nullptr && report->Exporting() && report->ExportFilter() != nullptr) {
      String out(drawn);
      if (out.size() >= 2 && out.ends_with(U"\r\n")) out.resize(out.size() - 2);
      const TAlignment a = GetAlignment();
      // The filter gets the point the text is aligned to, in report units rather than printer
      // pixels: with left 2 and right 6, centred text is passed x 4.
      const Extended x = a == taRightJustify ? right : a == taCenter ? (left + right) * 0.5L : left;
      report->ExportFilter()->TextOut(x, y, *GetFont(), GetColor(), a, out);
    }

    FPrintPos += split.Consume;
    if (!IsReprintPortion()) ++printed_lines_;
    used = next_used;
    y += line_height;

    // No gap follows the last line of the text. A gap is added as growth, and when Expand refuses
    // it the next line follows directly.
    if (FPrintPos < len && gap > 0 && !stop && Expand(gap)) {
      used += gap;
      fill_band(y, y + gap);
      y += gap;
    }
    first_line = false;
  }
}

int64_t TKivQRCustomText::PrintedMark() const {
  return printed_lines_;
}

// ---- Sizing -------------------------------------------------------------------------------

void TKivQRCustomText::AdjustAutoBounds() {
  AdjustBounds(GetCaption());
}

void TKivQRCustomText::AdjustBounds(const String& S) {
  // While a form is read its stored bounds stand: they were adjusted when it was designed, and
  // the options that govern the adjustment may come later in the stream.
  if (FAdjustingBounds || (!FDesignAutoMinHeight && !FDesignAutoWidth) || HasState(csDestroying) ||
      HasState(csLoading))
    return;
  FAdjustingBounds = true;
  // Clears the flag also when measuring or SetBounds throws; otherwise the control would never
  // adjust again.
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{FAdjustingBounds};

  const int height = GetHeight();
  const int width = GetWidth();
  const int new_height = FDesignAutoMinHeight ? std::max(GetMinHeight(), height) : height;
  const int new_width = FDesignAutoWidth ? GetAutosizedWidth(S) : width;
  int new_left = GetLeft();
  // With left 100, width 80 and a new width of 50, right justified text moves to 130 and keeps its
  // right edge at 180; centred text moves to 115.
  if (GetAlignment() == taRightJustify) new_left = GetLeft() + (width - new_width);
  if (GetAlignment() == taCenter) new_left = GetLeft() + (width - new_width) / 2;
  if (new_left != GetLeft() || new_width != width || new_height != height) {
    SetBounds(new_left, GetTop(), new_width, new_height);
    // Also when the size object is pushing its values to the bounds: what was adjusted here
    // becomes the size that prints.
    GetSize()->ReadFromControl();
  }
}

int32_t TKivQRCustomText::GetAutosizedWidth(const String& S) {
  TScreenCanvas screen;
  SelectScreenFont(screen, *GetFont(), GetZoom());
  return CalcRight(screen, S, GetDrawTextFlags() & ~static_cast<uint32_t>(DT_WORDBREAK)) + 1;
}

int32_t TKivQRCustomText::GetMinHeight() {
  TScreenCanvas screen;
  SelectScreenFont(screen, *GetFont());
  TEXTMETRIC metrics{};
  GetTextMetrics(screen.Handle(), &metrics);
  // Scales the height of the unzoomed font: 16 pixels at zoom 150 give 25.
  return metrics.tmHeight * GetZoom() / 100 + 1;
}

void TKivQRCustomText::UpdateAutosizedRect() {
  Extended w = 0;
  {
    TScreenCanvas screen;
    SelectScreenFont(screen, *GetFont());
    w = CalcRight(screen, FPrintText, GetDrawTextFlags()) * kNativePerInch / screen.PixelsPerInch();
  }
  TKZQRPrintPositionsInfo& pos = *FPositionsInfo;
  const Extended l = pos.DataLeft;
  const Extended r = pos.DataRight;
  Extended new_l = l;
  Extended new_r = r;
  const TAlignment a = GetAlignment();
  const bool left_anchored = GetAnchorLeft()->GetAnchored();
  const bool right_anchored = GetAnchorRight()->GetAnchored();
  // With edges 10 and 30 and a text width of 30, centring gives 5 and 35, so both sides grow by 5.
  if (a == taCenter) {
    new_l = (l + r - w) / 2;
    new_r = new_l + w;
  } else if ((a == taLeftJustify && !right_anchored) || (a == taRightJustify && left_anchored)) {
    new_r = l + w;
  } else {
    // The right edge stays: right justified text without a left anchor, or left justified text
    // with a right anchor.
    new_l = r - w;
  }
  if (new_l < l)
    ExpandHor(edLeft, l - new_l);
  else
    pos.DataLeft = new_l;
  if (new_r > r)
    ExpandHor(edRight, new_r - r);
  else
    pos.DataRight = new_r;
}

// ---- Messages -----------------------------------------------------------------------------

void TKivQRCustomText::CMFontChanged(TMessage& Message) {
  DispatchInherited(StaticClass(), Message);
  if (FDesignAutoMinHeight) AdjustAutoBounds();
}

void TKivQRCustomText::WMWindowPosChanged(TMessage& Message) {
  // The inherited handler runs first, so that the adjustment starts from the bounds the move or
  // resize produced.
  DispatchInherited(StaticClass(), Message);
  AdjustAutoBounds();
}

void TKivQRCustomText::WMGetText(TMessage& Message) {
  auto* out = reinterpret_cast<String*>(Message.LParam);
  const String caption = GetCaption();
  // WParam counts the terminator, as in Windows: 10 allows 9 characters, and 0 must not wrap
  // around to a huge limit.
  const size_t max = Message.WParam > 0 ? Message.WParam - 1 : 0;
  *out = caption.substr(0, std::min(max, caption.size()));
  Message.Result = static_cast<intptr_t>(out->size());
}

void TKivQRCustomText::WMGetTextLength(TMessage& Message) {
  Message.Result = static_cast<intptr_t>(GetCaption().size());
}

void TKivQRCustomText::WMSetText(TMessage& Message) {
  DispatchInherited(StaticClass(), Message);
  SetCaption(*reinterpret_cast<const String*>(Message.LParam));
}

}  // namespace kiv
