#pragma once
// The base class of every printable control of the family: a print state kept across Print
// calls and pages, four edge anchors, auto-size and auto-stretch, growth negotiated with the
// parent chain, continuation after a page break, frame drawing, design-time painting, zoom, and
// the ordering of siblings by their relations.
//
// Lengths: during a report run every size object answers in native units (tenths of a
// millimetre), so the print geometry is native; outside a run the design geometry is in the
// size object's unit. Device coordinates are pixels of the report printer.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/Anchors.h"
#include "core/KZQRTypes.h"
#include "core/PrintPositions.h"
#include "engine/components/List.h"
#include "engine/report/QRPrintable.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

class TFiler;
class TReader;
class TWriter;
class TkzQRPrintableSize;
class TkzQRRelationMatrix;
struct DRAWTEXTPARAMS;

class TkzQRPrintable : public TQRPrintable {
  KIV_CLASS(TkzQRPrintable, TQRPrintable)
 public:
  /// Creates the print positions and the four anchors (owned), replaces the size object by a
  /// TkzQRPrintableSize and sets the design bounds to 70 x 17 pixels.
  explicit TkzQRPrintable(TComponent* AOwner);
  /// Frees the print positions, then the right, left, bottom and top anchors.
  ~TkzQRPrintable() override;

  // ---- Overrides of inherited operations, in slot order -------------------------------------

  /// The inherited entries, then "AfterBreakBottomNative" and "AfterBreakTopNative" (native
  /// floats), each written without an ancestor or when it differs from the ancestor's.
  void DefineProperties(TFiler& Filer) override;
  void Loaded() override;
  /// The inherited notices; a removed component is cleared from every anchor.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// Re-parents; a real move tells the old siblings (KZM_LEAVECONTAINER), clears this
  /// control's anchor targets (unless it is being destroyed) and checks a printable new
  /// parent's relations; the children get this control's report.
  void SetParent(TWinControl* AParent) override;

 protected:
  /// Designer painting: background in Color, the paint text, the corner marks.
  void Paint() override;

 public:
  /// Before a run: the inherited preparation, state psNotPrinted (no notice), the printable
  /// children prepared, then the sibling group sorted once (ProcessNeedOfSorting).
  void Prepare() override;
  /// Runs the print-state machine with the control's origin at (OfsX, OfsY), native units on
  /// the page.
  void Print(int OfsX, int OfsY) override;
  void QRNotification(TObject* Sender, int Operation) override;
  /// After a run: the printable children, then the inherited one.
  void UnPrepare() override;
  /// Changes when the control printed something new (PrintedMark); a control that holds
  /// printables prints through them, so it changes with theirs.
  int64_t ProgressMark() const override;

  // ---- Message handlers ---------------------------------------------------------------------

  /// CM_CONTROLCHANGE: an inserted printable child (outside a run) gets this control's report,
  /// unit and zoom.
  void CMControlChange(TMessage& Message);
  /// KZM_LEAVECONTAINER: clears the anchors that point at the leaving control (WParam).
  void KZMLeaveContainer(TMessage& Message);

  // ---- State, positions and anchors (queries) -----------------------------------------------

  TkzQRPrintState GetPrintState() const { return FPrintState; }
  TkzQRPrintState GetPrevPrintState() const { return FPrevPrintState; }
  bool GetContinuedPrint() const { return FContinuedPrint; }
  bool GetMasterCompleted() const { return FMasterCompleted; }
  /// The geometry of the current portion; owned by the control.
  const TKZQRPrintPositionsInfo& PositionsInfo() const { return *FPositionsInfo; }
  /// The owned anchors; never nullptr, never replaced.
  TkzVertAnchor* GetAnchorTop() const { return FAnchorTop.get(); }
  TkzVertAnchor* GetAnchorBottom() const { return FAnchorBottom.get(); }
  TkzHorAnchor* GetAnchorLeft() const { return FAnchorLeft.get(); }
  TkzHorAnchor* GetAnchorRight() const { return FAnchorRight.get(); }
  /// The size object (always a TkzQRPrintableSize).
  TkzQRPrintableSize* GetKzSize() const;

