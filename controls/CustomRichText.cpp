/*
 * Prints the text of a rich edit window page by page, by having the window lay itself out on the
 * report printer's device context. FPrintPos carries the character position from one PrintData
 * call to the next, and InitFullPrint sets it back to 0. Each call measures from there, grows the
 * control if stretching is on and the text needs it, draws the measured band and reports whether
 * text remains. Lengths pass between native report units, device pixels and twips on the way.
 * Printing reaches its window through the virtual GetPrintingRE, so a derived class can print from
 * another rich edit than the hidden one.
 */
#include "controls/CustomRichText.h"

#include <sstream>

#include "controls/RichEditVersion.h"
#include "engine/base/Rounding.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRPrinter.h"
#include "engine/report/QRRichText.h"
#include "engine/report/QuickRep.h"
#include "engine/richedit/RichEditMessages.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivRichEdit, TCustomRichEdit)
KIV_IMPLEMENT_CLASS(TKivQRCustomRichText, TkzQRPrintable,
                    KIV_MESSAGE(TKivQRCustomRichText, WM_SIZE, WMSize))

namespace {

// Rich edit layout works in twips, 1440 to the inch, so half an inch of native units gives 720.
int TwipsOf(Extended native) {
  return static_cast<int>(Round(native / kNativePerInch * 1440));
}

}  // namespace

TKivQRCustomRichText::TKivQRCustomRichText(TComponent* AOwner) : TkzQRPrintable(AOwner) {
  SetColor(clWindow);
  SetParentColor(true);
  FRichEdit = new TKivRichEdit(nullptr);
  // Linked directly: the control takes no children of its own in a designer.
  InsertControl(FRichEdit);
  FRichEdit->SetEnabled(false);
  FRichEdit->SetBorderStyle(bsNone);
  AdjustInternalRE();
}

TKivQRCustomRichText::~TKivQRCustomRichText() {
  Destroying();
  DestroyComponent(FRichEdit);
  FRichEdit = nullptr;
}

void TKivQRCustomRichText::BeforeDestruction() {
  TKivRichEdit* edit = FRichEdit;
  // The field is cleared first, so that a resize or alignment change during the destruction finds
  // no rich edit and skips it.
  FRichEdit = nullptr;
  DestroyComponent(edit);
  TkzQRPrintable::BeforeDestruction();
}

void TKivQRCustomRichText::SetParent(TWinControl* AParent) {
  TkzQRPrintable::SetParent(AParent);
  if (GetParent() != nullptr && FRichEdit != nullptr) {
    FRichEdit->SetParentFont(true);
    FRichEdit->SetParentColor(true);
  }
}

void TKivQRCustomRichText::SetAlignment(TAlignment Value) {
  TkzQRPrintable::SetAlignment(Value);
  if (FRichEdit != nullptr) FRichEdit->SetAlignment(Value);
}

TWinControl* TKivQRCustomRichText::GetPrintingRE() {
  return FRichEdit;
}

HWND TKivQRCustomRichText::GetPrintingREHandle() {
  TWinControl* re = GetPrintingRE();
  return re != nullptr ? re->Handle() : 0;
}

void TKivQRCustomRichText::AdjustInternalRE() {
  if (FRichEdit != nullptr) FRichEdit->SetBounds(0, 0, GetWidth(), GetHeight());
}

void TKivQRCustomRichText::WMSize(TMessage& Message) {
  DispatchInherited(StaticClass(), Message);
  AdjustInternalRE();
}

void TKivQRCustomRichText::LoadKeepFmt(TCustomRichEdit* Source) {
  // A null Source leaves the present text untouched.
  if (Source == nullptr) return;
  // What the source's memo-level lines write: its plain text.
  TStringList memo;
  memo.SetText(Source->GetText());
  std::stringstream stream;
  stream << ToUtf8(memo.GetText());
  stream.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  FRichEdit->LoadFromBytes(bytes, true);
}

int64_t TKivQRCustomRichText::ProgressMark() const {
  return TQRPrintable::ProgressMark() + progress_;
}

// ---- Printing -----------------------------------------------------------------------------

