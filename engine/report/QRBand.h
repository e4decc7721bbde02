#pragma once
// Bands: the horizontal strips of a report page that the engine prints one after the other.

#include <functional>
#include <memory>

#include "engine/components/Strings.h"
#include "engine/controls/CustomControl.h"
#include "engine/report/QRFrame.h"
#include "engine/report/QRUnits.h"

namespace kiv {

class TCustomQuickRep;
class TQRCustomBand;
class TQRChildBand;
class TDataSet;

enum TQRBandType : uint8_t {
  rbTitle = 0,
  rbPageHeader = 1,
  rbDetail = 2,
  rbPageFooter = 3,
  rbSummary = 4,
  rbGroupHeader = 5,
  rbGroupFooter = 6,
  rbSubDetail = 7,
  rbColumnHeader = 8,
  rbOverlay = 9,
  rbChild = 10
};

/// A band's geometry in native units: 0 height, 1 width.
class TQRBandSize : public TQRUnitBase {
  KIV_CLASS(TQRBandSize, TQRUnitBase)
 public:
  explicit TQRBandSize(TQRCustomBand* band);
  const TCustomQuickRep* ReportForUnits() const override;
  bool IsHorizontal(int index) const override { return index == 1; }
  TPersistent* GetOwner() const override;
  void SetParentSizes();
  void ReadFromControl();

 protected:
  void ValuesChanged() override { SetParentSizes(); }

 private:
  TQRCustomBand* band_;
};

/// BeforePrint of a band: clearing PrintBand skips the band for this record.
using TQRBandBeforePrintEvent = std::function<void(TObject* Sender, bool& PrintBand)>;
using TQRBandAfterPrintEvent = std::function<void(TObject* Sender, bool BandPrinted)>;

class TQRCustomBand : public TCustomControl {
  KIV_CLASS(TQRCustomBand, TCustomControl)
 public:
  explicit TQRCustomBand(TComponent* AOwner);
  ~TQRCustomBand() override;

  TQRBandType GetBandType() const { return band_type_; }
  virtual void SetBandType(TQRBandType t);
  TQRFrame* GetFrame() const { return frame_.get(); }
  TQRBandSize* GetBandSize() const { return size_.get(); }
  bool GetForceNewPage() const { return force_new_page_; }
  void SetForceNewPage(bool v) { force_new_page_ = v; }
  /// Prints the band at the bottom of the page (above the page footer). Such a band does not
  /// stretch: its place follows from its height.
  bool GetAlignToBottom() const { return align_to_bottom_; }
  void SetAlignToBottom(bool v) { align_to_bottom_ = v; }
  bool GetTransparentBand() const { return transparent_band_; }
  void SetTransparentBand(bool v) { transparent_band_ = v; }
  /// A band that prints in columns starts a new column (a new page from the last column)
  /// unless its column is still empty.
  bool GetForceNewColumn() const { return force_new_column_; }
  void SetForceNewColumn(bool v) { force_new_column_ = v; }
  /// The band is not split over two pages: when it does not finish in the room left on the
  /// page it starts on the next one (unless it started at the top of a page or column).
  bool GetKeepOnOnePage() const { return keep_on_one_page_; }
  void SetKeepOnOnePage(bool v) { keep_on_one_page_ = v; }
  /// A band that must print on the same page as this one (a group header's first detail,
  /// say): this band moves to the next page or column unless both fit. Links may chain; not
  /// owned.
  TQRCustomBand* GetLinkBand() const { return link_band_; }
  void SetLinkBand(TQRCustomBand* b);

  /// The child band printed right after this one, or nullptr.
  TQRChildBand* GetChildBand() const { return child_band_; }
  bool GetHasChild() const { return child_band_ != nullptr; }
  /// At design time makes or frees the child band; while loading the child comes from the file.
  void SetHasChild(bool v);

  TCustomQuickRep* GetParentReport() const;

  /// Whether the band can grow by Amount (native units) in the room left on this page.
  bool CanExpand(Extended Amount) const;
  /// Adds Amount to the band's current expansion. Expanded comes in true and stays true;
  /// NewTop receives the band's new bottom, relative to its top.
  void ExpandBand(Extended Amount, Extended& NewTop, bool& Expanded);
  /// The growth made in the band's current print, native units.
  Extended GetExpanded() const { return expanded_; }
  /// The band does not stretch while this is set (see AlignToBottom).
  bool StretchDisabled() const { return align_to_bottom_; }

  TQRBandBeforePrintEvent BeforePrint;
  TQRBandAfterPrintEvent AfterPrint;

  /// The designer's height pre-calculation switch and a child band's print order (0 after
  /// its parent); kept as read.
  struct TKeptValues {
    bool PreCaluculateBandHeight = false;
    int PrintOrder = 0;
  };
  TKeptValues Kept;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;

 protected:
  void Paint() override;

