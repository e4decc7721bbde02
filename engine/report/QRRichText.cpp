/*
 * Lays rich text out into a control's rectangle on the report page, one stretch of text for each
 * Print call. Print loads the record's text, measures it with the rich edit's format messages,
 * grows the band where that is allowed, draws, and hands the same layout to the export filter.
 * When text is left over, it keeps the character position and reports itself unfinished, so that
 * the next call resumes there. The two descendants differ in where the text comes from: another
 * rich edit, or a data field loaded into the inner one.
 */
#include "engine/report/QRRichText.h"

#include <exception>

#include "engine/base/Rounding.h"
#include "engine/data/DataSet.h"
#include "engine/data/Field.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/QRPrinter.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportDraw.h"
#include "engine/richedit/RichEditMessages.h"
#include "engine/typeinfo/PlatformClasses.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRCustomRichText, TQRPrintable)
KIV_IMPLEMENT_CLASS(TQRRichText, TQRCustomRichText)
KIV_IMPLEMENT_CLASS(TQRDBRichText, TQRCustomRichText)

TQRCustomRichText::TQRCustomRichText(TComponent* AOwner) : TQRPrintable(AOwner) {
  SetColor(clWhite);
  edit_ = new TRichEdit(nullptr);
  InsertControl(edit_);
  edit_->SetEnabled(false);
  edit_->SetBorderStyle(bsNone);
}

TQRCustomRichText::~TQRCustomRichText() {
  DestroyComponent(edit_);
  edit_ = nullptr;
}

// Clears edit_ before the rich edit is destroyed, so that SetAlignment and SetParent, which test
// the pointer, skip the dying child if they are called from here on.
void TQRCustomRichText::BeforeDestruction() {
  TCustomRichEdit* edit = edit_;
  edit_ = nullptr;
  DestroyComponent(edit);
  TQRPrintable::BeforeDestruction();
}

void TQRCustomRichText::SetAlignment(TAlignment a) {
  TQRPrintable::SetAlignment(a);
  if (edit_ != nullptr) edit_->SetAlignment(a);
}

void TQRCustomRichText::SetParent(TWinControl* AParent) {
  TQRPrintable::SetParent(AParent);
  if (GetParent() != nullptr && edit_ != nullptr) {
    edit_->SetParentFont(true);
    edit_->SetParentColor(true);
  }
}

// A run broken off in the middle of a text leaves a resume position behind; clearing it makes the
// first Print of the next run load its record.
void TQRCustomRichText::Prepare() {
  TQRPrintable::Prepare();
  continuing_ = false;
  print_pos_ = 0;
}

// The count only grows and Prepare does not reset it, so comparing two marks tells whether a Print
// in between got anywhere.
int64_t TQRCustomRichText::ProgressMark() const {
  return made_;
}

void TQRCustomRichText::Paint() {
  TQRPrintable::Paint();
}

