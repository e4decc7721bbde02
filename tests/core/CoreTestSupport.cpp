/*
 * Builds reports in code, prints them through the engine and logs what a scripted control saw, so
 * that tests can compare plain text and numbers. TReportFixture creates the bands and controls,
 * and Run prints them into the recording document that Fills searches afterwards. During the run
 * the engine calls back into TTestPrintable: InitFullPrint loads the content, and each PrintData
 * call uses up part of it and appends one TPortion. The script fields must therefore be set before
 * Run.
 */
#include "CoreTestSupport.h"

#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/data/DataClasses.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRPrinter.h"
#include "engine/report/ReportClasses.h"
#include "engine/typeinfo/PlatformClasses.h"
#include "tests/support/ReportBands.h"

namespace kiv::test {

KIV_IMPLEMENT_CLASS(TTestPrintable, TkzQRPrintable)

TTestPrintable::TTestPrintable(TComponent* AOwner) : TkzQRPrintable(AOwner) {
  SetControlStyle(GetControlStyle() | csAcceptsControls);
}

// The page is logged before the inherited Print runs, so a call that never reaches PrintData still
// leaves an entry. Page 0 means the control has no report.
void TTestPrintable::Print(int OfsX, int OfsY) {
  const TCustomQuickRep* report = GetParentReport();
  PrintPages.push_back(report != nullptr ? report->PageNumber() : 0);
  TkzQRPrintable::Print(OfsX, OfsY);
}

void TTestPrintable::InitFullPrint() {
  // Continued portions work on what the last PrintData left here, so a change to Content takes
  // effect at the next full print.
  remaining_ = Content;
  TkzQRPrintable::InitFullPrint();
}

void TTestPrintable::PrintData(bool& Finished) {
  TPortion portion;
  const TCustomQuickRep* report = GetParentReport();
  portion.page = report != nullptr ? report->PageNumber() : 0;
  portion.continued = FContinuedPrint;
  portion.finished_on_entry = Finished;
  if (MarkPortionFinished) SetPrintState(psBandPortionFinished);
  TKZQRPrintPositionsInfo& p = *FPositionsInfo;
  Extended room = p.DataBottom - p.DataTop;
  // Growth is trimmed at the end: 75 units of content, 50 of room and Step 10 give steps of 10, 10
  // and 5. A refused Expand ends the loop and leaves the rest for a later portion. The tolerance
  // keeps a rounding residue from asking for one more step.
  while (remaining_ > room + 1e-9L && ActualAutoStretch()) {
    const Extended step = std::min(Step, remaining_ - room);
    if (!Expand(step)) break;
    room += step;
  }
  remaining_ = std::max<Extended>(0, remaining_ - room);
  if (TQRPrinter* printer = QRPrinter(); printer != nullptr && printer->Canvas() != nullptr) {
    TCanvas& canvas = *printer->Canvas();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Marker);
    canvas.FillRect(Rect(printer->XPos(p.GetAbsDataLeft()), printer->YPos(p.GetAbsDataTop()),
                         printer->XPos(p.GetAbsDataRight()), printer->YPos(p.GetAbsDataBottom())));
  }
  Finished = remaining_ <= 1e-9L;
  // Children print after the marker fill and so lie over it. The container is finished only when
  // both its own content and its children are.
  if (PrintsChildren) {
    bool all = true;
    PrintChilds(all);
    Finished = Finished && all;
  }
  // Counts down once per output step, whatever content is left: Unfinished = 2 forces two
  // unfinished steps.
  if (Unfinished > 0) {
    --Unfinished;
    Finished = false;
    if (BandUnfinished) FBandNotFinished = true;
  }
  // The edges are read last, because Expand and PrintChilds can move them.
  portion.abs_data_top = p.GetAbsDataTop();
  portion.abs_data_bottom = p.GetAbsDataBottom();
  portion.abs_data_left = p.GetAbsDataLeft();
  portion.abs_data_right = p.GetAbsDataRight();
  portion.expanded = p.Expanded;
  portion.frames = PrintFrameWidthes();
  portion.parent_rect = GetParentPrintRect();
  portion.parent_abs = GetParentAbsPrintRect();
  if (auto* band = dynamic_cast<TQRCustomBand*>(GetParent()))
    portion.band_expanded = band->GetExpanded();
  Portions.push_back(portion);
}

void TTestPrintable::PrintStateChanged() {
  Transitions.emplace_back(FPrevPrintState, FPrintState);
  TkzQRPrintable::PrintStateChanged();
}

