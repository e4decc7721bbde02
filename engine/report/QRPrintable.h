#pragma once
// Controls that the report engine prints: a frame, a size object in report units, and the
// Print call the engine makes each time the band that holds the control prints.

#include <memory>
#include <string>

#include "engine/base/Alignment.h"
#include "engine/controls/CustomControl.h"
#include "engine/report/QRFrame.h"
#include "engine/report/QRUnits.h"

namespace kiv {

class TCustomQuickRep;
class TDataSet;
class TQRPrinter;
class TQRPrintable;

/// The design geometry of a printable in native units: 0 height, 1 left, 2 top, 3 width.
/// The control's pixel bounds follow it at the design resolution and the control's zoom.
class TQRPrintableSize : public TQRUnitBase {
  KIV_CLASS(TQRPrintableSize, TQRUnitBase)
 public:
  /// Owner: the control whose bounds the values give; not owned.
  explicit TQRPrintableSize(TQRPrintable* owner);
  /// Applies the values and the zoom to the control's pixel bounds.
  virtual void SetParentSizes();
  /// Takes the values whose pixels changed from the control's pixel bounds (after a design-time
  /// move); the others keep their exact native lengths.
  void ReadFromControl();
  const TCustomQuickRep* ReportForUnits() const override;
  bool IsHorizontal(int index) const override { return index == 1 || index == 3; }
  TPersistent* GetOwner() const override;
  TQRPrintable* Printable() const { return owner_; }

 protected:
  void ValuesChanged() override { SetParentSizes(); }

 private:
  TQRPrintable* owner_;
};

class TQRPrintable : public TCustomControl {
  KIV_CLASS(TQRPrintable, TCustomControl)
 public:
  explicit TQRPrintable(TComponent* AOwner);
  ~TQRPrintable() override;

  TQRFrame* GetFrame() const { return frame_.get(); }
  TQRPrintableSize* GetSize() const { return size_.get(); }
  /// Replaces the size object; the new one keeps the old values and unit.
  void ReplaceSize(std::unique_ptr<TQRPrintableSize> size);

  /// The report the control belongs to (its nearest report ancestor unless set).
  TCustomQuickRep* GetParentReport() const;
  void SetParentReport(TCustomQuickRep* report) { parent_report_ = report; }
  /// The report's printer; nullptr outside a run.
  TQRPrinter* QRPrinter() const;

  int GetZoom() const { return zoom_; }
  void SetZoom(int zoom);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool v);
  TAlignment GetAlignment() const { return alignment_; }
  virtual void SetAlignment(TAlignment a);

  /// True once the control printed all its output for the current record; the engine prints
  /// the band again on the next page while any control leaves it false.
  bool PrintFinished() const { return print_finished_; }
  /// True while the control's report runs.
  bool IsPrinting() const { return is_printing_; }

  /// Before a run. The default marks the control as printing and finished.
  virtual void Prepare();
  /// Prints the control with its coordinate origin at (OfsX, OfsY), native units on the page.
  virtual void Print(int OfsX, int OfsY);
  /// After a run, also a failed one.
  virtual void UnPrepare();
  /// Operation 0: the master of a sub-detail the control registered with advanced a record.
  virtual void QRNotification(TObject* Sender, int Operation) {}
  /// Marks the corners of the control on the design surface.
  void PaintCorners();

  /// What the designer keeps with a control for exports and its own tools; printing here
  /// does not use them. Each is published by the classes that carry it.
  struct TKeptValues {
    int XLColumn = 0;
    int FontSize = 0;
    int ExportAs = 0;     // exptText
    int XLNumFormat = 0;  // nfGeneral
    int MaxBreakChars = 0;
    int VertAdjust = 0;
    Extended RoundFactor = 0;
  };
  TKeptValues Kept;

  /// Work counter for the engine's no-progress guard: a control that made output since the
  /// last call of the engine changes it. The default counts completed Print calls.
  virtual int64_t ProgressMark() const { return progress_; }

  /// True for controls whose output is text, which data exports give a column each even where
  /// a record leaves them empty.
  virtual bool ExportsText() const { return false; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  void SetParent(TWinControl* AParent) override;

 protected:
  void Paint() override;
  void SetPrintFinished(bool v) { print_finished_ = v; }
  void NoteProgress() { ++progress_; }
  /// The printer canvas helpers for descendants: the frame around a device rectangle.
  void PrintFrameAround(int left, int top, int right, int bottom);
  /// Tells the run's Warn "Name.property: message"; nothing outside a run.
  void RunWarning(const std::string& property, const std::string& message) const;
  /// The run's check of a data-aware control's binding, made once per run at its first
  /// record: warns when data_set has no field named field (listing those it has) or
  /// when field is empty. Call with the data set open.
  void CheckDataField(const TDataSet& data_set, const String& field,
                      const std::string& property = "DataField");

 private:
  friend class TQRPrintableSize;
  friend class TCustomQuickRep;
  std::unique_ptr<TQRFrame> frame_;
  std::unique_ptr<TQRPrintableSize> size_;
  TCustomQuickRep* parent_report_ = nullptr;
  int zoom_ = 100;
  bool transparent_ = false;
  TAlignment alignment_ = taLeftJustify;
  bool print_finished_ = true;
  bool is_printing_ = false;
  bool syncing_bounds_ = false;
  int64_t progress_ = 0;
  bool field_checked_ = false;
};

}  // namespace kiv
