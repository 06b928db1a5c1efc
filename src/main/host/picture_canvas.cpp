// The kept picture: the back buffer, or one colour renderbuffer behind a framebuffer object
// copied to the back buffer with glBlitFramebuffer; drawn into with Dear ImGui's OpenGL renderer.
#include "host/picture_canvas.hpp"

#include "host/region_drawing.hpp"
#include "host/unblended_images.hpp"

#include <imgui_impl_opengl3.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

namespace veltrona::host {

struct PictureCanvas::Gl {
  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC gen_renderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC delete_renderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bind_renderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blit_framebuffer = nullptr;

  template <class F>
  static bool find(F& function, const char* name) {
    function = reinterpret_cast<F>(glfwGetProcAddress(name));
    return function != nullptr;
  }
  bool load() {
    return find(gen_framebuffers, "glGenFramebuffers") &&
           find(delete_framebuffers, "glDeleteFramebuffers") &&
           find(bind_framebuffer, "glBindFramebuffer") &&
           find(gen_renderbuffers, "glGenRenderbuffers") &&
           find(delete_renderbuffers, "glDeleteRenderbuffers") &&
           find(bind_renderbuffer, "glBindRenderbuffer") &&
           find(renderbuffer_storage, "glRenderbufferStorage") &&
           find(framebuffer_renderbuffer, "glFramebufferRenderbuffer") &&
           find(check_framebuffer_status, "glCheckFramebufferStatus") &&
           find(blit_framebuffer, "glBlitFramebuffer");
  }
};

PictureCanvas::PictureCanvas(Store store) : gl_(std::make_unique<Gl>()), store_(store) {
  const bool loaded = gl_->load();
  if (store_ == Store::BackBuffer) {
    // Nothing to make: the framebuffer functions only name the window's own framebuffer.
    usable_ = true;
    if (!loaded) gl_->bind_framebuffer = nullptr;
    return;
  }
  usable_ = loaded;
  if (usable_) gl_->gen_framebuffers(1, &framebuffer_);
}

PictureCanvas::~PictureCanvas() {
  if (!usable_ || store_ == Store::BackBuffer) return;
  gl_->bind_framebuffer(GL_FRAMEBUFFER, 0);
  if (colour_ != 0) gl_->delete_renderbuffers(1, &colour_);
  gl_->delete_framebuffers(1, &framebuffer_);
}

bool PictureCanvas::fit(int width, int height) {
  if (store_ == Store::BackBuffer) {
    // The window system makes the back buffer anew at another size.
    const bool same = sized_ && width == width_ && height == height_;
    width_ = width;
    height_ = height;
    sized_ = true;
    return !same;
  }
  if (!usable_ || (width == width_ && height == height_ && colour_ != 0)) return false;
  if (colour_ != 0) gl_->delete_renderbuffers(1, &colour_);
  colour_ = 0;
  width_ = width;
  height_ = height;
  if (width <= 0 || height <= 0) return true;
  gl_->gen_renderbuffers(1, &colour_);
  gl_->bind_renderbuffer(GL_RENDERBUFFER, colour_);
  gl_->renderbuffer_storage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl_->bind_renderbuffer(GL_RENDERBUFFER, 0);
  gl_->bind_framebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl_->framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  if (gl_->check_framebuffer_status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Drawn straight into the back buffer from now on.
    gl_->bind_framebuffer(GL_FRAMEBUFFER, 0);
    gl_->delete_renderbuffers(1, &colour_);
    colour_ = 0;
    usable_ = false;
  }
  gl_->bind_framebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

std::int64_t PictureCanvas::draw(ImDrawData& frame, const RedrawPlan& plan,
                                 const float clear_colour[4],
                                 std::vector<ImTextureID> opaque_images) {
  if (plan.redraw == Redraw::None) return 0;
  if (usable_ && gl_->bind_framebuffer != nullptr)
    gl_->bind_framebuffer(GL_FRAMEBUFFER, in_back_buffer() ? 0 : framebuffer_);
  const int fb_w = usable_ ? width_ : plan.region.x1;
  const int fb_h = usable_ ? height_ : plan.region.y1;
  glViewport(0, 0, fb_w, fb_h);
  glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], clear_colour[3]);
  std::int64_t pixels = std::int64_t{fb_w} * fb_h;
  if (plan.redraw == Redraw::Region && usable_) {
    pixels = 0;
    for (const PixelRect& part : plan.parts)
      pixels += part.area();
    const ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    const std::vector<PixelRect> to_clear = confine_to_parts(
        frame, plan.parts, OpaqueInk{fonts.TexID, fonts.TexUvWhitePixel, opaque_images});
    // A clear in part is drawn as a rectangle of its own by the software renderer, with its own
    // state to set up: where an opaque shape (a window's background) repaints the part, it is left
    // out.
    if (!to_clear.empty()) {
      glEnable(GL_SCISSOR_TEST);
      for (const PixelRect& part : to_clear) {
        // Scissor rows count from the bottom.
        glScissor(part.x0, fb_h - part.y1, part.x1 - part.x0, part.y1 - part.y0);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      glDisable(GL_SCISSOR_TEST);
    }
  } else {
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  draw_opaque_images_unblended(frame, opaque_images);
  ImGui_ImplOpenGL3_RenderDrawData(&frame);
  return pixels;
}

void PictureCanvas::show() {
  show(PixelRect{0, 0, width_, height_});
}

void PictureCanvas::show(const PixelRect& region) {
  if (!usable_ || in_back_buffer()) return;
  const PixelRect shown = region.intersected(PixelRect{0, 0, width_, height_});
  if (shown.empty()) return;
  glDisable(GL_SCISSOR_TEST);  // the blit obeys the scissor test too
  gl_->bind_framebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl_->bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Rows count from the bottom in OpenGL.
  const int bottom = height_ - shown.y1;
  const int top = height_ - shown.y0;
  gl_->blit_framebuffer(shown.x0, bottom, shown.x1, top, shown.x0, bottom, shown.x1, top,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_->bind_framebuffer(GL_FRAMEBUFFER, 0);
}

void PictureCanvas::bind_for_reading() const {
  if (!usable_ || gl_->bind_framebuffer == nullptr) return;
  gl_->bind_framebuffer(GL_READ_FRAMEBUFFER, in_back_buffer() ? 0 : framebuffer_);
  if (in_back_buffer()) glReadBuffer(GL_BACK);
}

}  // namespace veltrona::host
