/*
 * Supplies two probe controls that act while a report runs, and functions that turn the recorded
 * pages into short strings for comparison. A test sets up the probes, runs the report and only
 * then reads the drawing, because the functions look at the pages the run left in the fixture's
 * document. Colours are compared as text, so the probes' fills and the expected values meet in the
 * form ColorText gives.
 */
#include "ContainerTestSupport.h"

#include <cstdio>

#include "engine/graphics/Canvas.h"
#include "engine/report/QRPrinter.h"

namespace kiv::test {

KIV_IMPLEMENT_CLASS(TGrowProbe, TkzQRPrintable)
KIV_IMPLEMENT_CLASS(TNoticeProbe, TkzQRPrintable)

void TGrowProbe::PrintData(bool& Finished) {
  // Growth is requested before the rectangle is read below, so the fill uses the positions in
  // force afterwards.
  if (GrowDown > 0) Expand(GrowDown);
  if (GrowLeft > 0) ExpandHor(edLeft, GrowLeft);
  if (GrowRight > 0) ExpandHor(edRight, GrowRight);
  TQRPrinter& printer = *QRPrinter();
  TCanvas& canvas = *printer.Canvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Marker);
  const TKZQRPrintPositionsInfo& pos = PositionsInfo();
  canvas.FillRect(Rect(printer.XPos(pos.GetAbsDataLeft()), printer.YPos(pos.GetAbsDataTop()),
                       printer.XPos(pos.GetAbsDataRight()), printer.YPos(pos.GetAbsDataBottom())));
  // One call is the whole output, so nothing is left to continue on another page.
  Finished = true;
}

void TNoticeProbe::Prepare() {
  TkzQRPrintable::Prepare();
  if (Master != nullptr) Master->AddNotifyClient(this);
}

void TNoticeProbe::QRNotification(TObject* Sender, int Operation) {
  TkzQRPrintable::QRNotification(Sender, Operation);
  // Notices from other senders and other operations go to the base class but are not counted. A
  // test can share Log with other writers to see the order of events.
  if (Sender == Master && Operation == qrMasterDataAdvance) {
    ++Notices;
    if (Log != nullptr) Log->push_back("notice");
  }
}

namespace {
std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
         "," + std::to_string(r.Bottom);
}
}  // namespace

std::string ColorText(TColor color) {
  const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  char buf[8];
  // The lowest byte is red: clRed is 0x0000FF and gives "#ff0000". Seven characters and the
  // terminator fill buf exactly.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

std::vector<std::string> OpLines(const TTextReport& r, int page) {
  std::vector<std::string> out;
  for (const TRecordedPage& p : r.doc.Pages()) {
    if (p.number != page) continue;
    for (const TRecordedOp& op : p.ops) {
      // Clip operations would only shift the indices of the drawing whose order the tests compare.
      if (op.op == "clip") continue;
      if (op.op == "fill_rect") {
        out.push_back("fill " + op.color + " " + RectText(op.rect));
      } else if (op.op == "text") {
        out.push_back("text " + ToUtf8(op.text) + " " + std::to_string(op.x) + "," +
                      std::to_string(op.y));
      } else {
        out.push_back(op.op);
      }
    }
  }
  return out;
}

// Rectangles keep their drawing order and duplicates; a page that was not recorded gives an empty
// list.
std::vector<std::string> FillsIn(const TTextReport& r, int page, TColor color) {
  std::vector<std::string> out;
  const std::string want = ColorText(color);
  for (const TRecordedPage& p : r.doc.Pages()) {
    if (p.number != page) continue;
    for (const TRecordedOp& op : p.ops)
      if (op.op == "fill_rect" && op.color == want) out.push_back(RectText(op.rect));
  }
  return out;
}

TPoint PageOrigin(const TTextReport& r) {
  const TQRPage& page = *r.report->GetPage();
  // Rounds before the cast, which alone would cut a margin of 37.8 to 37 instead of 38.
  return TPoint{static_cast<int>(Round(page.Margin(TQRPage::LeftMargin))),
                static_cast<int>(Round(page.Margin(TQRPage::TopMargin)))};
}

// Only exceptions derived from std::exception are turned into text; others pass through to the
// caller.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

}  // namespace kiv::test