  bool VerticalMasterDefined() const;
  /// The raw ToParent flags of the vertical anchors.
  bool VerticalMasterIsParent() const;
  /// AnchorTop's control, else AnchorBottom's; may be nullptr.
  TkzQRPrintable* VerticalMasterControl() const;
  /// Clears every anchor whose ToControl is Control (top, bottom, left, right).
  void ClearAnchorsToControl(const TComponent* Control);
  /// Raises "Floating edge can't be at anchor" for the first anchored edge (left, right, top,
  /// bottom) that the control moves by itself while it sizes to its content.
  void CheckFloatEdgesNotAnchored();

  // ---- Rectangles (relative to the origin unless Abs) ---------------------------------------

  // The overridable rectangle queries are declared with the other overridable operations.
  TkzFloatRect PrintRectRel() const;
  TkzFloatRect PrintRectAbs() const;
  TkzFloatRect PrintFrameWidthes() const;
  /// Completes one axis: with both anchored the edges stay (and AutoSize raises "Too many
  /// constraints for control sizes."), with only the second First := Second - Size, else
  /// Second := First + Size.
  static void DefineEdgePositions(bool AutoSize, Extended Size, bool FirstAnchored, Extended& First,
                                  bool SecondAnchored, Extended& Second);

  // ---- Growth (queries) ---------------------------------------------------------------------

  /// Growth of the parent below this control that the control does not use.
  Extended UnhittedExpansion();
  /// UnhittedExpansion summed up the printable parents to the band.
  Extended UnhittedBandExpansion();
  Extended PrintExpanded() const;
  Extended PrintExpandedHor(TkzHorEdge Edge) const;
  /// Any printable child (recursively) auto-stretches.
  bool ChildAutoStretch();
  /// The relation check on this control, then on each printable ancestor in turn.
  void CheckChildAffectParentSize();

  // ---- Relations of the sibling group -------------------------------------------------------

  /// True without a parent; otherwise whether this is the parent's last printable child.
  bool IsLastChildOrderKZ() const;
  /// The child position of the parent's first printable child (0 without a parent).
  int GetFirstChildOrderKZ() const;
  /// Reorders the parent's printable children into dependency order from the position of the
  /// first one; raises "Loop detected" (nothing moved) on a relation cycle.
  void SortByRelations();
  /// SortByRelations when this is the last printable child of a parent.
  void ProcessNeedOfSorting();
  /// The floating-edge check, then the cycle check of the sibling group: "Control <Name>:
  /// Cyclic relations detected". Nothing without a parent.
  void CheckRelationsDependencies();
  /// The anchors' OnTargetChanged: pairs the vertical anchors and checks the relations.
  /// Sender must be a TkzQRAnchor (EInvalidCast otherwise).
  void AnchorTargetChanged(TObject* Sender);

  // ---- The state machine's own operations ---------------------------------------------------
  // Public, so that a control that prints its children (a container, a micro-band) can drive
  // their states.

  /// Records the previous state, sets State and runs PrintStateChanged, also for the same state.
  void SetPrintState(TkzQRPrintState State);
  bool MustBeDeferred();
  bool FindNonPrintFinished();
  void NotifyReprintRequired();
  bool FindNonComplited();
  void NotifySetInitialState();
  void SetInitialState();
  /// Tells the control that the current pass of its parent's print loop skipped it, so that a
  /// mark left by a group reset earlier in the pass cannot swallow the parent's next call.
  void SkippedInPass() { reset_in_pass_ = false; }

  // ---- Zoom and drawing helpers -------------------------------------------------------------

  /// Gives every printable child whose Zoom differs this control's Zoom; true when any changed.
  bool UpdateChildZoom();
  /// DRAWTEXTPARAMS for the design-time text: size 20, tab length 1, no margins.
  static void InitDrawPar(DRAWTEXTPARAMS& Params);

