/*
 * Prints a container in two moves: the canvas is set up and the background filled, then
 * PrintChilds prints the child controls on top. If the container gains height or width,
 * ProcessExpanded or ProcessExpandedHor sets the canvas up again and fills just the gained strip,
 * using data edges that already include the growth. All drawing goes to the one canvas of
 * QRPrinter().
 */
#include "controls/Container.h"

#include "engine/graphics/Canvas.h"
#include "engine/report/QRPrinter.h"
#include "engine/report/QuickRep.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRCustomContainer, TkzQRPrintable)
KIV_IMPLEMENT_CLASS(TKivQRContainer, TKivQRCustomContainer)

TKivQRCustomContainer::TKivQRCustomContainer(TComponent* AOwner) : TkzQRPrintable(AOwner) {
  SetControlStyle(GetControlStyle() | csAcceptsControls);
  SetTransparent(true);
  SetWidth(185);
  SetHeight(41);
}

void TKivQRCustomContainer::InitCanvas() {
  TQRPrinter* printer = QRPrinter();
  // FillBackground uses the printer and its canvas unchecked, so a missing one has to surface
  // here, before it.
  if (printer == nullptr || printer->Canvas() == nullptr)
    throw Exception("Control " + GetName() + ": no report printer to print on");
  TCanvas& canvas = *printer->Canvas();
  canvas.Font().Assign(GetFont());
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(GetColor());
  canvas.SetTextAlign(0);
  canvas.SetTextCharacterExtra(0);
  canvas.SetTextJustification(0, 0);
}

void TKivQRCustomContainer::FillBackground(Extended Left, Extended Top, Extended Right,
                                           Extended Bottom) {
  TCustomQuickRep* report = GetParentReport();
  if (GetTransparent() || report == nullptr || !report->GetPrintBackground()) return;
  TQRPrinter& printer = *QRPrinter();
  printer.Canvas()->FillRect(
      Rect(printer.XPos(Left), printer.YPos(Top), printer.XPos(Right), printer.YPos(Bottom)));
}

void TKivQRCustomContainer::PrintData(bool& Finished) {
  InitCanvas();
  const TKZQRPrintPositionsInfo& pos = PositionsInfo();
  FillBackground(pos.GetAbsDataLeft(), pos.GetAbsDataTop(), pos.GetAbsDataRight(),
                 pos.GetAbsDataBottom());
  PrintChilds(Finished);
}

void TKivQRCustomContainer::ProcessExpanded(Extended Amount) {
  // The canvas is shared, and whatever was printed since PrintData may have left another brush on
  // it.
  InitCanvas();
  const TKZQRPrintPositionsInfo& pos = PositionsInfo();
  FillBackground(pos.GetAbsDataLeft(), pos.GetAbsDataBottom() - Amount, pos.GetAbsDataRight(),
                 pos.GetAbsDataBottom());
}

void TKivQRCustomContainer::ProcessExpandedHor(TkzHorEdge Edge, Extended Amount) {
  const TKZQRPrintPositionsInfo& pos = PositionsInfo();
  // The data rectangle has already grown by Amount at Edge.
  const Extended left = Edge == edLeft ? pos.GetAbsDataLeft() : pos.GetAbsDataRight() - Amount;
  // For data edges 100 to 350 after gaining 50 at the right, the strip runs from 300 to 350; at
  // the left, from 100 to 150.
  const Extended right = Edge == edLeft ? pos.GetAbsDataLeft() + Amount : pos.GetAbsDataRight();
  InitCanvas();
  FillBackground(left, pos.GetAbsDataTop(), right, pos.GetAbsDataBottom());
}

}  // namespace kiv
