/*
 * Prints the container's children once per data portion, each row below the last, within one run
 * of PrintData. DetermineData obtains the first portion before printing; after each finished row
 * PrintData asks for the next one, filters it and grows the control by a design row. A row that is
 * split or finds no room ends the call unfinished, and the print state kept between calls tells
 * the next one how to resume. Clients hear of a portion before its row is filtered or printed.
 */
#include "controls/CustomMicroBand.h"

#include <algorithm>

#include "core/PrintableSize.h"
#include "engine/controls/Application.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRCustomMicroBand, TKivQRCustomContainer)

TKivQRCustomMicroBand::TKivQRCustomMicroBand(TComponent* AOwner) : TKivQRCustomContainer(AOwner) {
  SetAutoStretch(true);
}

TKivQRCustomMicroBand::~TKivQRCustomMicroBand() {
  for (TkzQRPrintable* client : FNotifyClients)
    RemoveFreeNotification(client);
  FNotifyClients.clear();
}

void TKivQRCustomMicroBand::Notification(TComponent* AComponent, TOperation Operation) {
  TKivQRCustomContainer::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    // Without this the list would keep a dangling pointer that NotifyClients would later call.
    FNotifyClients.erase(std::remove(FNotifyClients.begin(), FNotifyClients.end(), AComponent),
                         FNotifyClients.end());
  }
}

void TKivQRCustomMicroBand::UnPrepare() {
  for (TkzQRPrintable* client : FNotifyClients)
    RemoveFreeNotification(client);
  FNotifyClients.clear();
  TKivQRCustomContainer::UnPrepare();
}

void TKivQRCustomMicroBand::AddNotifyClient(TkzQRPrintable* Client) {
  if (Client == nullptr ||
      std::find(FNotifyClients.begin(), FNotifyClients.end(), Client) != FNotifyClients.end())
    return;
  FNotifyClients.push_back(Client);
  // A client on another owner must still tell us when it goes.
  FreeNotification(Client);
}

// The argument is ignored: clients receive qrMasterDataAdvance whatever is passed.
void TKivQRCustomMicroBand::NotifyClients(int) {
  // A client's notice may remove a client; walk a copy and skip the ones gone meanwhile.
  const std::vector<TkzQRPrintable*> clients = FNotifyClients;
  for (TkzQRPrintable* client : clients) {
    if (std::find(FNotifyClients.begin(), FNotifyClients.end(), client) == FNotifyClients.end())
      continue;
    client->QRNotification(this, qrMasterDataAdvance);
  }
}

bool TKivQRCustomMicroBand::InternalInitDataPortion() {
  const bool result = InitDataPortion();
  // Clients are told only when a portion exists, so they do not advance past the last one.
  if (result) NotifyClients(qrMasterDataAdvance);
  return result;
}

bool TKivQRCustomMicroBand::InternalNextDataPortion() {
  const bool result = NextDataPortion();
  if (result) NotifyClients(qrMasterDataAdvance);
  return result;
}

bool TKivQRCustomMicroBand::InitDataPortion() {
  return true;
}

bool TKivQRCustomMicroBand::NextDataPortion() {
  // With no OnNextItem handler the answer stays false, and this version gives exactly one row.
  bool result = false;
  DoNextItem(result);
  return result;
}

bool TKivQRCustomMicroBand::IsPrintRow() {
  bool result = true;
  if (FOnPrintRow) FOnPrintRow(this, result);
  return result;
}

void TKivQRCustomMicroBand::DoNextItem(bool& IsPrint) {
  if (FOnNextItem) FOnNextItem(this, IsPrint);
}

void TKivQRCustomMicroBand::DetermineData(bool& IsPrint) {
  IsPrint = InternalInitDataPortion();
  TKivQRCustomContainer::DetermineData(IsPrint);
}

