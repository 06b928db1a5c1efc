// The window host's textures in OpenGL: one GL texture per handle, linear filtering, clamped
// edges. Used on the GUI thread with the window's context current, and destroyed while it still
// is (the textures left are freed then).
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

}  // namespace veltrona::host
