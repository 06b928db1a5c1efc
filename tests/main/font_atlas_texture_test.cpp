// The font atlas kept as one channel draws what the 32-bit texture Dear ImGui's renderer makes
// draws: text of several faces, sizes and colours, symbols and filled shapes, read back from a
// hidden window under a virtual display with the host's kind of context (OpenGL 3.3 core).
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>
#include <vector>

#include "hidden_gl_window.hpp"
#include "host/gl_texture_service.hpp"
#include "veltrona/gui/fonts.hpp"

#ifndef GL_R8
#define GL_R8 0x8229
#endif

namespace veltrona::host {
namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 150;

class AtlasTexture : public testing::HiddenGlWindowTest {
 protected:
  AtlasTexture() : HiddenGlWindowTest(kWidth, kHeight) {}

  // One frame of text and shapes, read back as RGBA rows.
  std::vector<std::uint8_t> draw() {
    const gui::Fonts& fonts = window_.fonts();
    ImGui_ImplOpenGL3_NewFrame();  // makes the atlas's texture on the first call
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    list.AddText(fonts.regular, 13.0f, ImVec2(4, 4), IM_COL32_WHITE,
                 "Réglages ★ ⏻ 📻 🗑 ±2.5 kHz \xEF\xBF\xBD");
    list.AddText(fonts.bold_11, 11.0f, ImVec2(4, 22), IM_COL32(255, 200, 40, 255),
                 "MÉTROLOGIE ALC");
    list.AddText(fonts.italic_10, 10.0f, ImVec2(200, 22), IM_COL32(90, 160, 255, 180),
                 "italique 10");
    list.AddText(fonts.mono_13, 13.0f, ImVec2(4, 38), IM_COL32(120, 255, 120, 255),
                 "0123 Wig /dev/ttyUSB0");
    list.AddText(fonts.bold_36, 36.0f, ImVec2(4, 56), IM_COL32(255, 255, 255, 255), "14.074");
    list.AddText(fonts.regular_22, 22.0f, ImVec2(180, 66), IM_COL32(200, 200, 200, 255), "MHz");
    list.AddRectFilled(ImVec2(4, 110), ImVec2(120, 140), IM_COL32(200, 30, 30, 255), 4.0f);
    list.AddCircleFilled(ImVec2(160, 125), 12.0f, IM_COL32(30, 200, 30, 160));
    list.AddLine(ImVec2(190, 112), ImVec2(350, 140), IM_COL32(255, 255, 0, 255), 1.5f);
    ImGui::Render();
    const float background[4] = {0.05f, 0.1f, 0.2f, 1.0f};
    return window_.draw_rendered(background);
  }

  static GLint internal_format(ImTextureID texture) {
    GLint bound = 0, format = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(texture)));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return format;
  }
};

TEST_F(AtlasTexture, OneChannelAtlasDrawsWhatTheRgbaAtlasDraws) {
  const std::vector<std::uint8_t> from_rgba = draw();
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  ASSERT_NE(atlas.TexPixelsAlpha8, nullptr) << "the renderer has made its 32-bit texture";
  EXPECT_NE(internal_format(atlas.TexID), GL_R8);

  // Something was drawn in more than the background and the shapes' colours: the glyphs.
  std::size_t lit = 0;
  for (std::size_t i = 0; i < from_rgba.size(); i += 4)
    if (from_rgba[i] > 150 && from_rgba[i + 1] > 150 && from_rgba[i + 2] > 150) ++lit;
  EXPECT_GT(lit, 500u);

  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_2D, other);
  ASSERT_TRUE(keep_font_atlas_as_one_channel(atlas));
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(other)) << "the renderer's binding is left as it was";
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &other);
  EXPECT_EQ(internal_format(atlas.TexID), GL_R8);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The pixels on this side go, as the host lets them go; the texture stays the renderer's.
  atlas.ClearTexData();
  const std::vector<std::uint8_t> from_one_channel = draw();
  ASSERT_EQ(from_one_channel.size(), from_rgba.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < from_rgba.size(); ++i)
    if (from_rgba[i] != from_one_channel[i]) ++differing;
  EXPECT_EQ(differing, 0u) << "bytes of the picture that changed";
}

TEST_F(AtlasTexture, WithoutItsPixelsTheAtlasIsLeftAsTheRendererMadeIt) {
  draw();
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  const GLint made = internal_format(atlas.TexID);
  atlas.ClearTexData();
  EXPECT_FALSE(keep_font_atlas_as_one_channel(atlas));
  EXPECT_EQ(internal_format(atlas.TexID), made);
}

}  // namespace
}  // namespace veltrona::host