void TQRCustomRichText::Print(int OfsX, int OfsY) {
  // Finished is the answer for the early returns too; only text left over at the end takes it
  // back.
  SetPrintFinished(true);
  TQRPrinter* printer = QRPrinter();
  TCustomQuickRep* report = GetParentReport();
  if (printer == nullptr || printer->Canvas() == nullptr || report == nullptr) return;
  const bool continued = continuing_;
  continuing_ = false;
  // A continued print must not reload: print_pos_ is an index into the text that is already in the
  // rich edit.
  if (!continued) {
    print_pos_ = 0;
    LoadRecord();
  }
  TCustomRichEdit* edit = PrintingRichEdit();
  if (edit == nullptr) {
    ++made_;
    return;
  }
  const HWND handle = edit->Handle();
  TCanvas& canvas = *printer->Canvas();
  TQRPrintableSize& size = *GetSize();
  auto* band = dynamic_cast<TQRCustomBand*>(GetParent());

  // The size indexes are 0 for height, 1 for left, 2 for top and 3 for width. top_rel is measured
  // within the band, top on the page.
  const Extended left = OfsX + size.GetNative(1);
  const Extended right = left + size.GetNative(3);
  const Extended top_rel = size.GetNative(2);
  const Extended top = OfsY + top_rel;
  const Extended height = size.GetNative(0);
  HDC dc = canvas.Handle();
  const int lpx = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
  const int lpy = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  // Positions are rounded to device pixels first and only then turned into twips, so the layout
  // edges agree with the rectangle painted below. At 300 dpi, 254 native units give 300 pixels and
  // 300 * 1440 / 300 = 1440 twips, one inch.
  const auto twips_x = [&](Extended native) { return printer->XPos(native) * 1440 / lpx; };
  const auto twips_y = [&](Extended native) { return printer->YPos(native) * 1440 / lpy; };

  GETTEXTLENGTHEX g{GTL_DEFAULT, 0};
  const int text_len =
      static_cast<int>(SendMessage(handle, EM_GETTEXTLENGTHEX, reinterpret_cast<uintptr_t>(&g), 0));
  FORMATRANGE fr;
  fr.hdc = fr.hdcTarget = dc;
  fr.rc = Rect(twips_x(left), twips_y(top), twips_x(right), twips_y(top + height));
  fr.rcPage = fr.rc;
  fr.chrg = {print_pos_, text_len};
  const int32_t start = print_pos_;
  // Measures without drawing (wParam 0). The result is the position after the last character that
  // fitted, and fr.rc.Bottom moves to the end of the laid-out text.
  const auto format = [&] {
    return static_cast<int32_t>(
        SendMessage(handle, EM_FORMATRANGE, 0, reinterpret_cast<intptr_t>(&fr)));
  };
  // Frees what the rich edit cached for an earlier range or device before this one is formatted.
  SendMessage(handle, EM_FORMATRANGE, 0, 0);

  Extended growth = 0;
  if (auto_stretch_ && band != nullptr && !band->StretchDisabled()) {
    // How far the text would run within a page, then as much of it as the page holds.
    fr.rc.Bottom = twips_y(top + report->GetPage()->LengthNative());
    format();
    // A text 2880 twips high is 508 native units; in a control 300 high it wants 208 more. If only
    // 150 remain below the control's bottom edge, growth is 150, and a negative result means no
    // growth.
    const Extended wanted = (fr.rc.Bottom - fr.rc.Top) * kNativePerInch / 1440 - height;
    const Extended room = report->AvailableSpace() - (top_rel + height);
    growth = std::max<Extended>(0, std::min(wanted, room));
  }
  // Measuring has moved the bottom edge, so it is set again before the layout that counts.
  fr.rc.Bottom = twips_y(top + height + growth);
  print_pos_ = format();
  // Without AutoStretch the text that does not fit is cut off and the print still counts as
  // finished. Empty text is finished as well, since 0 >= 0.
  const bool finished = !auto_stretch_ || print_pos_ >= text_len;
  // Not even one line fitted. The mark stays where it was, the layout is dropped and the control
  // asks for another page.
  if (print_pos_ == start && !finished) {
    SendMessage(handle, EM_FORMATRANGE, 0, 0);
    // A continued print had a fresh page: no page will hold the next line.
    if (continued)
      throw Exception("Control " + GetName() + ": its rich text does not fit on a page (from " +
                      "character " + std::to_string(start) + ")");
    growth = 0;
  } else {
    ++made_;
  }
  // What was laid out decides the growth, so the band never grows past the text.
  if (growth > 0 && band != nullptr) {
    const Extended used = (fr.rc.Bottom - fr.rc.Top) * kNativePerInch / 1440;
    growth = std::max<Extended>(0, used - height);
    // Expansion already made for other controls counts, so the band is asked only for what still
    // sticks out: 50 + 300 + 208 in a band of 400 needs 158.
    const Extended band_bottom = band->GetBandSize()->GetNative(0) + band->GetExpanded();
    const Extended need = top_rel + height + growth - band_bottom;
    if (need > 0 && band->CanExpand(need)) {
      Extended new_top = 0;
      bool expanded = true;
      band->ExpandBand(need, new_top, expanded);
    }
  }

  const TRect r = Rect(printer->XPos(left), printer->YPos(top), printer->XPos(right),
                       printer->YPos(top + height + growth));
  // The background goes first, as it would cover the text, and it includes the growth.
  if (report->GetPrintBackground()) report_draw::FillRect(canvas, r, edit->GetColor());
  {
    report_draw::TClip clip(canvas, Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1));
    SendMessage(handle, EM_DISPLAYBAND, 0, reinterpret_cast<intptr_t>(&fr.rc));
  }
  // Export reads the cached layout, so it has to come before the message that frees it.
  ExportRichText(*report, *edit, edit->GetColor());
  SendMessage(handle, EM_FORMATRANGE, 0, 0);
  PrintFrameAround(r.Left, r.Top, r.Right, r.Bottom);
  if (!finished) {
    continuing_ = true;
    SetPrintFinished(false);
  }
}

