#pragma once
// Type information of the base unit: the anchors with their published ToControl, ToParent and
// Edge, the size object and the printable base class; and the publishing of the base class's
// non-public properties by descendants.

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Printable.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TkzQRAnchor, TkzHorAnchor, TkzVertAnchor, TkzQRPrintableSize and TkzQRPrintable.
/// Needs the platform and report classes registered first.
void RegisterCoreClasses(TClassRegistry& registry);

const TEnumInfo& HorEdgeInfo();
const TEnumInfo& VertEdgeInfo();

/// Publishes, in the order given, properties that TkzQRPrintable declares non-public, for a
/// descendant T being registered: "AutoSize", "AutoStretch", "AnchorTop", "AnchorBottom",
/// "AnchorLeft", "AnchorRight", "AfterBreakTop", "AfterBreakBottom" (not stored: their native
/// values travel as defined entries), "ReprintAfterBreak", "PrintOnPartialMaster",
/// "SuppressPrintAfterBreak", "BeforePrint". Another name raises EComponentError.
template <class T>
void PublishPrintableProperties(TClassBuilder<T>& Builder,
                                std::initializer_list<const char*> Names) {
  using P = TkzQRPrintable;
  for (const char* name : Names) {
    const std::string_view n(name);
    if (n == "AutoSize") {
      Builder.Bool(name, &P::GetAutoSize, &P::SetAutoSize, false);
    } else if (n == "AutoStretch") {
      Builder.Bool(name, &P::GetAutoStretch, &P::SetAutoStretch, false);
    } else if (n == "AnchorTop") {
      Builder.template Object<TkzVertAnchor>(name, &P::GetAnchorTop);
    } else if (n == "AnchorBottom") {
      Builder.template Object<TkzVertAnchor>(name, &P::GetAnchorBottom);
    } else if (n == "AnchorLeft") {
      Builder.template Object<TkzHorAnchor>(name, &P::GetAnchorLeft);
    } else if (n == "AnchorRight") {
      Builder.template Object<TkzHorAnchor>(name, &P::GetAnchorRight);
    } else if (n == "AfterBreakTop") {
      Builder.Float(name, &P::GetAfterBreakTop, &P::SetAfterBreakTop).NotStored();
    } else if (n == "AfterBreakBottom") {
      Builder.Float(name, &P::GetAfterBreakBottom, &P::SetAfterBreakBottom).NotStored();
    } else if (n == "ReprintAfterBreak") {
      Builder.Bool(name, &P::GetReprintAfterBreak, &P::SetReprintAfterBreak, false);
    } else if (n == "PrintOnPartialMaster") {
      Builder.Bool(name, &P::GetPrintOnPartialMaster, &P::SetPrintOnPartialMaster, false);
    } else if (n == "SuppressPrintAfterBreak") {
      Builder.Bool(name, &P::GetSuppressPrintAfterBreak, &P::SetSuppressPrintAfterBreak, false);
    } else if (n == "BeforePrint") {
      Builder.template Event<void(TkzQRPrintable*, bool&)>(name, &P::FBeforePrint);
    } else {
      throw EComponentError("TkzQRPrintable has no property " + std::string(n) + " to publish");
    }
  }
}

}  // namespace kiv
