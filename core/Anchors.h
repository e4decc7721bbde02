#pragma once
// Edge anchors: one edge of a control tied to an edge of a sibling control or of the parent,
// so that at print time the edge keeps its design distance from where that target edge prints.

#include <utility>

#include "core/KZQRTypes.h"
#include "engine/base/Events.h"
#include "engine/components/Persistent.h"

namespace kiv {

class TkzQRPrintable;

/// An anchor is owned by its control (FOwner) and refers to its target without owning it; the
/// control clears the target when the target is destroyed or leaves the parent. At most one of
/// ToControl and ToParent is set.
class TkzQRAnchor : public TPersistent {
  KIV_CLASS(TkzQRAnchor, TPersistent)
 public:
  /// Owner: the control whose edge this anchor holds (may be nullptr for a free anchor).
  explicit TkzQRAnchor(TkzQRPrintable* Owner);

  /// Copies ToControl and then ToParent from another anchor through the setters; any other
  /// source raises the platform's assignment error.
  void Assign(const TPersistent* Source) override;

  TPersistent* GetOwner() const override;

  /// True when ToControl is set, or ToParent is set and the owner's parent can be followed
  /// (CompatiblePrintParent).
  bool GetAnchored() const;
  bool Anchored() const { return GetAnchored(); }
  /// Raises Exception "Not anchored" when not Anchored; true otherwise.
  bool CheckAnchored() const;

  TkzQRPrintable* GetToControl() const { return FToControl; }
  /// A target must share the owner's parent ("Master control must be on the same level"),
  /// except while the owner loads, when a target on another parent is dropped. Clears
  /// ToParent. A change the owner's callback refuses is undone and the exception passes.
  void SetToControl(TkzQRPrintable* Value);
  /// The name of a target dropped while loading because it was on another parent; empty once
  /// the anchor gets a target again.
  const std::string& GetDroppedTarget() const { return FDroppedTarget; }
  bool GetToParent() const { return FToParent; }
  /// True clears ToControl. A change the owner's callback refuses is undone.
  void SetToParent(bool Value);

  /// The callback called after every change of the target, with this anchor as sender.
  const TNotifyEvent& GetOnTargetChanged() const { return OnTargetChanged; }
  void SetOnTargetChanged(TNotifyEvent Handler) { OnTargetChanged = std::move(Handler); }
  /// The control whose edge this anchor holds.
  TkzQRPrintable* GetOwnerControl() const { return FOwner; }

  virtual void DoTargetChanged();
  virtual void SaveProperties();
  virtual void RestoreProperties();
  /// The target edge's print-time position, in the owner's coordinates (native units during
  /// a run). Raises "Not anchored" when not Anchored.
  virtual Extended TargetPrintPos() const = 0;
  /// The target edge's design position, in the owner's coordinates and the size unit.
  virtual Extended TargetDesignPos() const = 0;

 protected:
  bool FToParent = false;
  TkzQRPrintable* FToControl = nullptr;
  TNotifyEvent OnTargetChanged;
  TkzQRPrintable* FOwner = nullptr;
  // The backup that SaveProperties takes and RestoreProperties puts back.
  bool FSavedToParent = false;
  TkzQRPrintable* FSavedToControl = nullptr;
  std::string FDroppedTarget;
};

class TkzHorAnchor : public TkzQRAnchor {
  KIV_CLASS(TkzHorAnchor, TkzQRAnchor)
 public:
  explicit TkzHorAnchor(TkzQRPrintable* Owner);
  /// The inherited copy, then Edge when Source is a horizontal anchor too.
  void Assign(const TPersistent* Source) override;
  Extended TargetPrintPos() const override;
  Extended TargetDesignPos() const override;

  /// Which edge of the target the anchored edge follows. Changing it notifies nobody.
  TkzHorEdge GetEdge() const { return FEdge; }
  void SetEdge(TkzHorEdge Value) { FEdge = Value; }

 protected:
  TkzHorEdge FEdge = edLeft;
};

class TkzVertAnchor : public TkzQRAnchor {
  KIV_CLASS(TkzVertAnchor, TkzQRAnchor)
 public:
  explicit TkzVertAnchor(TkzQRPrintable* Owner);
  /// The inherited copy, then Edge when Source is a vertical anchor too.
  void Assign(const TPersistent* Source) override;
  Extended TargetPrintPos() const override;
  Extended TargetDesignPos() const override;

  TkzVertEdge GetEdge() const { return FEdge; }
  void SetEdge(TkzVertEdge Value) { FEdge = Value; }

 protected:
  TkzVertEdge FEdge = edTop;
};

}  // namespace kiv
