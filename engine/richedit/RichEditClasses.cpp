/*
 * Describes the rich edit types to the type registry; only TRichEdit gets published properties,
 * whose getters and setters belong to TCustomRichEdit, with left alignment and a single border
 * passed as the defaults.
 */
#include "engine/richedit/RichEditClasses.h"

#include "engine/richedit/RichEdit.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

namespace {
const TEnumInfo kBorderStyles{"TBorderStyle", {"bsNone", "bsSingle"}};
}  // namespace

void RegisterRichEditClasses(TClassRegistry& Registry) {
  Registry.Register<TRichEditStrings>();
  using R = TCustomRichEdit;
  Registry.Register<TCustomRichEdit>();
  Registry.Register<TRichEdit>()
      .Enum("Alignment", &R::GetAlignment, &R::SetAlignment, AlignmentInfo(), taLeftJustify)
      .Enum("BorderStyle", &R::GetBorderStyle, &R::SetBorderStyle, kBorderStyles, bsSingle)
      .Object<TStrings>("Lines", &R::GetLines);
}

}  // namespace kiv
