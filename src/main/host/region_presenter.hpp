// Shows one rectangle of the window's back buffer on screen without a buffer swap, where the
// window system offers it (GLX_MESA_copy_sub_buffer on X11): a frame drawn in part then hands
// the display only its damaged pixels instead of the whole window.
#pragma once

#include "host/pixel_rect.hpp"

namespace veltrona::host {

class RegionPresenter {
 public:
  // Looks for the extension in the window's OpenGL context, which must be current; so must it
  // be for every call.
  RegionPresenter();

  // False where only a whole swap can show a frame (Windows, Wayland, drivers without it).
  bool usable() const { return copy_ != nullptr; }

  // Copies `region` (rows from the top) of the back buffer to the window; the back buffer keeps
  // its contents.
  void present(const PixelRect& region, int framebuffer_height) const;

 private:
  // glXCopySubBufferMESA, kept under a neutral type so that this header needs no X11 one.
  using AnyFunction = void (*)();
  AnyFunction copy_ = nullptr;
};

}  // namespace veltrona::host
