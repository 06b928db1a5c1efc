// The pointer's shape: GLFW's standard cursors for the shapes Dear ImGui asks for, the arrow
// where this GLFW has no such shape, and no cursor where the interface wants none.
#include "host/cursor_shapes.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace veltrona::host {

CursorShapes::CursorShapes(GLFWwindow* window) : window_(window) {
  auto standard = [](int shape) { return glfwCreateStandardCursor(shape); };
  cursors_[ImGuiMouseCursor_Arrow] = standard(GLFW_ARROW_CURSOR);
  cursors_[ImGuiMouseCursor_TextInput] = standard(GLFW_IBEAM_CURSOR);
  cursors_[ImGuiMouseCursor_ResizeNS] = standard(GLFW_VRESIZE_CURSOR);
  cursors_[ImGuiMouseCursor_ResizeEW] = standard(GLFW_HRESIZE_CURSOR);
  cursors_[ImGuiMouseCursor_Hand] = standard(GLFW_HAND_CURSOR);
#if defined(GLFW_RESIZE_ALL_CURSOR)
  cursors_[ImGuiMouseCursor_ResizeAll] = standard(GLFW_RESIZE_ALL_CURSOR);
  cursors_[ImGuiMouseCursor_ResizeNESW] = standard(GLFW_RESIZE_NESW_CURSOR);
  cursors_[ImGuiMouseCursor_ResizeNWSE] = standard(GLFW_RESIZE_NWSE_CURSOR);
  cursors_[ImGuiMouseCursor_NotAllowed] = standard(GLFW_NOT_ALLOWED_CURSOR);
#endif
}

CursorShapes::~CursorShapes() {
  for (GLFWcursor* cursor : cursors_)
    if (cursor != nullptr) glfwDestroyCursor(cursor);
}

void CursorShapes::show(ImGuiMouseCursor wanted) {
  if (wanted == shown_) return;
  shown_ = wanted;
  if (wanted == ImGuiMouseCursor_None || wanted < 0 || wanted >= ImGuiMouseCursor_COUNT) {
    glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    return;
  }
  GLFWcursor* cursor =
      cursors_[wanted] != nullptr ? cursors_[wanted] : cursors_[ImGuiMouseCursor_Arrow];
  glfwSetCursor(window_, cursor);
  glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
}

}  // namespace veltrona::host