void TTestPrintable::UpdateAutosizedRect() {
  // Results are logged left before right; with GrowLeft at 0, the first entry belongs to the right
  // side.
  if (GrowLeft > 0) ExpandHorResults.push_back(ExpandHor(edLeft, GrowLeft));
  if (GrowRight > 0) ExpandHorResults.push_back(ExpandHor(edRight, GrowRight));
}

void TTestPrintable::ZoomChanged() {
  ++ZoomChangedCalls;
  InZoomChangingSeen = GetKzSize()->InZoomChanging();
}

const TClassRegistry& TestClasses() {
  static const TClassRegistry& registry = []() -> const TClassRegistry& {
    static TClassRegistry r;
    RegisterPlatformClasses(r);
    RegisterDataClasses(r);
    RegisterReportClasses(r);
    RegisterCoreClasses(r);
    auto b = r.Register<TTestPrintable>();
    b.Group("Test");
    PublishPrintableProperties(
        b, {"AfterBreakBottom", "AfterBreakTop", "AnchorBottom", "AnchorLeft", "AnchorRight",
            "AnchorTop", "AutoSize", "AutoStretch", "PrintOnPartialMaster", "ReprintAfterBreak",
            "SuppressPrintAfterBreak", "BeforePrint"});
    // Registration must be complete before the registry is frozen. The static reference makes the
    // whole setup run once, on first use.
    r.Freeze();
    return r;
  }();
  return registry;
}

TReportFixture::TReportFixture() {
  report->SetName("Report");
}

TQRBand* TReportFixture::AddBand(TQRBandType type, Extended height) {
  return AddBandTo(*report, type, height);
}

TQRLoopBand* TReportFixture::AddLoopBand(int count, Extended height) {
  return AddLoopBandTo(*report, count, height);
}

TTestPrintable* TReportFixture::Add(TWinControl* parent, const std::string& name, Extended left,
                                    Extended top, Extended width, Extended height) {
  auto* c = new TTestPrintable(report.get());
  c->SetName(name);
  c->SetParent(parent);
  // The native size slots run height, left, top, width, unlike the parameter order.
  c->GetSize()->SetNative(0, height);
  c->GetSize()->SetNative(1, left);
  c->GetSize()->SetNative(2, top);
  c->GetSize()->SetNative(3, width);
  return c;
}

int TReportFixture::Run(int dpi) {
  TDocumentPageSink sink(doc);
  TReportRunOptions options;
  options.DpiX = options.DpiY = dpi;
  return report->Print(sink, options);
}

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

std::string TransitionText(const TTestPrintable& c) {
  // Indexed by the numeric state value, so the order here must match TkzQRPrintState.
  static const char* const kNames[] = {"NP", "D", "MO", "NF", "C", "WR", "BNF", "BPF"};
  std::string out;
  for (const auto& [from, to] : c.Transitions) {
    if (!out.empty()) out += ' ';
    out += std::string(kNames[from]) + ">" + kNames[to];
  }
  return out;
}

std::string PortionText(const TTestPrintable& c) {
  std::string out;
  for (const TPortion& p : c.Portions) {
    if (!out.empty()) out += ' ';
    out += std::to_string(p.page) + (p.continued ? "c" : "");
  }
  return out;
}

std::string ColorText(TColor color) {
  const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  char buf[8];
  // The low byte is red: 0x0000FF becomes "#ff0000". Seven characters and the terminator fill buf
  // exactly.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

std::vector<TRect> TReportFixture::Fills(int page, TColor color) const {
  std::vector<TRect> out;
  const auto& pages = doc.Pages();
  if (page < 1 || page > static_cast<int>(pages.size())) return out;
  const std::string want = ColorText(color);
  for (const TRecordedOp& op : pages[page - 1].ops) {
    if (op.op == "fill_rect" && op.color == want) out.push_back(op.rect);
  }
  return out;
}

TPngImage ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    throw std::runtime_error("cannot read " + path + ": " + image.message);
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it. RGB with
  // tightly packed rows puts pixel i at byte 3 * i.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    throw std::runtime_error("cannot decode " + path + ": " + image.message);
  }
  TPngImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) |
                    uint32_t{bytes[3 * i + 2]};
  }
  return out;
}

TScratchDir::TScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kivcore-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so tmpl then holds the real folder name.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TScratchDir::~TScratchDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path, ec);
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

}  // namespace kiv::test
