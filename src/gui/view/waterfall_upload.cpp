// The waterfall upload. One texture is kept for the whole run and overwritten in place: at 30
// uploads a second this spares the driver a texture allocation each time and keeps the image's
// id steady for the renderer. A new texture is made only when the sweep width changes.
#include "veltrona/gui/waterfall_upload.hpp"

#include <vector>

namespace veltrona::gui {

bool upload_waterfall(scope::ScopeState& scope, TextureService& textures,
                      std::chrono::steady_clock::time_point now) {
  if (!scope.scope_show_window) return false;
  if (!scope.texture_dirty || now - scope.last_upload < kWaterfallUploadInterval) return false;
  const std::size_t width = scope.scope_waterfall_width;
  const std::size_t height = scope.scope_waterfall_height;
  if (width == 0 || height == 0 || scope.pixels.size() != width * height) return false;

  // The service reads its own copy: nothing it does can reach the image the sweeps rewrite.
  const std::vector<scope::Rgba> copy = scope.pixels;
  const TextureImage image{width, height,
                           std::span(reinterpret_cast<const std::uint8_t*>(copy.data()),
                                     copy.size() * sizeof(scope::Rgba))};

  bool uploaded = scope.texture && textures.update(*scope.texture, image);
  if (!uploaded) {
    if (std::optional<TextureHandle> fresh = textures.create(kWaterfallTextureName, image)) {
      if (scope.texture) textures.release(*scope.texture);
      scope.texture = fresh;
      uploaded = true;
    }
  }
  scope.last_upload = now;
  if (uploaded) scope.texture_dirty = false;
  return uploaded;
}

std::optional<std::chrono::milliseconds> waterfall_upload_wait(
    const scope::ScopeState& scope, std::chrono::steady_clock::time_point now) {
  if (!scope.scope_show_window || !scope.texture_dirty) return std::nullopt;
  const auto left = kWaterfallUploadInterval - (now - scope.last_upload);
  // Due already yet not uploaded: the image has no usable size, and waiting changes nothing.
  if (left <= std::chrono::steady_clock::duration::zero()) return std::nullopt;
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

}  // namespace veltrona::gui