TCanvas& TKivQRCustomRichText::PrinterCanvas() {
  TQRPrinter* printer = QRPrinter();
  // Throws instead of returning nothing. ProcessExpanded and PrintData rely on this: they
  // dereference QRPrinter() unchecked, but only after InitCanvas has come through here.
  if (printer == nullptr || printer->Canvas() == nullptr)
    throw Exception("Control " + GetName() + ": no report printer to print on");
  return *printer->Canvas();
}

void TKivQRCustomRichText::InitFullPrint() {
  TkzQRPrintable::InitFullPrint();
  FPrintPos = 0;
}

bool TKivQRCustomRichText::IsRenderToPrinter() {
  return PrinterCanvas().GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER;
}

TColor TKivQRCustomRichText::GetBackgroundColor() {
  TWinControl* re = GetPrintingRE();
  if (IsRenderToPrinter() && REVer(re) > 1) return clWhite;
  return re != nullptr ? re->GetColor() : GetColor();
}

void TKivQRCustomRichText::InitCanvas() {
  TCanvas& canvas = PrinterCanvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(GetBackgroundColor());
}

void TKivQRCustomRichText::ProcessExpanded(Extended Amount) {
  InitCanvas();
  TCustomQuickRep* report = GetParentReport();
  if (report == nullptr || !report->GetPrintBackground()) return;
  const TKZQRPrintPositionsInfo& pos = *FPositionsInfo;
  TQRPrinter& printer = *QRPrinter();
  // Amount is measured up from the data bottom, which already includes the growth: with data from
  // 100 to 180 and an Amount of 30, the strip runs from 150 to 180. The extra pixel is there
  // because FillRect leaves out the right and bottom edges.
  PrinterCanvas().FillRect(
      Rect(printer.XPos(pos.GetAbsDataLeft()), printer.YPos(pos.GetAbsDataBottom() - Amount),
           printer.XPos(pos.GetAbsDataRight()) + 1, printer.YPos(pos.GetAbsDataBottom()) + 1));
}

