#pragma once
// A short text form of a rich document for comparisons: paragraphs separated by " / ", runs
// prefixed by their formats in brackets, table rows as R(cell;cell).

#include <string>

#include "engine/richedit/RichDocument.h"

namespace kiv::test {

std::string Describe(const TRichDocument& doc);
/// The paragraph formats only, one per paragraph: align li ri fi sb sa sl slmult tabs.
std::string DescribeFormats(const TRichDocument& doc);

}  // namespace kiv::test
