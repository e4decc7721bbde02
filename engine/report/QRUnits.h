#pragma once
// Report lengths: stored in native units (tenths of a millimetre, 254 to the inch) and shown in
// the report's unit.

#include <limits>
#include <vector>

#include "engine/base/Rounding.h"
#include "engine/components/Persistent.h"

namespace kiv {

class TCustomQuickRep;
class TControl;

enum TQRUnit : uint8_t { MM = 0, Inches = 1, Pixels = 2, Characters = 3, Native = 4 };

constexpr Extended kNativePerInch = 254;
/// The largest magnitude a page value may have, native units: positions end as whole device
/// pixels, and a value beyond them breaks every computation it enters.
constexpr Extended kMaxNativeValue = 2147483647;

/// The screen resolution that design bounds are measured in (pixels per inch).
int DesignPixelsPerInch();
/// Design pixels per native unit at a zoom percentage.
Extended DesignPixelsPerNative(int zoom);

/// Converts between native units and a unit for a report (nullptr: zoom 100, font size 10).
/// Pixels follow the report's zoom; characters its font size.
Extended QRNativeToUnits(Extended value, TQRUnit unit, bool horizontal,
                         const TCustomQuickRep* report);
Extended QRUnitsToNative(Extended value, TQRUnit unit, bool horizontal,
                         const TCustomQuickRep* report);

/// A set of lengths kept in native units and read and written in the current unit.
/// Written to form files as "Values", a list of native floats.
class TQRUnitBase : public TPersistent {
  KIV_CLASS(TQRUnitBase, TPersistent)
 public:
  explicit TQRUnitBase(int count) : native_(static_cast<size_t>(count), 0) {}

  TQRUnit GetUnits() const { return units_; }
  virtual void SetUnits(TQRUnit units) { units_ = units; }
  /// The value at index in the current unit; 0 outside the range.
  virtual Extended GetValue(int index) const;
  void SetValue(int index, Extended value);
  Extended GetNative(int index) const;
  void SetNative(int index, Extended value);
  int ValueCount() const { return static_cast<int>(native_.size()); }
  /// Dots per inch of the design surface.
  int GetResolution() const { return DesignPixelsPerInch(); }
  /// The report whose zoom and font the conversions use; may be nullptr.
  virtual const TCustomQuickRep* ReportForUnits() const { return nullptr; }
  /// Whether index counts horizontally (width, left) for character units.
  virtual bool IsHorizontal(int index) const { return false; }

  void DefineProperties(TFiler& Filer) override;
  void Assign(const TPersistent* Source) override;

  /// Takes another size object's native values without telling the owner.
  void CopyNatives(const TQRUnitBase& other) { native_ = other.native_; }

 protected:
  /// The largest magnitude a form file may give a value; infinities and NaN never load.
  virtual Extended MaxValue() const { return std::numeric_limits<Extended>::max(); }
  /// Called after a value changed through SetValue/SetNative or a form file.
  virtual void ValuesChanged() {}
  std::vector<Extended> native_;

 private:
  TQRUnit units_ = MM;
};

}  // namespace kiv