void TKivQRCustomRichText::PrintData(bool& Finished) {
  Finished = true;
  TWinControl* re = GetPrintingRE();
  const HWND handle = GetPrintingREHandle();
  const uint8_t version = REVer(re);
  // Without a usable rich edit the control counts as finished and prints nothing, so the report
  // can go on.
  if (version == 0 || handle == 0) return;
  const bool stretch = ActualAutoStretch();
  InitCanvas();

  int text_len = 0;
  // EM_GETTEXTLENGTHEX exists only from version 2 of the rich edit.
  if (version == 1) {
    text_len = static_cast<int>(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0));
  } else {
    GETTEXTLENGTHEX g{GTL_DEFAULT, 0};
    text_len = static_cast<int>(
        SendMessage(handle, EM_GETTEXTLENGTHEX, reinterpret_cast<uintptr_t>(&g), 0));
  }

  const TKZQRPrintPositionsInfo& pos = *FPositionsInfo;
  const Extended top = pos.GetAbsDataTop();
  const Extended height = pos.GetAbsDataBottom() - pos.GetAbsDataTop();
  const Extended left = pos.GetAbsDataLeft();
  const Extended right = pos.GetAbsDataRight();
  TQRPrinter& printer = *QRPrinter();
  TCanvas& canvas = PrinterCanvas();
  TCustomQuickRep* report = GetParentReport();
  HDC dc = canvas.Handle();
  const int lpx = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
  const int lpy = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));

  FORMATRANGE fr;
  fr.hdc = fr.hdcTarget = dc;
  // Device pixels become twips through the device's own resolution: pixel 300 at 600 dpi is 720.
  fr.rc = Rect(printer.XPos(left) * 1440 / lpx, printer.YPos(top) * 1440 / lpy,
               printer.XPos(right) * 1440 / lpx, printer.YPos(top + height) * 1440 / lpy);
  fr.rcPage = fr.rc;
  fr.chrg = {FPrintPos, text_len};
  // A zero wParam measures without drawing. The result is the first character that did not fit,
  // and rc.Bottom comes back as the end of the laid-out text.
  const auto format = [&] {
    return static_cast<int32_t>(
        SendMessage(handle, EM_FORMATRANGE, 0, reinterpret_cast<intptr_t>(&fr)));
  };
  const int32_t start = FPrintPos;

  // Drops the layout data the window has cached, which may belong to an earlier portion or another
  // device.
  SendMessage(handle, EM_FORMATRANGE, 0, 0);
  InitCanvas();
  if (report != nullptr && report->GetPrintBackground())
    canvas.FillRect(Rect(printer.XPos(left), printer.YPos(top), printer.XPos(right) + 1,
                         printer.YPos(top + height) + 1));

  // Without stretching there is one pass into the present height; text beyond it is not carried
  // over, since Finished becomes true below.
  if (!stretch) {
    fr.rc.Bottom = TwipsOf(height) + fr.rc.Top;
    FPrintPos = format();
  } else {
    // The layout may run as far down as the control could ever grow: a page length.
    const Extended limit = report != nullptr ? report->GetPage()->LengthNative() : height;
    fr.rc.Bottom = TwipsOf(limit) + fr.rc.Top;
    FPrintPos = format();
    // The measured height in native units less the present one. Text of 2880 twips is two inches,
    // so a control one inch high lacks one inch.
    Extended extra = (fr.rc.Bottom - fr.rc.Top) * kNativePerInch / 1440 - height;
    if (extra <= 0) {
      // The text fits.
    } else if (CanExpand(extra)) {
      Expand(extra);
    } else {
      TQRCustomBand* band = nullptr;
      // The full growth is refused, so the nearest enclosing band decides how much room is left.
      for (TWinControl* p = GetParent(); p != nullptr && band == nullptr; p = p->GetParent())
        band = ClassCast<TQRCustomBand>(p);
      extra = 0;
      if (band != nullptr && report != nullptr) {
        // For example, 300 available and a band of 200 expanded by 40 leave 60, plus whatever
        // UnhittedBandExpansion returns.
        extra =
            report->AvailableSpace() -
            static_cast<Extended>(Round(band->GetBandSize()->GetValue(0) + band->GetExpanded())) +
            UnhittedBandExpansion();
        // Tries ever smaller amounts, one native unit at a time, until one is granted or nothing
        // is left. From 0.5 a refusal leads to -0.5, hence the clamp to 0.
        while (extra > 0 && !Expand(extra))
          extra -= 1.0;
        // Nothing granted: the data rectangle holds what it can.
        if (extra < 0) extra = 0;
      }
      // The first pass measured against a page length, so its end position may lie beyond what
      // fits here. The text is laid out again in the granted height; fr.chrg still holds the old
      // start, so nothing is skipped.
      fr.rc.Bottom = TwipsOf(extra + height) + fr.rc.Top;
      FPrintPos = format();
    }
  }

  // The positions are read again: they include any growth granted above. The device's clip
  // is saved and restored rather than removed, so that a clip set by a parent survives.
  const int saved = canvas.SaveDC();
  canvas.IntersectClipRect(
      printer.XPos(pos.GetAbsDataLeft()) - 1, printer.YPos(pos.GetAbsDataTop()) - 1,
      printer.XPos(pos.GetAbsDataRight()) + 1, printer.YPos(pos.GetAbsDataBottom()) + 1);
  // Draws what the last EM_FORMATRANGE call measured, so no other format call may come between
  // them.
  SendMessage(handle, EM_DISPLAYBAND, 0, reinterpret_cast<intptr_t>(&fr.rc));
  if (saved != 0) canvas.RestoreDC(saved);
  if (report != nullptr) {
    if (auto* rich = dynamic_cast<TCustomRichEdit*>(re))
      ExportRichText(*report, *rich, re->GetColor());
  }

  // A stretching control is finished only when the last character has been laid out.
  Finished = !stretch || FPrintPos >= text_len;
  SendMessage(handle, EM_FORMATRANGE, 0, 0);
  // A first portion may lay out nothing: it returns unfinished and gets another try. If that
  // continued portion also stops at its start character, the exception below ends the run instead
  // of producing blank pages forever.
  if (FPrintPos > start || Finished) {
    ++progress_;
  } else if (FContinuedPrint) {
    // A continued portion had a fresh page and laid out nothing: no page ever will.
    throw Exception("Control " + GetName() + ": its rich text does not fit on a page (from " +
                    "character " + std::to_string(start) + ")");
  }
}

}  // namespace kiv
