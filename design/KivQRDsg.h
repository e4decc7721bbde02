#pragma once
// The design-time library of the printable controls: their palette page and the property
// editors that make them convenient to set up in a form designer.

#include <array>
#include <string>

#include "core/Anchors.h"
#include "engine/designer/DesignRegistry.h"
#include "engine/designer/StandardEditors.h"
#include "engine/report/QRUnits.h"

namespace kiv {

class TDataSet;

/// The unit names and the decimals sizes show with, indexed by TQRUnit.
extern const std::array<const char*, 5> UnitNames;
extern const std::array<int, 5> UnitDecs;

/// The palette page the controls are registered on.
inline constexpr const char* kKivQRPaletteName = "KivQRPrintable";

/// Registers the controls on the palette and installs the property editors, in their order.
void Register(TDesignRegistry& Registry);

/// A sorted drop-down of the field names of the data set GetDataSet gives; any text is still
/// accepted.
class TKivBaseFieldNameProperty : public TStringProperty {
 public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
  /// The data set whose fields are offered; nullptr: none.
  virtual TDataSet* GetDataSet() = 0;
};

/// The data set of the link the control answers CM_GETDATALINK with.
class TKivQRDataLinkFieldNameProperty : public TKivBaseFieldNameProperty {
 public:
  using TKivBaseFieldNameProperty::TKivBaseFieldNameProperty;
  TDataSet* GetDataSet() override;
};

/// Shows no data set for a control bound through a data source.
class TKivQRTBDataSetProperty : public TComponentProperty {
 public:
  using TComponentProperty::TComponentProperty;
  String GetValue() override;
};

/// An anchor's target: only the siblings of the anchor's control.
class TKivQRAnchorToControlProperty : public TComponentProperty {
 public:
  using TComponentProperty::TComponentProperty;
  void GetValues(const TGetStrProc& Proc) override;
  void EnumProc(const String& Name);

 private:
  TGetStrProc FStrProc;
};

/// A length shown with its unit ("12.5mm") and typed back with or without it.
class TKivQRUnitsSize : public TFloatProperty {
 public:
  using TFloatProperty::TFloatProperty;
  String GetValue() override;
  /// Removes the first occurrence of the unit's name (any case), then parses the rest; a
  /// value in another unit raises EConvertError and changes nothing.
  void SetValue(const String& Value) override;
  virtual TQRUnit GetUnit() = 0;
  int GetUnitDec();
  std::string GetUnitName();
};

/// In the unit of the control's size.
class TKivQRPrintableUnitsSize : public TKivQRUnitsSize {
 public:
  using TKivQRUnitsSize::TKivQRUnitsSize;
  TQRUnit GetUnit() override;
};

/// In the unit of the size object itself.
class TKivQRSizeUnitsSize : public TKivQRUnitsSize {
 public:
  using TKivQRUnitsSize::TKivQRUnitsSize;
  TQRUnit GetUnit() override;
};

/// An expression's master: the form's reports, sub-detail bands and micro-bands.
class TKivQRMasterProperty : public TComponentProperty {
 public:
  using TComponentProperty::TComponentProperty;
  void GetValues(const TGetStrProc& Proc) override;
  void EnumProc(const String& Name);

 private:
  TGetStrProc FStrProc;
};

/// An expression, with a dialog button that opens the designer's expression builder.
class TKivQRExpressionProperty : public TStringProperty {
 public:
  using TStringProperty::TStringProperty;
  /// Does nothing for a control that is not on a report.
  void Edit() override;
  TPropertyAttributes GetAttributes() override;
};

/// An anchor summarised as "Right of Logo", "Top of Parent" or "Not anchored", with its parts
/// as sub-properties.
class TKivQRBaseAnchorProperty : public TClassProperty {
 public:
  using TClassProperty::TClassProperty;
  String GetValue() override;
  virtual String EdgeName(TkzQRAnchor* Anchor) = 0;
};

class TKivQRHorAnchorProperty : public TKivQRBaseAnchorProperty {
 public:
  using TKivQRBaseAnchorProperty::TKivQRBaseAnchorProperty;
  String EdgeName(TkzQRAnchor* Anchor) override;
};

class TKivQRVertAnchorProperty : public TKivQRBaseAnchorProperty {
 public:
  using TKivQRBaseAnchorProperty::TKivQRBaseAnchorProperty;
  String EdgeName(TkzQRAnchor* Anchor) override;
};

}  // namespace kiv
