// The window's picture kept in a framebuffer object of its own: frames redraw only their
// damaged region into it, and it is copied to the back buffer before it is shown (whole before a
// swap, which keeps nothing of the back buffer; only the region when just that is shown).
#pragma once

#include <imgui.h>

#include <cstdint>
#include <memory>

#include "host/frame_damage.hpp"

namespace veltrona::host {

class PictureCanvas {
 public:
  // Needs the window's OpenGL context current; so does every call and the destructor.
  PictureCanvas();
  ~PictureCanvas();
  PictureCanvas(const PictureCanvas&) = delete;
  PictureCanvas& operator=(const PictureCanvas&) = delete;

  // False when the driver offers no framebuffer objects (frames are then drawn whole, straight
  // into the back buffer).
  bool usable() const { return usable_; }

  // Gives the canvas this size in pixels. Returns true when its storage was (re)made: the
  // picture it held is gone.
  bool fit(int width, int height);

  // Draws `frame` as `plan` says (clear and draw its parts, or everything) and returns the
  // pixels drawn. `frame` is confined to the parts (see confine_to_parts).
  std::int64_t draw(ImDrawData& frame, const RedrawPlan& plan, const float clear_colour[4]);

  // Copies `region` of the picture (the whole of it by default) into the window's back buffer.
  void show();
  void show(const PixelRect& region);

  // Leaves the canvas bound for reading (glReadPixels then reads the current picture).
  void bind_for_reading() const;

 private:
  struct Gl;  // the framebuffer object functions, looked up at run time
  std::unique_ptr<Gl> gl_;
  bool usable_ = false;
  unsigned int framebuffer_ = 0;
  unsigned int colour_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace veltrona::host
