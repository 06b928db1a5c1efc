// Shows one rectangle of the window's back buffer on screen without a buffer swap, where the
// window system offers it (GLX_MESA_copy_sub_buffer on X11): a frame drawn in part then hands
// the display only its damaged pixels instead of the whole window. A copy the display server
// refuses (an X error) is caught here rather than ending the program, and reported.
#pragma once

#include <string>

#include "host/pixel_rect.hpp"

namespace veltrona::host {

class RegionPresenter {
 public:
  // Looks for the extension in the window's OpenGL context, which must be current; so must it
  // be for every call.
  RegionPresenter();
  // One that never presents in part (whole swaps only).
  static RegionPresenter none() { return RegionPresenter(nullptr); }

  // False where only a whole swap can show a frame (Windows, Wayland, drivers without it).
  bool usable() const { return copy_ != nullptr; }

  // Copies `region` (rows from the top) of the back buffer to the window; the back buffer keeps
  // its contents. False when the display server refused this copy or an earlier one.
  bool present(const PixelRect& region, int framebuffer_height) const;

  // Whether the display server has refused a copy so far, and what it said.
  bool refused() const;
  std::string refusal() const;

 private:
  // glXCopySubBufferMESA, kept under a neutral type so that this header needs no X11 one.
  using AnyFunction = void (*)();
  explicit RegionPresenter(AnyFunction copy) : copy_(copy) {}
  AnyFunction copy_ = nullptr;
};

}  // namespace veltrona::host
