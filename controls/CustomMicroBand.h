#pragma once
// Micro-bands: containers that repeat their contents once per data portion, row below row, like
// a small detail band placed inside a band or another control. Each row may stretch through its
// children and be split over a page break; a row that does not fit below the previous one moves
// whole to the next page. Clients (expressions mastered by the micro-band) are told of every new
// portion.

#include <cstdint>
#include <vector>

#include "controls/Container.h"

namespace kiv {

/// The notice a micro-band sends its clients: its data has advanced to a new portion.
constexpr int qrMasterDataAdvance = 0;

class TKivQRCustomMicroBand : public TKivQRCustomContainer {
  KIV_CLASS(TKivQRCustomMicroBand, TKivQRCustomContainer)
 public:
  /// The container settings, an empty client list, and AutoStretch on (ReprintAfterBreak off).
  explicit TKivQRCustomMicroBand(TComponent* AOwner);
  /// Frees the client list, not the clients.
  ~TKivQRCustomMicroBand() override;

  /// The inherited notices; a removed client leaves the client list.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// Empties the client list (clients register again in every preparation), then the
  /// inherited clean-up.
  void UnPrepare() override;

  /// Appends Client unless it is nullptr or already listed. Not owned; a freed client leaves
  /// the list by itself.
  void AddNotifyClient(TkzQRPrintable* Client);
  /// QRNotification(this, qrMasterDataAdvance) on every client, in list order.
  void NotifyClients(int Operation);
  const std::vector<TkzQRPrintable*>& GetNotifyClients() const { return FNotifyClients; }

  const TkzQRBeforePrintEvent& GetOnNextItem() const { return FOnNextItem; }
  /// Called after each portion with IsPrint preset to whether a further portion exists; a
  /// handler may change that answer.
  void SetOnNextItem(TkzQRBeforePrintEvent Value) { FOnNextItem = std::move(Value); }
  const TkzQRBeforePrintEvent& GetOnPrintRow() const { return FOnPrintRow; }
  /// Run-time row filter: clearing IsPrint skips the current portion (no growth, no output).
  /// The first portion is always printed.
  void SetOnPrintRow(TkzQRBeforePrintEvent Value) { FOnPrintRow = std::move(Value); }

 protected:
  bool GetContinuedParentPrinting() override;
  /// The row loop: one row per data portion, each one design height below the previous one's
  /// end; returns unfinished when a row is split or the next row does not fit.
  void PrintData(bool& Finished) override;
  /// After a split row the inherited height (the unfinished children stretch it), otherwise one
  /// full design row.
  Extended GetContinuedPrintHeight() override;
  /// The first portion (its clients told), then the inherited determination; no portion prints
  /// nothing at all.
  void DetermineData(bool& IsPrint) override;
  /// Keeps whether the micro-band is continuing (or deferred) for GetContinuedParentPrinting;
  /// completing a record without a portion places it at its design rectangle for that record.
  void PrintStateChanged() override;
  /// A micro-band prints no frame.
  void DrawFrame() override;

  // ---- The data-portion protocol ------------------------------------------------------------

  /// Whether a first portion exists (here: always).
  virtual bool InitDataPortion();
  /// Whether a further portion exists (here: only when OnNextItem says so).
  virtual bool NextDataPortion();
  /// Whether to print the current portion (OnPrintRow may say no).
  virtual bool IsPrintRow();
  /// OnNextItem with this micro-band as Sender and IsPrint as its answer.
  virtual void DoNextItem(bool& IsPrint);

  bool InternalInitDataPortion();
  bool InternalNextDataPortion();

  // ---- Fields, in declaration order ---------------------------------------------------------

  TkzQRBeforePrintEvent FOnPrintRow;
  TkzQRBeforePrintEvent FOnNextItem;
  std::vector<TkzQRPrintable*> FNotifyClients;
  bool FContinuedParentPrinting = false;

 private:
  friend struct TContainerControlPublisher;
};

}  // namespace kiv
