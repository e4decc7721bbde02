/*
 * Keeps a metafile as its file bytes: loading checks them and takes the sizes from the inspection,
 * saving writes them back unchanged, and drawing plays them again each time. No decoded form is
 * stored.
 */
#include "engine/graphics/Metafile.h"

#include <ostream>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/detail/GraphicData.h"
#include "engine/graphics/detail/MetafilePlayer.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TMetafile, TGraphic)

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Assign(const TPersistent* source) {
  auto* src = dynamic_cast<const TMetafile*>(source);
  if (src == nullptr) {
    TGraphic::Assign(source);
    return;
  }
  if (src == this) return;
  // Both pictures then share one const buffer, so copying is cheap however long the recording is.
  bytes_ = src->bytes_;
  enhanced_ = src->enhanced_;
  width_ = src->width_;
  height_ = src->height_;
  mm_width_ = src->mm_width_;
  mm_height_ = src->mm_height_;
  Changed();
}

void TMetafile::LoadFromStream(std::istream& stream) {
  const std::string data = detail::ReadAll(stream);
  detail::TMetafileInfo info;
  std::string why;
  // The inspection comes before any member is set, so a refused file leaves the previous recording
  // and its sizes untouched.
  if (!detail::InspectMetafile(reinterpret_cast<const uint8_t*>(data.data()), data.size(), info,
                               why))
    throw EInvalidGraphic("Metafile is not valid: " + why);
  bytes_ = std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end());
  enhanced_ = info.enhanced;
  width_ = info.width;
  height_ = info.height;
  mm_width_ = info.mm_width;
  mm_height_ = info.mm_height;
  Changed();
}

void TMetafile::SaveToStream(std::ostream& stream) const {
  if (bytes_ == nullptr) return;
  stream.write(reinterpret_cast<const char*>(bytes_->data()),
               static_cast<std::streamsize>(bytes_->size()));
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
  // An empty picture may have no buffer at all, so this test must come before bytes_ is used.
  if (GetEmpty()) return;
  detail::PlayMetafile(bytes_->data(), bytes_->size(), canvas, rect);
}

}  // namespace kiv
