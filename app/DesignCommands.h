#pragma once
// The kivqr commands that edit report files as a form designer does: through the property
// editors of the design-time library.

#include <string>
#include <vector>

#include "app/Commands.h"

namespace kivqr {

/// inspect REPORT [COMPONENT] [--values Component.Property]: the published properties as the
/// editors show them, or one editor's value list.
int Inspect(const std::vector<std::string>& args, const TGlobalOptions& options);
/// set REPORT Component.Property=TEXT ... [-o OUT]: edits through the editors and writes the
/// file back in its own format.
int SetProperties(const std::vector<std::string>& args, const TGlobalOptions& options);
/// palette -o DIR: the palette bitmaps as BMP files and a PNG sheet of them.
int Palette(const std::vector<std::string>& args, const TGlobalOptions& options);

}  // namespace kivqr
