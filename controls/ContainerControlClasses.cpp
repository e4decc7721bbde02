/*
 * Registers the containers and micro-bands with the type registry. One publishing template serves
 * both kinds: a flag chooses the anchors shown, and the class itself decides whether OnNextItem is
 * published. The calls run in property order, so moving one changes the order in which the
 * properties are published.
 */
#include "controls/ContainerControlClasses.h"

#include "controls/Container.h"
#include "controls/CustomMicroBand.h"
#include "controls/DBMicroBand.h"
#include "controls/MicroBand.h"
#include "core/CoreClasses.h"
#include "core/DualDataLink.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

// The properties containers and micro-bands show, in the order the form file writes them.
struct TContainerControlPublisher {
  template <class T>
  static void Publish(TClassBuilder<T>& b, bool micro_band);
};

template <class T>
void TContainerControlPublisher::Publish(TClassBuilder<T>& b, bool micro_band) {
  // Color and Font are stored only while the control does not take them from its parent.
  b.Int("Color", &T::GetColor, &T::SetColor, clWindow, &ColorIdents())
      .Stored([](T& c) { return !c.GetParentColor(); })
      .template Object<TFont>("Font", &T::GetFont)
      .Stored([](T& c) { return !c.GetParentFont(); });
  // A micro-band stretches by itself, so its bottom edge floats and has no anchor to show.
  if (micro_band) {
    PublishPrintableProperties(b, {"AnchorTop"});
  } else {
    PublishPrintableProperties(b, {"AnchorTop", "AnchorBottom"});
  }
  PublishPrintableProperties(
      b, {"AfterBreakBottom", "AfterBreakTop", "AnchorLeft", "AnchorRight", "AutoSize",
          "ReprintAfterBreak", "PrintOnPartialMaster", "SuppressPrintAfterBreak"});
  b.Bool("Transparent", &T::GetTransparent, &T::SetTransparent, true);
  PublishPrintableProperties(b, {"BeforePrint"});
  b.Bool("ParentColor", &T::GetParentColor, &T::SetParentColor, true)
      .Bool("ParentFont", &T::GetParentFont, &T::SetParentFont, true);
  // Decided at compile time: the member pointer belongs to TKivQRCustomMicroBand, so this call
  // must not be instantiated for TKivQRContainer.
  if constexpr (std::is_base_of_v<TKivQRCustomMicroBand, T>) {
    b.template Event<void(TkzQRPrintable*, bool&)>("OnNextItem",
                                                   &TKivQRCustomMicroBand::FOnNextItem);
  }
}

void RegisterContainerControlClasses(TClassRegistry& Registry) {
  Registry.Register<TKivQRCustomContainer>().Group("KivQRPrintable");
  auto container = Registry.Register<TKivQRContainer>();
  TContainerControlPublisher::Publish(container, false);
  container.Group("KivQRPrintable");

  // Here the properties are published on the custom class, unlike the containers, so
  // TKivQRMicroBand is registered without publishing them again, and the data micro-band adds only
  // its data binding.
  auto micro = Registry.Register<TKivQRCustomMicroBand>();
  TContainerControlPublisher::Publish(micro, true);
  micro.Group("KivQRPrintable");
  Registry.Register<TKivQRMicroBand>().Group("KivQRPrintable");

  auto db = Registry.Register<TKivQRDBMicroBand>();
  PublishDataBinding(db);
  db.Group("KivQRPrintable");
}

}  // namespace kiv
