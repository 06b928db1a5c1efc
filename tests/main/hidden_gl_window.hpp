// A hidden window with an OpenGL 3.3 core context (the host's kind) and Dear ImGui on it, with
// the program's fonts and its OpenGL renderer: for tests that read back what the software
// renderer draws under a virtual display.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "veltrona/gui/fonts.hpp"

namespace veltrona::testing {

class HiddenGlWindow {
 public:
  enum class Opened { Yes, NoDisplay, Failed };

  HiddenGlWindow() = default;
  HiddenGlWindow(const HiddenGlWindow&) = delete;
  HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;
  ~HiddenGlWindow() {
    if (ImGui::GetCurrentContext() != nullptr) {
      if (renderer_) ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext();
    }
    if (window_ != nullptr) glfwDestroyWindow(window_);
    if (glfw_) glfwTerminate();
  }

  Opened open(int width, int height) {
    glfw_ = glfwInit() == GLFW_TRUE;
    if (!glfw_) return Opened::NoDisplay;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    window_ = glfwCreateWindow(width, height, "test", nullptr, nullptr);
    if (window_ == nullptr) return Opened::Failed;
    glfwMakeContextCurrent(window_);
    width_ = width;
    height_ = height;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    fonts_ = gui::build_fonts(*io.Fonts, gui::locate_font_files()).fonts;
    renderer_ = ImGui_ImplOpenGL3_Init("#version 330");
    return renderer_ ? Opened::Yes : Opened::Failed;
  }

  const gui::Fonts& fonts() const { return fonts_; }

  // Draws what Dear ImGui rendered last over `clear` (RGBA, 0..1) and reads the window back as
  // RGBA rows, the bottom one first.
  std::vector<std::uint8_t> draw_rendered(const float clear[4]) const {
    glViewport(0, 0, width_, height_);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

 private:
  bool glfw_ = false;
  bool renderer_ = false;
  GLFWwindow* window_ = nullptr;
  int width_ = 0, height_ = 0;
  gui::Fonts fonts_;
};

// A test fixture with such a window of the given size: skipped without a display.
class HiddenGlWindowTest : public ::testing::Test {
 protected:
  HiddenGlWindowTest(int width, int height) : width_(width), height_(height) {}
  void SetUp() override {
    const auto opened = window_.open(width_, height_);
    if (opened == HiddenGlWindow::Opened::NoDisplay)
      GTEST_SKIP() << "no display (the test runs under xvfb-run)";
    ASSERT_EQ(opened, HiddenGlWindow::Opened::Yes);
  }

  HiddenGlWindow window_;

 private:
  int width_, height_;
};

}  // namespace veltrona::testing
