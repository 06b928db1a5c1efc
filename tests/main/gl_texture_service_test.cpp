// The window host's OpenGL textures, in a hidden window under a virtual display: the bytes read
// back from the GL texture, its filtering and edges, updates in place, refusals, the GL state
// the renderer relies on left as it was, and every texture freed (on release or at the end).
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/gl_texture_service.hpp"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace veltrona::host {
namespace {

class GlTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!glfwInit()) GTEST_SKIP() << "no display (the test runs under xvfb-run)";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(64, 64, "textures", nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    glfwMakeContextCurrent(window_);
  }
  void TearDown() override {
    if (window_ != nullptr) glfwDestroyWindow(window_);
    glfwTerminate();
  }

  static std::vector<std::uint8_t> read_back(gui::TextureHandle texture, std::size_t bytes) {
    std::vector<std::uint8_t> pixels(bytes, 0xEE);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return pixels;
  }
  static GLint parameter(gui::TextureHandle texture, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
  }

  GLFWwindow* window_ = nullptr;
};

// 3 x 2 pixels: rows of an odd byte length, which a 4-byte unpack alignment would misread.
std::vector<std::uint8_t> image_bytes(std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(3 * 2 * 4);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

TEST_F(GlTextures, CreateUpdateAndReleaseAGlTexture) {
  GlTextureService textures;
  // What Dear ImGui's renderer had set up must be there after an upload.
  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_2D, other);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

  const std::vector<std::uint8_t> first = image_bytes(1);
  const auto texture = textures.create("waterfall_texture", {3, 2, first});
  ASSERT_TRUE(texture.has_value());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint bound = 0, alignment = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(bound, static_cast<GLint>(other));
  EXPECT_EQ(alignment, 8);

  EXPECT_EQ(read_back(*texture, first.size()), first);
  EXPECT_EQ(parameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(parameter(*texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(parameter(*texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(parameter(*texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(textures.imgui_id(*texture),
            reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(*texture)));
  EXPECT_EQ(textures.uploads(), 1u);

  const std::vector<std::uint8_t> second = image_bytes(100);
  glBindTexture(GL_TEXTURE_2D, other);
  ASSERT_TRUE(textures.update(*texture, {3, 2, second}));
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(other));
  EXPECT_EQ(read_back(*texture, second.size()), second);
  EXPECT_EQ(parameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR) << "filtering kept";
  EXPECT_EQ(textures.uploads(), 2u);

  // Refusals change nothing: another size, too few bytes, no pixels, an unknown texture.
  const std::vector<std::uint8_t> wide(4 * 2 * 4, 9);
  EXPECT_FALSE(textures.update(*texture, {4, 2, wide}));
  EXPECT_FALSE(textures.update(*texture, {3, 2, std::span(second).first(20)}));
  EXPECT_FALSE(textures.update(*texture + 1000, {3, 2, second}));
  EXPECT_FALSE(textures.create("empty", {0, 2, second}).has_value());
  EXPECT_FALSE(textures.create("short", {3, 2, std::span(second).first(23)}).has_value());
  EXPECT_EQ(read_back(*texture, second.size()), second);
  EXPECT_EQ(textures.uploads(), 2u);

  textures.release(*texture);
  EXPECT_EQ(glIsTexture(static_cast<GLuint>(*texture)), GL_FALSE);
  textures.release(*texture);  // a second release is ignored
  EXPECT_FALSE(textures.update(*texture, {3, 2, second}));
  glDeleteTextures(1, &other);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlTextures, TexturesLeftAtTheEndAreFreed) {
  std::vector<gui::TextureHandle> made;
  {
    GlTextureService textures;
    const std::vector<std::uint8_t> bytes = image_bytes(5);
    for (int i = 0; i < 3; ++i) {
      const auto texture = textures.create("t", {3, 2, bytes});
      ASSERT_TRUE(texture.has_value());
      made.push_back(*texture);
    }
    textures.release(made[1]);
  }
  for (gui::TextureHandle texture : made)
    EXPECT_EQ(glIsTexture(static_cast<GLuint>(texture)), GL_FALSE) << texture;
}

// What is drawn with an image whose texels are all opaque hides what lies below: the service
// knows which images are, as they were last uploaded.
TEST_F(GlTextures, ImagesWhoseTexelsAreAllOpaqueAreKnown) {
  GlTextureService textures;
  std::vector<std::uint8_t> opaque(3 * 2 * 4, 0x40);
  for (std::size_t alpha = 3; alpha < opaque.size(); alpha += 4)
    opaque[alpha] = 0xFF;
  std::vector<std::uint8_t> one_translucent = opaque;
  one_translucent[4 * 4 + 3] = 0xFE;
  const auto a = textures.create("opaque", {3, 2, opaque});
  const auto b = textures.create("translucent", {3, 2, one_translucent});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(textures.opaque_images(), std::vector<ImTextureID>{textures.imgui_id(*a)});
  ASSERT_TRUE(textures.update(*a, {3, 2, one_translucent}));
  ASSERT_TRUE(textures.update(*b, {3, 2, opaque}));
  EXPECT_EQ(textures.opaque_images(), std::vector<ImTextureID>{textures.imgui_id(*b)});
  textures.release(*b);
  EXPECT_TRUE(textures.opaque_images().empty());
}

}  // namespace
}  // namespace veltrona::host
