// The window's picture, kept from frame to frame so that a frame redraws only its damaged
// region. Where frames are shown without a buffer swap (see RegionPresenter) the back buffer
// itself keeps it; elsewhere a framebuffer object of its own does, copied to the back buffer
// before it is shown (whole before a swap, which keeps nothing of the back buffer).
#pragma once

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "host/frame_damage.hpp"

namespace veltrona::host {

// What the window is cleared to: the toolkit's default, unmultiplied RGBA (12, 12, 12, 180).
inline constexpr float kWindowClearColour[4] = {12 / 255.0f, 12 / 255.0f, 12 / 255.0f,
                                                180 / 255.0f};

class PictureCanvas {
 public:
  enum class Store {
    OwnFramebuffer,  // the window's buffers are swapped
    BackBuffer,      // never swapped: the back buffer keeps what was drawn into it
  };

  // Needs the window's OpenGL context current; so does every call and the destructor.
  explicit PictureCanvas(Store store);
  ~PictureCanvas();
  PictureCanvas(const PictureCanvas&) = delete;
  PictureCanvas& operator=(const PictureCanvas&) = delete;

  // False when the picture is not kept: no framebuffer objects in the driver (frames are then
  // drawn whole, straight into the back buffer).
  bool usable() const { return usable_; }
  bool in_back_buffer() const { return store_ == Store::BackBuffer; }

  // Gives the canvas this size in pixels. Returns true when its storage was (re)made: the
  // picture it held is gone.
  bool fit(int width, int height);

  // Draws `frame` as `plan` says (its parts, cleared first where no opaque shape repaints them;
  // or everything) and returns the pixels drawn. `frame` is confined to the parts (see
  // confine_to_parts); `opaque_images` are the textures whose texels are all opaque, drawn
  // without blending where their colour is opaque too.
  std::int64_t draw(ImDrawData& frame, const RedrawPlan& plan, const float clear_colour[4],
                    std::vector<ImTextureID> opaque_images);

  // Copies `region` of the picture (the whole of it by default) into the window's back buffer
  // (where the back buffer keeps the picture, it is there already).
  void show();
  void show(const PixelRect& region);

  // Leaves the canvas bound for reading (glReadPixels then reads the current picture).
  void bind_for_reading() const;

 private:
  struct Gl;  // the framebuffer object functions, looked up at run time
  std::unique_ptr<Gl> gl_;
  Store store_;
  bool usable_ = false;
  bool sized_ = false;
  unsigned int framebuffer_ = 0;
  unsigned int colour_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace veltrona::host
