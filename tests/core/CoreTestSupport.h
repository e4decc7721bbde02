#pragma once
// Helpers of the printable-core tests: a concrete printable whose output is scripted, reports
// built in code, a page sink that records every page, and PNG reading.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/KZQRKiv.h"
#include "engine/graphics/Document.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"
#include "engine/typeinfo/TypeInfo.h"

/// Native lengths that went through different sums agree to this tolerance.
#define EXPECT_NATIVE_EQ(a, b) EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b), 1e-9)

namespace kiv::test {

/// What one output step (PrintData call) of a TTestPrintable saw, in native page units.
struct TPortion {
  int page = 0;
  bool continued = false;  // FContinuedPrint on entry
  bool finished_on_entry = false;
  Extended abs_data_top = 0, abs_data_bottom = 0, abs_data_left = 0, abs_data_right = 0;
  Extended expanded = 0;       // own growth at the end of the step
  Extended band_expanded = 0;  // the parent band's growth at the end of the step
  TkzFloatRect frames;         // PrintFrameWidthes
  TkzFloatRect parent_rect;    // GetParentPrintRect at the end of the step
  TkzFloatRect parent_abs;     // GetParentAbsPrintRect at the end of the step
};

/// A printable whose PrintData prints a marker (its data rectangle filled with Marker) and
/// follows a script: it holds Content native units of content per record; it grows in steps of
/// Step while AutoStretch is in effect and prints what fits; Unfinished portions report
/// unfinished regardless (setting FBandNotFinished when BandUnfinished). Accepts children.
class TTestPrintable : public TkzQRPrintable {
  KIV_CLASS(TTestPrintable, TkzQRPrintable)
 public:
  explicit TTestPrintable(TComponent* AOwner);

  // The script.
  Extended Content = 0;
  Extended Step = 10;
  int Unfinished = 0;
  bool BandUnfinished = false;
  bool MarkPortionFinished = false;
  bool PrintsChildren = false;           // PrintData ends with PrintChilds, as a container does
  Extended GrowLeft = 0, GrowRight = 0;  // sideways growth asked in UpdateAutosizedRect
  TColor Marker = clBlack;
  String PaintTextValue;

  // The log.
  std::vector<TPortion> Portions;
  std::vector<std::pair<TkzQRPrintState, TkzQRPrintState>> Transitions;
  std::vector<int> PrintPages;  // page of every Print call
  int ZoomChangedCalls = 0;
  bool InZoomChangingSeen = false;
  std::vector<bool> ExpandHorResults;

  void ClearLog() {
    Portions.clear();
    Transitions.clear();
    PrintPages.clear();
  }
  TKZQRPrintPositionsInfo& Positions() { return *FPositionsInfo; }
  /// Bypasses the edit checks, as code that writes the field would.
  void ForceAutoStretch(bool v) { FAutoStretch = v; }
  void ForceAutoSize(bool v) { FAutoSize = v; }
  void ForceContinued(bool v) { FContinuedPrint = v; }
  void ForceMasterCompleted(bool v) { FMasterCompleted = v; }
  void ForceStates(TkzQRPrintState state, TkzQRPrintState prev) {
    FPrintState = state;
    FPrevPrintState = prev;
  }

  void Print(int OfsX, int OfsY) override;

