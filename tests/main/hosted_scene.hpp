// For tests of the real window host: the program's own application with its record reachable,
// the picture the host has just drawn, how many pixels two pictures differ in, and a digest of
// what a frame asked to draw.
#pragma once

#include <GL/gl.h>
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/window_host.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/hosted_app.hpp"

namespace veltrona::testing {

using Picture = std::vector<std::uint8_t>;

class ReachableApplication final : public gui::HostedApp {
 public:
  ReachableApplication(app::AppEnvironment environment, gui::TextureService& textures)
      : app(std::move(environment)), textures_(textures) {}
  void update() override { gui::run_frame(app, gui::fonts_in(*ImGui::GetIO().Fonts), &textures_); }
  bool take_news() override { return app::take_link_news(app, app::Clock::now()); }
  void on_exit() override { gui::exit_application(app); }

  app::ControllerApp app;

 private:
  gui::TextureService& textures_;
};

// The whole current picture, which the host leaves bound for reading after every frame: rows
// from the bottom, four bytes a pixel.
inline Picture read_picture(const host::RenderedFrame& frame) {
  Picture pixels(static_cast<std::size_t>(frame.framebuffer_width) * frame.framebuffer_height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frame.framebuffer_width, frame.framebuffer_height, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  return pixels;
}

// Pixels whose colour (alpha aside) differs between the two pictures.
inline std::size_t differing_pixels(const Picture& a, const Picture& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    n += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
  return n;
}

// What the frame asked to draw: two frames with the same digest show the same state. The
// callbacks the host puts around opaque images (blending off, then on) are the host's, not the
// frame's: they are left out.
inline std::uint64_t draw_digest() {
  std::uint64_t hash = 1469598103934665603ull;
  const auto mix = [&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
      hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  const ImDrawData* data = ImGui::GetDrawData();
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    mix(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      mix(&cmd.ClipRect, sizeof cmd.ClipRect);
      const ImTextureID texture = cmd.GetTexID();
      mix(&texture, sizeof texture);
      mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      mix(&cmd.ElemCount, sizeof cmd.ElemCount);
    }
  }
  return hash;
}

}  // namespace veltrona::testing
