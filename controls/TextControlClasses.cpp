#include "controls/TextControlClasses.h"

#include "core/DualDataLink.h"

namespace kiv {

void RegisterTextControlClasses(TClassRegistry& Registry) {
  RegisterDualDataLinkClasses(Registry);
}

}  // namespace kiv
