/*
 * Registers the image base class and its two controls. The shared properties are published once,
 * on the base, and each control then adds only what is its own: the picture, or the data binding
 * and field name.
 */
#include "controls/ImageControlClasses.h"

#include "controls/CustomImage.h"
#include "controls/DBImage.h"
#include "controls/Image.h"
#include "core/CoreClasses.h"
#include "core/DualDataLink.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

// The properties both image controls show, in the order the form file writes them.
template <class T>
void PublishImageProperties(TClassBuilder<T>& b) {
  using C = TKivQRCustomImage;
  b.Enum("Alignment", &T::GetAlignment, &T::SetAlignment, AlignmentInfo(), taLeftJustify);
  PublishPrintableProperties(b, {"AutoSize"});
  b.Bool("StretchToFitHor", &C::GetStretchToFitHor, &C::SetStretchToFitHor)
      .Bool("StretchToFitVert", &C::GetStretchToFitVert, &C::SetStretchToFitVert)
      .Bool("KeepAspectRatio", &C::GetKeepAspectRatio, &C::SetKeepAspectRatio, true);
  // The printable properties are published in two calls so that the stretch settings fall between
  // AutoSize and the anchors; merging the calls would change the order in the form file.
  PublishPrintableProperties(
      b, {"AnchorTop", "AnchorBottom", "AnchorLeft", "AnchorRight", "AfterBreakBottom",
          "AfterBreakTop", "ReprintAfterBreak", "PrintOnPartialMaster", "BeforePrint"});
}

void RegisterImageControlClasses(TClassRegistry& Registry) {
  // Comes before the two controls, whose own entries leave out the shared properties.
  auto custom = Registry.Register<TKivQRCustomImage>();
  PublishImageProperties(custom);
  custom.Group("KivQRPrintable");

  using I = TKivQRImage;
  Registry.Register<TKivQRImage>()
      .Object<TPicture>("Picture", &I::GetPicture)
      .Group("KivQRPrintable");

  using D = TKivQRDBImage;
  auto db = Registry.Register<TKivQRDBImage>();
  PublishDataBinding(db);
  db.Str("DataField", &D::GetDataField, &D::SetDataField).Group("KivQRPrintable");
}

}  // namespace kiv
