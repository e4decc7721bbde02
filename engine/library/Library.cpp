/*
 * Builds the process-wide class registry on first use, freezes it and hands it out read-only,
 * along with the library's version text.
 */
#include "engine/library/Library.h"

#include <mutex>

#include "controls/RichTextControlClasses.h"
#include "controls/ShapeControlClasses.h"
#include "controls/ContainerControlClasses.h"
#include "controls/ExprControlClasses.h"
#include "controls/ImageControlClasses.h"
#include "controls/TextControlClasses.h"
#include "core/CoreClasses.h"
#include "engine/data/DataClasses.h"
#include "engine/report/ImageReportClasses.h"
#include "engine/report/QRRichText.h"
#include "engine/report/ReportClasses.h"
#include "engine/richedit/RichEditClasses.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

namespace {
// A local static is built at the first call, so it does not depend on the order in which globals
// are initialised.
TClassRegistry& Registry() {
  static TClassRegistry registry;
  return registry;
}
std::once_flag g_init;
}  // namespace

void InitializeLibrary() {
  // If a registration throws, call_once leaves the flag unset and the next call runs the whole
  // list again, on the same registry. Freeze comes after the last registration.
  std::call_once(g_init, [] {
    TClassRegistry& r = Registry();
    RegisterPlatformClasses(r);
    RegisterDataClasses(r);
    RegisterReportClasses(r);
    RegisterImageReportClasses(r);
    RegisterRichEditClasses(r);
    RegisterQRRichTextClasses(r);
    RegisterCoreClasses(r);
    RegisterTextControlClasses(r);
    RegisterShapeControlClasses(r);
    RegisterContainerControlClasses(r);
    RegisterExprControlClasses(r);
    RegisterImageControlClasses(r);
    RegisterRichTextControlClasses(r);
    r.Freeze();
  });
}

const TClassRegistry& RuntimeClasses() {
  InitializeLibrary();
  return Registry();
}

const char* LibraryVersion() {
  return KIV_VERSION;
}

}  // namespace kiv
