#pragma once
// Reads rich text format into a rich document: fonts, colours, character and paragraph
// formats, code pages, Unicode, simple tables. Pictures, objects, headers, footers, notes and
// every destination marked ignorable are skipped.

#include <string_view>

#include "engine/base/Exception.h"
#include "engine/richedit/RichDocument.h"

namespace kiv {

/// Input that is not rich text or breaks its limits; the message names the byte offset.
class ERtfError : public Exception {
 public:
  using Exception::Exception;
};

/// Limits of one read.
struct TRtfLimits {
  /// Groups open at once.
  int max_depth = 256;
  /// Bytes of input.
  size_t max_bytes = 64u << 20;
  /// Table cells in one row.
  int max_cells = 64;
};

/// True when the bytes start, after white space, with "{\rtf".
bool LooksLikeRtf(std::string_view data);

/// Reads a document. base is the format of text the document leaves unformatted (the
/// control's font), para the paragraph format \pard returns to. Unknown control words are
/// ignored; missing closing braces at the end are forgiven. Raises ERtfError for input that
/// does not start with "{\rtf", nests groups deeper than the limit, or is too large.
TRichDocument ReadRtf(std::string_view data, const TRichCharFormat& base,
                      const TRichParaFormat& para = {}, const TRtfLimits& limits = {});

}  // namespace kiv
