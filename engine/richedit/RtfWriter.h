#pragma once
// Writes a rich document as rich text format that the reader reads back to the same document.

#include <string>

#include "engine/richedit/RichDocument.h"

namespace kiv {

/// The document as RTF: 7-bit text, Windows-1252 characters as \'hh, others as \u with a '?'
/// fallback.
std::string WriteRtf(const TRichDocument& doc);

}  // namespace kiv
