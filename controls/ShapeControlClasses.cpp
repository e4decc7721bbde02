/*
 * Describes the shapes to the type registry. The common base publishes the anchor and printing
 * properties, and each concrete shape then adds its own, sharing two small helpers for pen and
 * brush. The base is registered before the shapes built on it.
 */
#include "controls/ShapeControlClasses.h"

#include "controls/CustomShape.h"
#include "controls/Ellipse.h"
#include "controls/Line.h"
#include "controls/Rectangle.h"
#include "core/CoreClasses.h"

namespace kiv {

namespace {

// The position of a name is its ordinal, so the list must keep the order of TKivQRLineType;
// swapping two names would make form files select the wrong line.
const TEnumInfo kLineTypes{
    "TKivQRLineType",
    {"ltLeft", "ltRight", "ltTop", "ltBottom", "ltDiagonalFalling", "ltDiagonalRising"}};

// Pen and Brush have no default: their sub-properties are always compared with the pen's and
// the brush's own defaults.
template <class T>
void PublishPen(TClassBuilder<T>& b) {
  b.template Object<TPen>("Pen", &T::GetPen);
}
template <class T>
void PublishBrush(TClassBuilder<T>& b) {
  b.template Object<TBrush>("Brush", &T::GetBrush);
}

}  // namespace

const TEnumInfo& LineTypeInfo() {
  return kLineTypes;
}

void RegisterShapeControlClasses(TClassRegistry& Registry) {
  auto custom = Registry.Register<TKivQRCustomShape>();
  // BeforePrint is named here, so the shapes show the event under its own name, unlike the rich
  // text controls, which call it OnPrint.
  PublishPrintableProperties(custom, {"AnchorTop", "AnchorBottom", "AnchorLeft", "AnchorRight",
                                      "ReprintAfterBreak", "PrintOnPartialMaster", "BeforePrint"});
  custom.Group("KivQRPrintable");

  using L = TKivQRLine;
  auto line = Registry.Register<TKivQRLine>();
  // A set, so one control may draw several lines at once; the default holds ltLeft alone.
  line.Set("LineTypes", &L::GetLineTypes, &L::SetLineTypes, kLineTypes, LineTypeBit(ltLeft));
  PublishPen(line);
  line.Group("KivQRPrintable");

  using E = TKivQREllipse;
  auto ellipse = Registry.Register<TKivQREllipse>();
  ellipse.Bool("Symmetrical", &E::GetSymmetrical, &E::SetSymmetrical, false);
  PublishPen(ellipse);
  PublishBrush(ellipse);
  ellipse.Group("KivQRPrintable");

  using R = TKivQRRectangle;
  auto rect = Registry.Register<TKivQRRectangle>();
  // ArcX and ArcY depend on the control's current units, so they are shown but not stored;
  // DefineProperties saves the sizes as ArcXNative and ArcYNative instead. The two Boolean
  // defaults equal what a new rectangle holds.
  rect.Float("ArcX", &R::GetArcX, &R::SetArcX)
      .NotStored()
      .Float("ArcY", &R::GetArcY, &R::SetArcY)
      .NotStored()
      .Bool("ArcSymmetrical", &R::GetArcSymmetrical, &R::SetArcSymmetrical, true)
      .Bool("Symmetrical", &R::GetSymmetrical, &R::SetSymmetrical, false);
  PublishPen(rect);
  PublishBrush(rect);
  rect.Group("KivQRPrintable");
}

}  // namespace kiv
