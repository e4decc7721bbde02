/*
 * Describes the anchor, size and base printable classes to the class registry, with the edge
 * enumerations their published Edge properties refer to. Published properties are bound to the
 * getters and setters, so setting one by name runs the same checks as a call from code.
 */
#include "core/CoreClasses.h"

#include "core/Anchors.h"
#include "core/PrintableSize.h"

namespace kiv {

namespace {
// Names stand in ordinal order: edLeft is 0, edRight is 1.
const TEnumInfo kHorEdges{"TkzHorEdge", {"edLeft", "edRight"}};
const TEnumInfo kVertEdges{"TkzVertEdge", {"edTop", "edBottom"}};
}  // namespace

const TEnumInfo& HorEdgeInfo() {
  return kHorEdges;
}
const TEnumInfo& VertEdgeInfo() {
  return kVertEdges;
}

void RegisterCoreClasses(TClassRegistry& r) {
  r.Register<TkzQRAnchor>()
      .Component<TkzQRPrintable>("ToControl", &TkzQRAnchor::GetToControl,
                                 &TkzQRAnchor::SetToControl)
      .Bool("ToParent", &TkzQRAnchor::GetToParent, &TkzQRAnchor::SetToParent, false);
  r.Register<TkzHorAnchor>().Enum("Edge", &TkzHorAnchor::GetEdge, &TkzHorAnchor::SetEdge, kHorEdges,
                                  edLeft);
  r.Register<TkzVertAnchor>().Enum("Edge", &TkzVertAnchor::GetEdge, &TkzVertAnchor::SetEdge,
                                   kVertEdges, edTop);
  r.Register<TkzQRPrintableSize>();
  r.Register<TkzQRPrintable>().Group("KivQRPrintable");
}

}  // namespace kiv
