// The window host's textures in OpenGL: one GL texture per handle, linear filtering, clamped
// edges, and the font atlas's texture kept as one channel. Used on the GUI thread with the
// window's context current, and destroyed while it still is (the textures left are freed then).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "veltrona/gui/texture_service.hpp"

namespace veltrona::host {

class GlTextureService final : public gui::TextureService {
 public:
  GlTextureService() = default;
  ~GlTextureService() override;
  GlTextureService(const GlTextureService&) = delete;
  GlTextureService& operator=(const GlTextureService&) = delete;

  std::optional<gui::TextureHandle> create(std::string_view name,
                                           const gui::TextureImage& image) override;
  bool update(gui::TextureHandle texture, const gui::TextureImage& image) override;
  bool update_rows(gui::TextureHandle texture, std::size_t first_row,
                   const gui::TextureImage& rows) override;
  void release(gui::TextureHandle texture) override;
  ImTextureID imgui_id(gui::TextureHandle texture) const override;
  std::uint64_t uploads() const override { return uploads_; }

  // The live textures whose texels are all opaque as last uploaded: what is drawn with one of
  // them in opaque colours hides what lies below.
  std::vector<ImTextureID> opaque_images() const;

 private:
  struct Texture {
    std::string name;
    std::size_t width = 0;
    std::size_t height = 0;
    bool opaque = false;
  };
  // Keyed by the GL texture name, which is also the handle.
  std::map<gui::TextureHandle, Texture> live_;
  std::uint64_t uploads_ = 0;
};

// Dear ImGui's renderer makes the font atlas's texture from its 32-bit copy, white with the
// glyphs' coverage as alpha. This stores the same texture again from the 8-bit coverage as one
// channel that the sampler reads as white with that alpha (a texture swizzle): the same picture
// in a quarter of the renderer's memory. Returns false, leaving the texture as it was, when the
// atlas holds no 8-bit pixels or uses colours, or the context cannot swizzle (before OpenGL 3.3
// and without the extension).
bool keep_font_atlas_as_one_channel(const ImFontAtlas& atlas);

}  // namespace veltrona::host