 protected:
  // ---- New virtual operations, in slot order ------------------------------------------------

  virtual String GetPaintText();
  virtual void PaintText(const String& Text);
  virtual uint32_t GetDrawTextFlags();
  virtual bool GetContinuedParentPrinting();
  virtual bool IsAutoFloatHorEdge(TkzHorEdge Edge);
  virtual bool IsAutoFloatVertEdge(TkzVertEdge Edge);

  // ---- Further overridable operations, in declaration order ---------------------------------

  /// Prints the data inside the data rectangle on the report printer's canvas. On entry
  /// Finished is true for a fresh portion, false for a continued one; leave it false when the
  /// rest must follow on the next page. May call Expand and ExpandHor.
  virtual void PrintData(bool& Finished);
  /// The control's own share of ProgressMark. The default counts the output steps that do not
  /// print again what an earlier page printed (ReprintAfterBreak); a control that can tell what
  /// it put on the page counts that instead, so that a continuation that places nothing is seen.
  virtual int64_t PrintedMark() const;
  /// True during an output step that prints again in full what an earlier page printed.
  bool IsReprintPortion() const;
  /// Prints the enabled printable children (skipping finished ones in a continued portion).
  virtual void PrintChilds(bool& AllFinished);
  virtual void CalcDataRect();
  virtual void CalcDataRectHor();
  virtual void CalcDataRectVert();
  virtual void UpdateAutosizedRect();
  virtual bool CanExpand(Extended Amount);
  /// Grows by Amount (native units) when the whole parent chain agrees; false changes nothing.
  virtual bool Expand(Extended Amount);
  virtual Extended ParentExpansionExhausted();
  virtual bool ExpandHor(TkzHorEdge Edge, Extended Amount);
  virtual bool CanExpandHor(TkzHorEdge Edge, Extended Amount);
  virtual Extended ParentExpandedHor(TkzHorEdge Edge);
  virtual void ProcessExpandedHor(TkzHorEdge Edge, Extended Amount);
  virtual void ParentExpandHor(TkzHorEdge Edge, Extended Amount);
  virtual Extended GetContinuedPrintHeight();

 public:
  /// The parent's print rectangle in this control's coordinates (zero for a parent that is
  /// neither a band, a printable nor a report).
  virtual TkzFloatRect GetParentPrintRect();
  virtual TkzFloatRect GetParentDesignRect();
  /// The parent's rectangle on the page.
  virtual TkzFloatRect GetParentAbsPrintRect();
  virtual TkzFloatRect GetPrintRect();
  virtual TkzFloatRect GetAbsPrintRect();
  /// (Size.Left, Size.Top, Size.Left + Size.Width, Size.Top + Size.Height), size unit.
  virtual TkzFloatRect GetDesignRect();

 protected:
  virtual bool ParentCanExpand(Extended Amount);
  virtual void ParentExpand(Extended Amount);
  virtual Extended ParentExpanded();
  virtual void ProcessExpanded(Extended Amount);
  virtual void ReprintRequired();
  virtual void DetermineData(bool& IsPrint);
  virtual void DetermineDefaultData();
  virtual void UserUpdatedData();
  virtual bool DataRectNotEmpty();
  virtual bool ControlRectNotEmpty();
  virtual void CalcFrameWidthes();
  virtual void InitPrimaryPrint();
  virtual void InitFullPrint();
  virtual void InitContinuedPrint();
  virtual void InitPrintPortion();
  virtual void PrintStateChanged();
  virtual void DrawFrame();
  virtual Extended GetAutoWidth();
  virtual bool ActualAutoStretch();
  virtual void AdjustContinuedParentHeight();
  virtual void ProvideAfterBreakBottom();
  virtual void DoBeforePrint(bool& IsPrint);
  virtual void ZoomChanged();
  /// Appends the anchors' targets (left, right, top, bottom): ToControl, else the parent when
  /// ToParent is set. May repeat a master.
  virtual void GetMasterList(TList<TWinControl>& List);
  virtual bool IsAffectParentSize();

