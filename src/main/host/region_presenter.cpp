// The GLX side of the region presenter. The display and drawable are those of the current
// context, which GLFW made current for the window; glXCopySubBufferMESA is looked up through
// GLFW only once the GLX extension string names it (a looked-up pointer alone proves nothing).
// Xlib's default error handler ends the process; around every copy ours is installed instead:
// it notes an error caused by the copy's own requests and hands any other to the handler it
// replaced.
#include "host/region_presenter.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <GL/glx.h>
#endif

namespace veltrona::host {

#if !defined(_WIN32) && !defined(__APPLE__)
namespace {

// Xlib's error handler is one per process, and only the GUI thread presents: plain statics.
// The requests of the last two copies: the server's answer to one may come after the next.
struct SerialRange {
  unsigned long first = 1;
  unsigned long last = 0;
  bool holds(unsigned long serial) const { return serial >= first && serial <= last; }
};
struct CopyErrors {
  XErrorHandler replaced = nullptr;
  SerialRange latest, before;
  bool refused = false;
  std::string what;
};
CopyErrors copy_errors;

int note_copy_error(Display* display, XErrorEvent* error) {
  if (copy_errors.latest.holds(error->serial) || copy_errors.before.holds(error->serial)) {
    if (!copy_errors.refused) {
      char text[128] = {};
      XGetErrorText(display, error->error_code, text, sizeof text);
      copy_errors.what = std::string(text) + " (requête " +
                         std::to_string(static_cast<int>(error->request_code)) + "." +
                         std::to_string(static_cast<int>(error->minor_code)) + ")";
    }
    copy_errors.refused = true;
    return 0;
  }
  return copy_errors.replaced != nullptr ? copy_errors.replaced(display, error) : 0;
}

// Installs the handler unless it already is (GLFW puts Xlib's default back after some of its
// own calls).
void watch_copy_errors() {
  XErrorHandler previous = XSetErrorHandler(note_copy_error);
  if (previous != note_copy_error) copy_errors.replaced = previous;
}

}  // namespace
#endif

RegionPresenter::RegionPresenter() {
#if !defined(_WIN32) && !defined(__APPLE__)
  if (glXGetCurrentDisplay() == nullptr || glXGetCurrentDrawable() == 0) return;
  if (glfwExtensionSupported("GLX_MESA_copy_sub_buffer") != GLFW_TRUE) return;
  copy_ = glfwGetProcAddress("glXCopySubBufferMESA");
#endif
}

bool RegionPresenter::present(const PixelRect& region, int framebuffer_height) const {
#if !defined(_WIN32) && !defined(__APPLE__)
  if (copy_ == nullptr || copy_errors.refused) return false;
  if (region.empty()) return true;
  Display* display = glXGetCurrentDisplay();
  watch_copy_errors();
  // The handler stays: an error the server sends back later is still this copy's.
  copy_errors.before = copy_errors.latest;
  copy_errors.latest = {NextRequest(display), ~0ul};
  // GLX counts rows from the bottom.
  const auto copy = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(copy_);
  copy(display, glXGetCurrentDrawable(), region.x0, framebuffer_height - region.y1,
       region.x1 - region.x0, region.y1 - region.y0);
  copy_errors.latest.last = NextRequest(display) - 1;
  return !copy_errors.refused;
#else
  (void)region;
  (void)framebuffer_height;
  return false;
#endif
}

bool RegionPresenter::refused() const {
#if !defined(_WIN32) && !defined(__APPLE__)
  return copy_errors.refused;
#else
  return false;
#endif
}

std::string RegionPresenter::refusal() const {
#if !defined(_WIN32) && !defined(__APPLE__)
  return copy_errors.what;
#else
  return {};
#endif
}

}  // namespace veltrona::host