void TKivQRCustomMicroBand::PrintData(bool& Finished) {
  // The row pending at entry prints without asking IsPrintRow: it is the first portion, the rest
  // of a split row, or a row that passed the filter before it failed to fit.
  bool print_row = true;
  InitCanvas();
  {
    const TKZQRPrintPositionsInfo& pos = PositionsInfo();
    FillBackground(pos.GetAbsDataLeft(), pos.GetAbsDataTop(), pos.GetAbsDataRight(),
                   pos.GetAbsDataBottom());
  }
  const Extended row_height = GetSize()->GetValue(0);
  while (true) {
    Application.ProcessMessages();
    bool row_finished = true;
    if (print_row) {
      for (int i = 0; i < ControlCount(); ++i) {
        auto* child = ClassCast<TkzQRPrintable>(Controls(i));
        if (child == nullptr || !child->GetEnabled()) continue;
        // After a split row, the children that finished it on an earlier page stay silent.
        if (FPrevPrintState == psNotFinished && child->PrintFinished()) {
          child->SkippedInPass();
          continue;
        }
        const TKZQRPrintPositionsInfo& pos = PositionsInfo();
        child->Print(static_cast<int>(Round(pos.GetAbsLeft() + pos.GetExpandedHor(edLeft))),
                     static_cast<int>(Round(pos.GetAbsTop())));
        row_finished = row_finished && child->PrintFinished();
      }
    }
    // Leaves before the children are reset and the portion advances, so the next call still sees
    // which children have finished this same row.
    if (!row_finished) {
      Finished = false;
      return;
    }
    for (int i = 0; i < ControlCount(); ++i) {
      if (auto* child = ClassCast<TkzQRPrintable>(Controls(i))) {
        child->SetInitialState();
        child->SkippedInPass();
      }
    }
    SetPrintState(psBandPortionFinished);
    if (!InternalNextDataPortion()) {
      Finished = true;
      return;
    }
    print_row = IsPrintRow();
    // A rejected portion takes no height: the loop prints no child, resets them and moves on to
    // the next portion.
    if (!print_row) continue;
    // The portion is already current when this fails, so the next call prints it first instead of
    // fetching another.
    if (!Expand(row_height)) {
      Finished = false;
      FBandNotFinished = true;
      return;
    }
    // Moves the data rectangle onto the strip just added. With a row height of 50 and a previous
    // row stretched down to 70, Expand brings the bottom to 120 and the top becomes 70. Expanded
    // restarts at 0 because the new row has not stretched yet.
    FPositionsInfo->DataTop = FPositionsInfo->DataBottom - row_height;
    FPositionsInfo->Expanded = 0;
  }
}

Extended TKivQRCustomMicroBand::GetContinuedPrintHeight() {
  if (FPrevPrintState == psNotFinished) return TKivQRCustomContainer::GetContinuedPrintHeight();
  return GetSize()->GetValue(0);
}

void TKivQRCustomMicroBand::PrintStateChanged() {
  TKivQRCustomContainer::PrintStateChanged();
  if (FPrintState == psComplited &&
      (FPrevPrintState == psNotPrinted || FPrevPrintState == psDeferred)) {
    // No portion: nothing prints for this record, but siblings anchored to the micro-band
    // still place themselves from it, so it takes its design place in this record instead of
    // keeping the last row of an earlier one.
    FContinuedPrint = false;
    InitPrintPortion();
    CalcDataRect();
  }
  // States not listed, such as psBandPortionFinished, leave the flag as it was, so finishing one
  // row does not end a continuation.
  switch (FPrintState) {
    case psNotPrinted:
      FContinuedParentPrinting = false;
      break;
    case psDeferred:
    case psNotFinished:
    case psBandNotFinished:
      FContinuedParentPrinting = true;
      break;
    default:
      break;
  }
}

bool TKivQRCustomMicroBand::GetContinuedParentPrinting() {
  return FContinuedParentPrinting;
}

void TKivQRCustomMicroBand::DrawFrame() {}

}  // namespace kiv
