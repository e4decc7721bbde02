/*
 * Holds what pictures share, the transparent and modified flags and the JPEG bytes, and builds
 * file loading and saving on the subclass's stream methods.
 */
#include "engine/graphics/Graphic.h"

#include <fstream>

namespace kiv {

KIV_IMPLEMENT_CLASS(TGraphic, TPersistent)

void TGraphic::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Changed();
}

void TGraphic::Changed() {
  modified_ = true;
  if (OnChange) OnChange(this);
}

void TGraphic::SetOriginalJpeg(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  jpeg_ = std::move(bytes);
}

void TGraphic::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EStreamError("Cannot open file \"" + path + "\"");
  LoadFromStream(in);
}

void TGraphic::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EStreamError("Cannot create file \"" + path + "\"");
  SaveToStream(out);
  // Flushed before the test, since a write error may show only when the buffered bytes reach the
  // file.
  out.flush();
  if (!out) throw EStreamError("Cannot write file \"" + path + "\"");
}

}  // namespace kiv