  // ---- Properties; descendants publish the ones that suit them -----------------------------

  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool GetAutoStretch();
  void SetAutoStretch(bool Value);
  void SetAnchorTop(const TkzVertAnchor* Value);
  void SetAnchorBottom(const TkzVertAnchor* Value);
  void SetAnchorLeft(const TkzHorAnchor* Value);
  void SetAnchorRight(const TkzHorAnchor* Value);
  /// The margins in the size object's unit (stored in native units).
  Extended GetAfterBreakTop();
  void SetAfterBreakTop(Extended Value);
  Extended GetAfterBreakBottom();
  void SetAfterBreakBottom(Extended Value);
  bool GetReprintAfterBreak() const { return FReprintAfterBreak; }
  void SetReprintAfterBreak(bool Value);
  bool GetPrintOnPartialMaster() const { return FPrintOnPartialMaster; }
  void SetPrintOnPartialMaster(bool Value) { FPrintOnPartialMaster = Value; }
  bool GetSuppressPrintAfterBreak() const { return FSuppressPrintAfterBreak; }
  void SetSuppressPrintAfterBreak(bool Value) { FSuppressPrintAfterBreak = Value; }
  const TkzQRBeforePrintEvent& GetBeforePrint() const { return FBeforePrint; }
  void SetBeforePrint(TkzQRBeforePrintEvent Value) { FBeforePrint = std::move(Value); }

  void ReadAfterBreakTop(TReader& Reader);
  void ReadAfterBreakBottom(TReader& Reader);
  void WriteAfterBreakTop(TWriter& Writer);
  void WriteAfterBreakBottom(TWriter& Writer);

  // ---- Fields, in declaration order ---------------------------------------------------------

  bool FMasterCompleted = false;
  bool FContinuedPrint = false;
  TkzQRPrintState FPrintState = psNotPrinted;
  bool FAutoStretch = false;
  bool FAutoSize = false;
  bool FPrintOnPartialMaster = false;
  bool FSuppressPrintAfterBreak = false;
  bool FReprintAfterBreak = false;
  /// Native units.
  Extended FAfterBreakBottom = 0;
  Extended FAfterBreakTop = 0;
  std::unique_ptr<TkzHorAnchor> FAnchorRight;
  std::unique_ptr<TkzHorAnchor> FAnchorLeft;
  std::unique_ptr<TKZQRPrintPositionsInfo> FPositionsInfo;
  std::unique_ptr<TkzVertAnchor> FAnchorBottom;
  std::unique_ptr<TkzVertAnchor> FAnchorTop;
  TkzQRPrintState FPrevPrintState = psNotPrinted;
  int32_t FPrintOfsX = 0;
  int32_t FPrintOfsY = 0;
  TkzQRBeforePrintEvent FBeforePrint;
  /// Set by a micro-band whose next data portion did not fit; consumed by psBandNotFinished.
  bool FBandNotFinished = false;

 private:
  friend class TkzQRPrintableSize;
  friend class TkzQRRelationMatrix;
  template <class T>
  friend void PublishPrintableProperties(TClassBuilder<T>& Builder,
                                         std::initializer_list<const char*> Names);

  Extended Need(Extended Amount);
  Extended NeedH(TkzHorEdge Edge, Extended Amount);
  /// The height a continued parent control had before this portion's growth; 0 otherwise.
  Extended ContinuedParentStartHeight();
  int64_t output_steps_ = 0;
  // Set on the siblings after the control whose completion returned the group to
  // psNotPrinted: they completed this record on an earlier page, and the Print call that the
  // same pass of the parent still makes on them must not start the next record.
  bool reset_in_pass_ = false;
};

}  // namespace kiv
