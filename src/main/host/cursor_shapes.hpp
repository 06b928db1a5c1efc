// The pointer's shape over the window, as the interface asked for it in its last frame. It is
// handed to the window system only when it changes: every change is a request to the display.
#pragma once

#include <imgui.h>

#include <array>

struct GLFWwindow;
struct GLFWcursor;

namespace veltrona::host {

class CursorShapes {
 public:
  explicit CursorShapes(GLFWwindow* window);
  ~CursorShapes();
  CursorShapes(const CursorShapes&) = delete;
  CursorShapes& operator=(const CursorShapes&) = delete;

  void show(ImGuiMouseCursor wanted);

 private:
  GLFWwindow* window_;
  std::array<GLFWcursor*, ImGuiMouseCursor_COUNT> cursors_{};
  int shown_ = ImGuiMouseCursor_COUNT;  // none yet
};

}  // namespace veltrona::host
