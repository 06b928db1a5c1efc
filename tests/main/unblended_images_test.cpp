// Opaque images drawn without blending, in a hidden window under a virtual display: which
// commands are drawn so, and that the picture is the one blending everything gives.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <vector>

#include "host/gl_texture_service.hpp"
#include "host/unblended_images.hpp"

namespace veltrona::host {
namespace {

constexpr int kSize = 64;

class UnblendedImages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!glfwInit()) GTEST_SKIP() << "no display (the test runs under xvfb-run)";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    window_ = glfwCreateWindow(kSize, kSize, "unblended", nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    glfwMakeContextCurrent(window_);
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kSize, kSize);
    io.DeltaTime = 1.0f / 60.0f;
    ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 130"));
    ImGui_ImplOpenGL3_NewFrame();  // makes the renderer's shaders and the font texture
  }
  void TearDown() override {
    if (context_ != nullptr) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext(context_);
    }
    if (window_ != nullptr) glfwDestroyWindow(window_);
    glfwTerminate();
  }

  // Lays out one frame drawing `scene` behind and in front of everything (two draw lists) and
  // gives its draw data.
  template <typename Scene>
  static ImDrawData& frame(Scene scene) {
    ImGui::NewFrame();
    scene(*ImGui::GetBackgroundDrawList(), *ImGui::GetForegroundDrawList());
    ImGui::Render();
    return *ImGui::GetDrawData();
  }

  static std::vector<std::uint8_t> draw_and_read(ImDrawData& data) {
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static std::vector<std::uint8_t> image(std::uint8_t alpha) {
    std::vector<std::uint8_t> bytes(4 * 4 * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = i % 4 == 3 ? alpha : static_cast<std::uint8_t>(40 + i * 13);
    return bytes;
  }

  // The callbacks of the draw data, in order: true for one that turns blending off.
  static std::vector<bool> callbacks(const ImDrawData& data) {
    std::vector<bool> seen;
    for (int l = 0; l < data.CmdListsCount; ++l)
      for (const ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer)
        if (cmd.UserCallback != nullptr) seen.push_back(seen.empty() || !seen.back());
    return seen;
  }

  GLFWwindow* window_ = nullptr;
  ImGuiContext* context_ = nullptr;
};

// An opaque image in white, a translucent rectangle over it, the same image tinted translucent,
// an image with translucent texels, the opaque image again at the end of its list and a
// translucent rectangle over it in the next: only the opaque image in white goes without
// blending, and the picture is the one a frame blending everything draws.
TEST_F(UnblendedImages, OnlyOpaqueImagesInOpaqueColoursAndThePictureIsTheSame) {
  GlTextureService textures;
  const auto opaque = textures.create("opaque", {4, 4, image(0xFF)});
  const auto translucent = textures.create("translucent", {4, 4, image(0x80)});
  ASSERT_TRUE(opaque && translucent);
  const ImTextureID opaque_id = textures.imgui_id(*opaque);
  const ImTextureID translucent_id = textures.imgui_id(*translucent);
  ASSERT_EQ(textures.opaque_images(), std::vector<ImTextureID>{opaque_id});

  const auto scene = [&](ImDrawList& draw, ImDrawList& front) {
    draw.AddRectFilled(ImVec2(0, 0), ImVec2(64, 64), IM_COL32(200, 40, 40, 255));
    draw.AddImage(opaque_id, ImVec2(4, 4), ImVec2(30, 30));
    draw.AddRectFilled(ImVec2(10, 10), ImVec2(50, 20), IM_COL32(20, 220, 90, 120));
    draw.AddImage(opaque_id, ImVec2(34, 4), ImVec2(60, 30), ImVec2(0, 0), ImVec2(1, 1),
                  IM_COL32(255, 255, 255, 128));
    draw.AddImage(translucent_id, ImVec2(4, 34), ImVec2(30, 60));
    draw.AddImage(opaque_id, ImVec2(34, 34), ImVec2(60, 60));
    front.AddRectFilled(ImVec2(40, 40), ImVec2(56, 56), IM_COL32(240, 240, 20, 100));
  };
  const std::vector<std::uint8_t> blended = draw_and_read(frame(scene));

  ImDrawData& data = frame(scene);
  draw_opaque_images_unblended(data, textures.opaque_images());
  EXPECT_EQ(callbacks(data), (std::vector<bool>{true, false, true, false}))
      << "two runs, each turned off and on";
  EXPECT_EQ(draw_and_read(data), blended);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Two opaque images one after the other make one run; a frame with no opaque image is left
  // as it was.
  ImDrawData& two = frame([&](ImDrawList& draw, ImDrawList&) {
    draw.AddImage(opaque_id, ImVec2(0, 0), ImVec2(20, 20));
    draw.AddImage(opaque_id, ImVec2(20, 0), ImVec2(40, 20));
    draw.AddRectFilled(ImVec2(0, 30), ImVec2(10, 40), IM_COL32_WHITE);
  });
  draw_opaque_images_unblended(two, textures.opaque_images());
  EXPECT_EQ(callbacks(two), (std::vector<bool>{true, false}));
  ImDrawData& none = frame([&](ImDrawList& draw, ImDrawList&) {
    draw.AddImage(translucent_id, ImVec2(0, 0), ImVec2(20, 20));
  });
  draw_opaque_images_unblended(none, textures.opaque_images());
  EXPECT_TRUE(callbacks(none).empty());
}

}  // namespace
}  // namespace veltrona::host
