// The window host's textures as the view sees them: the view never calls the graphics library
// itself, so the headless harness can stand in for it. Images are RGBA, 8 bits per channel,
// row-major with the top row first, filtered linearly both ways with their edges clamped.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "veltrona/scope/scope_state.hpp"

namespace veltrona::gui {

using scope::TextureHandle;

struct TextureImage {
  std::size_t width = 0;
  std::size_t height = 0;
  std::span<const std::uint8_t> rgba;  // width x height x 4 bytes
  // Read at creation: the rows wrap around top to bottom (a ring of rows drawn from any row on)
  // instead of ending clamped.
  bool rows_wrap = false;
};

class TextureService {
 public:
  virtual ~TextureService() = default;

  // A new texture holding `image`; `name` only helps whoever inspects the graphics side. Empty
  // when the image is malformed (no pixels, or fewer bytes than its size needs) or the graphics
  // side refuses it.
  virtual std::optional<TextureHandle> create(std::string_view name, const TextureImage& image) = 0;
  // Overwrites a live texture of exactly the image's size in place: same handle, name and
  // filtering. False, with nothing changed, for another size, a malformed image or an unknown
  // handle.
  virtual bool update(TextureHandle texture, const TextureImage& image) = 0;
  // Overwrites rows first_row .. first_row + rows.height - 1 of a live texture as wide as
  // `rows`. False, with nothing changed, when they do not fit, for a malformed image or an
  // unknown handle.
  virtual bool update_rows(TextureHandle texture, std::size_t first_row,
                           const TextureImage& rows) = 0;
  // Frees a texture; an unknown handle is ignored. Textures still live when the service ends are
  // freed then.
  virtual void release(TextureHandle texture) = 0;
  // What Dear ImGui's image widgets take for the texture.
  virtual ImTextureID imgui_id(TextureHandle texture) const = 0;

  // Successful creates and updates so far. The window host compares it across a frame: a frame
  // whose draw data is unchanged still shows something new when this moved.
  virtual std::uint64_t uploads() const = 0;
};

}  // namespace veltrona::gui
