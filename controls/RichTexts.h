#pragma once
// The rich text controls.

#include "controls/CustomRichText.h"
#include "controls/DBRichText.h"
#include "controls/KivRichEdit.h"
#include "controls/RichEditVersion.h"
#include "controls/RichText.h"
#include "controls/RichTextControlClasses.h"
