/*
 * Describes the text controls to the type registry, together with the data link that the bound
 * ones use. The shared properties are published once, on TKivQRCustomText; the static and the
 * data-bound control then add their own entries and, where their defaults differ, publish a
 * property again. Registration runs from the link through the base to the two descendants.
 */
#include "controls/TextControlClasses.h"

#include "controls/CustomText.h"
#include "controls/DBText.h"
#include "controls/Text.h"
#include "core/CoreClasses.h"
#include "core/DualDataLink.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

// The properties every text control shows, in the order the form file writes them.
struct TTextControlPublisher {
  template <class T>
  static void Publish(TClassBuilder<T>& b);
};

template <class T>
void TTextControlPublisher::Publish(TClassBuilder<T>& b) {
  using C = TKivQRCustomText;
  // A colour or font that comes from the parent is not stored; otherwise loading would pin the
  // control to a copy of the parent's value.
  b.Int("Color", &T::GetColor, &T::SetColor, clWindow, &ColorIdents())
      .Stored([](T& c) { return !c.GetParentColor(); })
      .template Object<TFont>("Font", &T::GetFont)
      .Stored([](T& c) { return !c.GetParentFont(); })
      .Enum("Alignment", &T::GetAlignment, &T::SetAlignment, AlignmentInfo(), taLeftJustify)
      .Bool("WordWrap", &C::GetWordWrap, &C::SetWordWrap, true);
  // The printable properties come in two calls so that the text properties can stand between them,
  // with BeforePrint at the very end of the list.
  PublishPrintableProperties(
      b, {"AutoStretch", "AutoSize", "AnchorTop", "AnchorBottom", "AnchorLeft", "AnchorRight",
          "AfterBreakBottom", "AfterBreakTop", "ReprintAfterBreak", "PrintOnPartialMaster",
          "SuppressPrintAfterBreak"});
  // Interleading is given no default, so its Stored condition does that work: exactly 1.0 is left
  // out of the form file and any other spacing is written.
  b.Bool("Justification", &C::GetJustification, &C::SetJustification, false)
      .Bool("Transparent", &T::GetTransparent, &T::SetTransparent, false)
      .Float("Interleading", &C::GetInterleading, &C::SetInterleading)
      .Stored([](T& c) { return c.GetInterleading() != 1.0; })
      .template Event<void(TkzQRPrintable*, bool&, String&)>("OnPrint", &C::FOnPrint)
      .Bool("SuppressDuplicates", &C::GetSuppressDuplicates, &C::SetSuppressDuplicates, false)
      .Bool("ParentColor", &T::GetParentColor, &T::SetParentColor, true)
      .Bool("ParentFont", &T::GetParentFont, &T::SetParentFont, true);
  PublishPrintableProperties(b, {"BeforePrint"});
}

void RegisterTextControlClasses(TClassRegistry& Registry) {
  // The rich text registration also expects the field data link to be registered, so this
  // function, or the link's own registration, has to run before it.
  RegisterDualDataLinkClasses(Registry);

  auto custom = Registry.Register<TKivQRCustomText>();
  TTextControlPublisher::Publish(custom);
  custom.Group("KivQRPrintable");

  using X = TKivQRText;
  // Caption is for editing only; the text is stored as Lines, which avoids writing it twice. The
  // three automatic sizes default to true here because the constructor of TKivQRText switches them
  // on. AutoSize is already among the base's properties and is published again for that default.
  Registry.Register<TKivQRText>()
      .Str("Caption", &X::GetCaption, &X::SetCaption)
      .NotStored()
      .Object<TStrings>("Lines", &X::GetLines)
      .Bool("DesignAutoMinHeight", &X::GetDesignAutoMinHeight, &X::SetDesignAutoMinHeight, true)
      .Bool("DesignAutoWidth", &X::GetDesignAutoWidth, &X::SetDesignAutoWidth, true)
      .Bool("AutoSize", &X::GetAutoSize, &X::SetAutoSize, true)
      .Group("KivQRPrintable");

  using D = TKivQRDBText;
  auto db = Registry.Register<TKivQRDBText>();
  // Of the three automatic sizes that the static text lists, just this one is published here.
  db.Bool("DesignAutoMinHeight", &D::GetDesignAutoMinHeight, &D::SetDesignAutoMinHeight, true);
  PublishDataBinding(db);
  db.Str("DataField", &D::GetDataField, &D::SetDataField)
      .Str("Mask", &D::GetMask, &D::SetMask)
      .Group("KivQRPrintable");
}

}  // namespace kiv
