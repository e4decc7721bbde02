/*
 * Converts report lengths between native units and the unit a report shows, and keeps lists of
 * such lengths. Only native values are stored: GetValue and SetValue convert during the call, with
 * the unit, zoom and font size of that moment, so a change of unit rewrites nothing. SetNative,
 * Assign and loading from a form file report changes through ValuesChanged.
 */
#include "engine/report/QRUnits.h"

#include <cmath>

#include "engine/components/Filer.h"
#include "engine/format/FloatFormat.h"
#include "engine/report/QuickRep.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRUnitBase, TPersistent)

int DesignPixelsPerInch() {
  return 96;
}

// At zoom 100 this is 96 / 254, about 0.378 pixels; at zoom 50 it is half that.
Extended DesignPixelsPerNative(int zoom) {
  return static_cast<Extended>(DesignPixelsPerInch()) / kNativePerInch * zoom / 100;
}

namespace {
Extended ReportZoom(const TCustomQuickRep* r) {
  return r != nullptr ? r->GetZoom() : 100;
}
Extended ReportFontSize(const TCustomQuickRep* r) {
  if (r == nullptr) return 10;
  return std::abs(r->GetFont()->GetSize());
}
// Native units per character: the character cell of a font of size S, as 80 / S / 2.54
// (horizontal) and 145.3 / S / 2.54 (vertical) characters per centimetre.
Extended CharFactor(Extended size, bool horizontal) {
  return (horizontal ? 80.0L : 145.3L) / size / 2.54L;
}
}  // namespace

Extended QRNativeToUnits(Extended v, TQRUnit unit, bool horizontal, const TCustomQuickRep* report) {
  switch (unit) {
    case MM:
      return v / 10;
    case Inches:
      return v / 254;
    case Pixels:
      // 254 native units are 96 pixels at zoom 100 and 48 at zoom 50.
      return v / (254.0L / DesignPixelsPerInch()) * ReportZoom(report) / 100;
    case Characters:
      return v / CharFactor(ReportFontSize(report), horizontal) / 10;
    default:
      return v;
  }
}

// Each case undoes its counterpart in QRNativeToUnits; change them in pairs, or a value read and
// set again would drift.
Extended QRUnitsToNative(Extended v, TQRUnit unit, bool horizontal, const TCustomQuickRep* report) {
  switch (unit) {
    case MM:
      return v * 10;
    case Inches:
      return v * 254;
    case Pixels:
      return v * (254.0L / DesignPixelsPerInch()) / ReportZoom(report) * 100;
    case Characters:
      return v * CharFactor(ReportFontSize(report), horizontal) * 10;
    default:
      return v;
  }
}

Extended TQRUnitBase::GetValue(int index) const {
  if (index < 0 || index >= ValueCount()) return 0;
  return QRNativeToUnits(native_[index], units_, IsHorizontal(index), ReportForUnits());
}

void TQRUnitBase::SetValue(int index, Extended value) {
  if (index < 0 || index >= ValueCount()) return;
  SetNative(index, QRUnitsToNative(value, units_, IsHorizontal(index), ReportForUnits()));
}

Extended TQRUnitBase::GetNative(int index) const {
  if (index < 0 || index >= ValueCount()) return 0;
  return native_[index];
}

void TQRUnitBase::SetNative(int index, Extended value) {
  if (index < 0 || index >= ValueCount()) return;
  // An equal value ends here, so an owner that writes the same value back from ValuesChanged does
  // not recurse.
  if (native_[index] == value) return;
  native_[index] = value;
  ValuesChanged();
}

void TQRUnitBase::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TQRUnitBase*>(Source)) {
    // The unit is not copied: the target goes on showing its own.
    native_ = s->native_;
    native_.resize(s->native_.size());
    ValuesChanged();
    return;
  }
  TPersistent::Assign(Source);
}

void TQRUnitBase::DefineProperties(TFiler& Filer) {
  bool has_data = true;
  // With an ancestor to compare against, the list is written only where it differs.
  if (auto* a = dynamic_cast<const TQRUnitBase*>(Filer.Ancestor()))
    has_data = a->native_ != native_;
  Filer.DefineProperty(
      "Values",
      [this](TReader& r) {
        r.ReadListBegin();
        size_t i = 0;
        while (!r.EndOfList()) {
          Extended v = r.ReadFloat();
          // The negated comparison also catches NaN, which a plain "greater than" would let
          // through.
          if (!(std::fabs(v) <= MaxValue()))
            throw EConvertError("item " + std::to_string(i) + " (" + ToUtf8(FloatToStr(v)) +
                                ") is out of range" +
                                (std::isfinite(MaxValue()) ? " (-2147483647 to 2147483647)" : ""));
          // Surplus items are checked but not stored; after a short list the remaining values stay
          // as they were.
          if (i < native_.size()) native_[i] = v;
          ++i;
        }
        r.ReadListEnd();
        try {
          ValuesChanged();
        } catch (const EInvalidOp&) {
          throw EConvertError("out of range: the bounds they give are beyond 2147483647 pixels");
        }
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (Extended v : native_)
          w.WriteFloat(v);
        w.WriteListEnd();
      },
      has_data);
}

}  // namespace kiv
