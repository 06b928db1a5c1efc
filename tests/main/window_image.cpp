// XGetImage on the X window behind the current GLFW context (the GLX drawable GLFW makes
// current is not an X window, so the window comes from GLFW itself).
#include "window_image.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GLFW's X11 accessors, declared as glfw3native.h does (that header wants the XRandR headers).
extern "C" {
GLFWAPI Display* glfwGetX11Display(void);
GLFWAPI Window glfwGetX11Window(GLFWwindow* window);
}

namespace veltrona::testing {

namespace {

// The shift that brings a colour mask's lowest bit to bit 0.
int shift_of(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1ul) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

std::vector<std::uint8_t> read_current_window(int width, int height) {
  Display* display = glfwGetX11Display();
  GLFWwindow* current = glfwGetCurrentContext();
  if (display == nullptr || current == nullptr || width <= 0 || height <= 0) return {};
  XImage* image =
      XGetImage(display, glfwGetX11Window(current), 0, 0, static_cast<unsigned int>(width),
                static_cast<unsigned int>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  const int red = shift_of(image->red_mask), green = shift_of(image->green_mask),
            blue = shift_of(image->blue_mask);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long value = XGetPixel(image, x, y);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>((value & image->red_mask) >> red);
      p[1] = static_cast<std::uint8_t>((value & image->green_mask) >> green);
      p[2] = static_cast<std::uint8_t>((value & image->blue_mask) >> blue);
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace veltrona::testing
