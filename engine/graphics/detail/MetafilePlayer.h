#pragma once
// Internal: checking and playing EMF and WMF records (parsed with libUEMF) on a canvas. Never
// included by a public header.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace kiv {
class TCanvas;
}

namespace kiv::detail {

struct TMetafileInfo {
  bool enhanced = false;
  /// Size at 96 dpi and in hundredths of a millimetre.
  int width = 0, height = 0;
  int mm_width = 0, mm_height = 0;
};

/// Checks the header and that every record lies inside the data; false with a reason.
bool InspectMetafile(const uint8_t* data, size_t size, TMetafileInfo& info, std::string& error);

/// Plays a metafile that InspectMetafile accepted, its frame mapped onto rect.
void PlayMetafile(const uint8_t* data, size_t size, TCanvas& canvas, const TRect& rect);

}  // namespace kiv::detail
