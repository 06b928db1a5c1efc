// The waterfall upload. One texture is kept for the whole run and overwritten in place: a ring
// of rows like the image itself, so a sweep sends one row of texels, and the view draws the ring
// from its newest row on. A recolour or a new image sends it whole; a new texture is made only
// when the sweep width changes.
#include "veltrona/gui/waterfall_upload.hpp"

#include <algorithm>

namespace veltrona::gui {

namespace {

TextureImage rows_of(const scope::ScopeState& scope, std::size_t first, std::size_t count) {
  const std::size_t width = scope.scope_waterfall_width;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(scope.pixels.data() + first * width);
  return TextureImage{width, count, std::span(bytes, width * count * sizeof(scope::Rgba)), true};
}

// The rows of the sweeps since the last upload: from ring_top on, wrapping past the last row.
bool upload_changed_rows(const scope::ScopeState& scope, TextureService& textures) {
  const std::size_t height = scope.scope_waterfall_height;
  const std::size_t first = scope.ring_top;
  const std::size_t before_end = std::min(scope.rows_changed, height - first);
  bool uploaded = textures.update_rows(*scope.texture, first, rows_of(scope, first, before_end));
  if (uploaded && scope.rows_changed > before_end)
    uploaded =
        textures.update_rows(*scope.texture, 0, rows_of(scope, 0, scope.rows_changed - before_end));
  return uploaded;
}

}  // namespace

bool upload_waterfall(scope::ScopeState& scope, TextureService& textures,
                      std::chrono::steady_clock::time_point now) {
  if (!scope::scope_on_screen(scope)) return false;
  if (!scope.texture_dirty || now - scope.last_upload < kWaterfallUploadInterval) return false;
  const std::size_t width = scope.scope_waterfall_width;
  const std::size_t height = scope.scope_waterfall_height;
  if (width == 0 || height == 0 || scope.pixels.size() != width * height) return false;

  bool uploaded = false;
  if (scope.texture && !scope.whole_image_changed && scope.rows_changed > 0)
    uploaded = upload_changed_rows(scope, textures);
  if (!uploaded) {
    const TextureImage image = rows_of(scope, 0, height);
    uploaded = scope.texture && textures.update(*scope.texture, image);
    if (!uploaded) {
      if (std::optional<TextureHandle> fresh = textures.create(kWaterfallTextureName, image)) {
        if (scope.texture) textures.release(*scope.texture);
        scope.texture = fresh;
        uploaded = true;
      }
    }
  }
  scope.last_upload = now;
  if (uploaded) {
    scope.texture_dirty = false;
    scope.whole_image_changed = false;
    scope.rows_changed = 0;
    scope.texture_ring_top = scope.ring_top;
  }
  return uploaded;
}

std::optional<std::chrono::milliseconds> waterfall_upload_wait(
    const scope::ScopeState& scope, std::chrono::steady_clock::time_point now) {
  if (!scope::scope_on_screen(scope) || !scope.texture_dirty) return std::nullopt;
  const auto left = kWaterfallUploadInterval - (now - scope.last_upload);
  // Due already yet not uploaded: the image has no usable size, and waiting changes nothing.
  if (left <= std::chrono::steady_clock::duration::zero()) return std::nullopt;
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

float waterfall_first_row(const scope::ScopeState& scope) {
  const std::size_t height = scope.scope_waterfall_height;
  return height == 0
             ? 0.0f
             : static_cast<float>(scope.texture_ring_top % height) / static_cast<float>(height);
}

}  // namespace veltrona::gui