 private:
  friend class TReportRun;
  friend class TQRChildBand;
  friend class TQRBandSize;
  TQRBandType band_type_ = rbDetail;
  std::unique_ptr<TQRFrame> frame_;
  std::unique_ptr<TQRBandSize> size_;
  bool force_new_page_ = false;
  bool align_to_bottom_ = false;
  bool transparent_band_ = false;
  bool force_new_column_ = false;
  bool keep_on_one_page_ = false;
  TQRCustomBand* link_band_ = nullptr;
  TQRChildBand* child_band_ = nullptr;
  Extended expanded_ = 0;
  bool syncing_bounds_ = false;
};

class TQRBand : public TQRCustomBand {
  KIV_CLASS(TQRBand, TQRCustomBand)
 public:
  using TQRCustomBand::TQRCustomBand;
};

/// A band printed right after its parent band whenever the parent prints.
class TQRChildBand : public TQRCustomBand {
  KIV_CLASS(TQRChildBand, TQRCustomBand)
 public:
  explicit TQRChildBand(TComponent* AOwner);
  ~TQRChildBand() override;
  TQRCustomBand* GetParentBand() const { return parent_band_; }
  void SetParentBand(TQRCustomBand* band);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void BeforeDestruction() override;

 private:
  TQRCustomBand* parent_band_ = nullptr;
};

/// A detail band printed once per record of its master data set (PrintCount times for a loop
/// band), under the master's current record.
class TQRSubDetail : public TQRCustomBand {
  KIV_CLASS(TQRSubDetail, TQRCustomBand)
 public:
  explicit TQRSubDetail(TComponent* AOwner);
  ~TQRSubDetail() override;

  TDataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(TDataSet* ds);
  /// The report or another sub-detail whose records drive this one.
  TComponent* GetMaster() const { return master_; }
  void SetMaster(TComponent* master);
  TQRCustomBand* GetHeaderBand() const { return header_; }
  void SetHeaderBand(TQRCustomBand* b);
  TQRCustomBand* GetFooterBand() const { return footer_; }
  void SetFooterBand(TQRCustomBand* b);
  bool GetPrintIfEmpty() const { return print_if_empty_; }
  void SetPrintIfEmpty(bool v) { print_if_empty_ = v; }
  /// Each record prints before its master's band instead of after it.
  bool GetPrintBefore() const { return print_before_; }
  void SetPrintBefore(bool v) { print_before_ = v; }

  /// Clients hear QRNotification(this, 0) each time the master advances a record.
  void AddNotifyClient(TComponent* client);
  void RemoveNotifyClient(TComponent* client);
  void NotifyClients(int operation);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TDataSet* data_set_ = nullptr;
  TComponent* master_ = nullptr;
  TQRCustomBand* header_ = nullptr;
  TQRCustomBand* footer_ = nullptr;
  bool print_if_empty_ = true;
  bool print_before_ = false;
  std::vector<TComponent*> clients_;
};

/// A group header. Without an expression evaluator the group breaks only at the start; its
/// footer band prints after the last detail.
class TQRGroup : public TQRCustomBand {
  KIV_CLASS(TQRGroup, TQRCustomBand)
 public:
  explicit TQRGroup(TComponent* AOwner);
  String GetExpression() const { return expression_; }
  void SetExpression(const String& e) { expression_ = e; }
  TQRCustomBand* GetFooterBand() const { return footer_; }
  void SetFooterBand(TQRCustomBand* b);
  TComponent* GetMaster() const { return master_; }
  void SetMaster(TComponent* m);
  /// While the group is open (its header printed, its footer not yet), each new page prints
  /// the header again below the page's headers.
  bool GetReprintOnNewPage() const { return reprint_on_new_page_; }
  void SetReprintOnNewPage(bool v) { reprint_on_new_page_ = v; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  String expression_;
  bool reprint_on_new_page_ = false;
  TQRCustomBand* footer_ = nullptr;
  TComponent* master_ = nullptr;
};

/// A detail band printed a number of times for each record of its master (the report when
/// Master is nullptr or not a sub-detail, else that sub-detail), after the master's band or,
/// with PrintBefore, before it.
class TQRRepeatBand : public TQRCustomBand {
  KIV_CLASS(TQRRepeatBand, TQRCustomBand)
 public:
  explicit TQRRepeatBand(TComponent* AOwner) : TQRCustomBand(AOwner) {}
  TComponent* GetMaster() const { return master_; }
  void SetMaster(TComponent* m);
  bool GetPrintBefore() const { return print_before_; }
  void SetPrintBefore(bool v) { print_before_ = v; }
  /// How many times the band prints for one master record.
  virtual int Repeats() const = 0;
  /// The pass being printed, from 1; 0 outside one (for BeforePrint handlers).
  int GetIteration() const { return iteration_; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TReportRun;
  TComponent* master_ = nullptr;
  bool print_before_ = false;
  int iteration_ = 0;
};

/// A band printed PrintCount times per master record.
class TQRLoopBand : public TQRRepeatBand {
  KIV_CLASS(TQRLoopBand, TQRRepeatBand)
 public:
  explicit TQRLoopBand(TComponent* AOwner);
  int GetPrintCount() const { return print_count_; }
  void SetPrintCount(int n) { print_count_ = n < 0 ? 0 : n; }
  int Repeats() const override { return print_count_; }

 private:
  int print_count_ = 1;
};

/// A band printed once per line of Items for each master record.
class TQRStringsBand : public TQRRepeatBand {
  KIV_CLASS(TQRStringsBand, TQRRepeatBand)
 public:
  explicit TQRStringsBand(TComponent* AOwner);
  ~TQRStringsBand() override;
  TStringList* GetItems() const { return items_.get(); }
  int Repeats() const override { return items_->Count(); }
  /// The line of the pass being printed; empty outside one.
  String GetItem() const;

 private:
  std::unique_ptr<TStringList> items_;
};

}  // namespace kiv