  using TkzQRPrintable::ActualAutoStretch;
  using TkzQRPrintable::CalcDataRect;
  using TkzQRPrintable::CalcDataRectHor;
  using TkzQRPrintable::CalcDataRectVert;
  using TkzQRPrintable::CalcFrameWidthes;
  using TkzQRPrintable::CanExpand;
  using TkzQRPrintable::CanExpandHor;
  using TkzQRPrintable::ControlRectNotEmpty;
  using TkzQRPrintable::DataRectNotEmpty;
  using TkzQRPrintable::Expand;
  using TkzQRPrintable::ExpandHor;
  using TkzQRPrintable::GetAfterBreakBottom;
  using TkzQRPrintable::GetAfterBreakTop;
  using TkzQRPrintable::GetAutoSize;
  using TkzQRPrintable::GetAutoStretch;
  using TkzQRPrintable::GetAutoWidth;
  using TkzQRPrintable::GetContinuedParentPrinting;
  using TkzQRPrintable::GetContinuedPrintHeight;
  using TkzQRPrintable::GetDrawTextFlags;
  using TkzQRPrintable::GetMasterList;
  using TkzQRPrintable::GetPrintOnPartialMaster;
  using TkzQRPrintable::GetReprintAfterBreak;
  using TkzQRPrintable::GetSuppressPrintAfterBreak;
  using TkzQRPrintable::InitPrimaryPrint;
  using TkzQRPrintable::IsAffectParentSize;
  using TkzQRPrintable::IsAutoFloatHorEdge;
  using TkzQRPrintable::IsAutoFloatVertEdge;
  using TkzQRPrintable::ParentExpanded;
  using TkzQRPrintable::ParentExpansionExhausted;
  using TkzQRPrintable::SetAfterBreakBottom;
  using TkzQRPrintable::SetAfterBreakTop;
  using TkzQRPrintable::SetAnchorBottom;
  using TkzQRPrintable::SetAnchorLeft;
  using TkzQRPrintable::SetAnchorRight;
  using TkzQRPrintable::SetAnchorTop;
  using TkzQRPrintable::SetAutoSize;
  using TkzQRPrintable::SetAutoStretch;
  using TkzQRPrintable::SetBeforePrint;
  using TkzQRPrintable::SetPrintOnPartialMaster;
  using TkzQRPrintable::SetReprintAfterBreak;
  using TkzQRPrintable::SetSuppressPrintAfterBreak;

 protected:
  void PrintData(bool& Finished) override;
  void PrintStateChanged() override;
  void InitFullPrint() override;
  void UpdateAutosizedRect() override;
  void ZoomChanged() override;
  String GetPaintText() override { return PaintTextValue; }

 private:
  Extended remaining_ = 0;
};

/// The platform, data, report and core classes plus TTestPrintable, built once and frozen.
const TClassRegistry& TestClasses();

/// Feeds a report's pages to a document.
/// A report built in code (A4, 10 mm margins: the printable area spans native rows 100 to
/// 2870), printed at 254 dpi onto a recording document, so that one device pixel is one native
/// unit.
struct TReportFixture {
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  TRecordingDocument doc;

  TReportFixture();
  /// A band of the given type and native height, 1900 wide.
  TQRBand* AddBand(TQRBandType type, Extended height);
  TQRLoopBand* AddLoopBand(int count, Extended height);
  /// A test printable on parent at native left, top, width, height.
  TTestPrintable* Add(TWinControl* parent, const std::string& name, Extended left, Extended top,
                      Extended width, Extended height);
  /// Runs the report at dpi (254: one pixel per native unit); returns the page count.
  int Run(int dpi = 254);
  /// The fill_rect ops of a page (1-based) in the given colour.
  std::vector<TRect> Fills(int page, TColor color) const;
};

/// The transitions of a control as "NP>MO MO>C ..." (NP, D, MO, NF, C, WR, BNF, BPF).
std::string TransitionText(const TTestPrintable& c);
/// The (page, continued) of each output step as "1 2c ...".
std::string PortionText(const TTestPrintable& c);

/// The message of what f raises, or "(nothing raised)".
std::string MessageOf(const std::function<void()>& f);

/// "#rrggbb" of a colour as the recording writes it.
std::string ColorText(TColor color);

/// The pixels of a PNG file, 0x00RRGGBB, row by row.
struct TPngImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
TPngImage ReadPng(const std::string& path);

/// A fresh empty folder under the system's temporary folder, removed with the object.
struct TScratchDir {
  TScratchDir();
  ~TScratchDir();
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  std::string path;
};
void WriteText(const std::string& path, const std::string& text);

}  // namespace kiv::test
