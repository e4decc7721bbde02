/*
 * Describes the rich text controls to the type registry. The shared properties are published once,
 * on TKivQRCustomRichText, and the two controls registered after it add just their own entries.
 * Registration order matters twice: the base precedes its descendants, and the sequence of calls
 * sets the sequence of the properties.
 */
#include "controls/RichTextControlClasses.h"

#include "controls/DBRichText.h"
#include "controls/RichText.h"
#include "core/CoreClasses.h"
#include "core/DualDataLink.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

// The properties every rich text control shows, in the order the form file writes them.
struct TRichTextControlPublisher {
  template <class T>
  static void Publish(TClassBuilder<T>& b);
};

template <class T>
void TRichTextControlPublisher::Publish(TClassBuilder<T>& b) {
  using C = TKivQRCustomRichText;
  // Each Stored condition belongs to the property before it: a colour or font taken from the
  // parent is left out of the form file, so the control goes on following its parent after
  // loading.
  b.Enum("Alignment", &T::GetAlignment, &T::SetAlignment, AlignmentInfo(), taLeftJustify)
      .Int("Color", &T::GetColor, &T::SetColor, clWindow, &ColorIdents())
      .Stored([](T& c) { return !c.GetParentColor(); })
      .template Object<TFont>("Font", &T::GetFont)
      .Stored([](T& c) { return !c.GetParentFont(); });
  PublishPrintableProperties(
      b,
      {"AutoStretch", "AnchorTop", "AnchorBottom", "AnchorLeft", "AnchorRight", "AfterBreakBottom",
       "AfterBreakTop", "ReprintAfterBreak", "PrintOnPartialMaster", "SuppressPrintAfterBreak"});
  // Published apart from the list above because these two, like OnPrint, are not in the set that
  // PublishPrintableProperties is asked for by name.
  b.Bool("ParentColor", &T::GetParentColor, &T::SetParentColor, true)
      .Bool("ParentFont", &T::GetParentFont, &T::SetParentFont, true)
      // OnPrint is the BeforePrint event under the name these controls give it.
      .template Event<void(TkzQRPrintable*, bool&)>("OnPrint", &C::FBeforePrint);
}

void RegisterRichTextControlClasses(TClassRegistry& Registry) {
  Registry.Register<TKivRichEdit>();

  // Publish takes the builder by reference, so it is held in a variable instead of being chained.
  auto custom = Registry.Register<TKivQRCustomRichText>();
  TRichTextControlPublisher::Publish(custom);
  custom.Group("KivQRPrintable");

  using X = TKivQRRichText;
  // ParentRichEdit is a reference to a separate control, while Lines is an object the control
  // itself holds and has a getter only.
  Registry.Register<TKivQRRichText>()
      .Component<TWinControl>("ParentRichEdit", &X::GetParentRichEdit, &X::SetParentRichEdit)
      .Object<TStrings>("Lines", &X::GetLines)
      .Group("KivQRPrintable");

  using D = TKivQRDBRichText;
  auto db = Registry.Register<TKivQRDBRichText>();
  PublishDataBinding(db);
  db.Str("DataField", &D::GetDataField, &D::SetDataField).Group("KivQRPrintable");
}

}  // namespace kiv