// Goes through the fragments once, joining neighbours on the same baseline into one text. Their
// pixel positions are divided by the printer's factors, so the filter receives native units.
void ExportRichText(TCustomQuickRep& report, const TCustomRichEdit& edit, TColor background) {
  const TRichLayout* layout = edit.CachedLayout();
  TQRPrinter* printer = report.QRPrinter();
  if (!report.Exporting() || report.ExportFilter() == nullptr || layout == nullptr ||
      printer == nullptr)
    return;
  const auto& frags = layout->fragments;
  size_t i = 0;
  while (i < frags.size()) {
    if (frags[i].picture) {
      ++i;
      continue;
    }
    // A line: the fragments that share a baseline, in order (table cells included).
    size_t j = i + 1;
    String text = frags[i].text;
    int end = frags[i].x + frags[i].width;
    while (j < frags.size() && frags[j].baseline == frags[i].baseline) {
      if (frags[j].picture) {
        ++j;
        continue;
      }
      // One pixel of rounding between runs is no gap: after an end at 120, a fragment at 121 is
      // joined directly and one at 122 gets a space. Skipped pictures do not move the end, so they
      // leave a gap too.
      if (frags[j].x > end + 1) text += U' ';
      text += frags[j].text;
      end = frags[j].x + frags[j].width;
      ++j;
    }
    TFont font;
    RichFontOf(frags[i].format, printer->DpiY(), font);
    font.SetColor(frags[i].format.color == clDefault ? edit.DefaultTextColor()
                                                     : frags[i].format.color);
    report.ExportFilter()->TextOut(frags[i].x / printer->XFactor(),
                                   frags[i].top / printer->YFactor(), font, background,
                                   taLeftJustify, text);
    i = j;
  }
}

// ---- TQRRichText ----------------------------------------------------------------------------

void TQRRichText::SetParentRichEdit(TCustomRichEdit* edit) {
  if (edit == parent_edit_) return;
  if (parent_edit_ != nullptr) parent_edit_->RemoveFreeNotification(this);
  parent_edit_ = edit;
  if (edit != nullptr) edit->FreeNotification(this);
}

void TQRRichText::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomRichText::Notification(AComponent, Operation);
  // Dropping the pointer makes PrintingRichEdit fall back to the inner edit.
  if (Operation == opRemove && AComponent != nullptr && AComponent == parent_edit_)
    parent_edit_ = nullptr;
}

TCustomRichEdit* TQRRichText::PrintingRichEdit() {
  return parent_edit_ != nullptr ? parent_edit_ : edit_;
}

// ---- TQRDBRichText --------------------------------------------------------------------------

void TQRDBRichText::SetDataSet(TDataSet* ds) {
  if (ds == data_set_) return;
  if (data_set_ != nullptr) data_set_->RemoveFreeNotification(this);
  data_set_ = ds;
  if (ds != nullptr) FreeNotification(ds);
}

void TQRDBRichText::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomRichText::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == data_set_)
    data_set_ = nullptr;
}

// Clearing comes first, so each early return below prints an empty text and not the previous
// record's.
void TQRDBRichText::LoadRecord() {
  edit_->GetLines()->Clear();
  PARAFORMAT pf;
  pf.dwMask = PFM_ALIGNMENT;
  // The message numbers left, right and centre from 1, TAlignment from 0.
  pf.wAlignment = static_cast<uint16_t>(GetAlignment() + 1);
  edit_->Perform(EM_SETPARAFORMAT, 0, reinterpret_cast<intptr_t>(&pf));
  if (data_set_ == nullptr || !data_set_->GetActive() || data_field_.empty()) return;
  TField* field = data_set_->FindField(data_field_);
  if (field == nullptr) return;
  try {
    if (ClassCast<TBlobField>(field) != nullptr) {
      edit_->GetLines()->Assign(field);
    } else {
      edit_->LoadFromText(field->AsString());
    }
  } catch (const std::exception&) {
    // The record prints what the rich edit holds: nothing.
    edit_->GetLines()->Clear();
  }
}

// ---- Registration ---------------------------------------------------------------------------

namespace {

template <class T>
TClassBuilder<T> PublishCommon(TClassBuilder<T> b) {
  using C = TQRCustomRichText;
  // The defaults for AutoStretch and Color repeat the field initialiser and the constructor;
  // change them together.
  b.Enum("Alignment", &T::GetAlignment, &T::SetAlignment, AlignmentInfo(), taLeftJustify)
      .Bool("AutoStretch", &C::GetAutoStretch, &C::SetAutoStretch, false)
      .Int("Color", &T::GetColor, &T::SetColor, clWhite, &ColorIdents());
  return b;
}

}  // namespace

void RegisterQRRichTextClasses(TClassRegistry& r) {
  r.Register<TQRCustomRichText>();
  PublishCommon(r.Register<TQRRichText>())
      .Component<TCustomRichEdit>("ParentRichEdit", &TQRRichText::GetParentRichEdit,
                                  &TQRRichText::SetParentRichEdit)
      .Object<TStrings>("Lines", &TQRCustomRichText::GetLines);
  PublishCommon(r.Register<TQRDBRichText>())
      .Component<TDataSet>("DataSet", &TQRDBRichText::GetDataSet, &TQRDBRichText::SetDataSet)
      .Str("DataField", &TQRDBRichText::GetDataField, &TQRDBRichText::SetDataField);
}

}  // namespace kiv
