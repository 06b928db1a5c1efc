// The GLX side of the region presenter. The display and drawable are those of the current
// context, which GLFW made current for the window; glXCopySubBufferMESA is looked up through
// GLFW only once the GLX extension string names it (a looked-up pointer alone proves nothing).
#include "host/region_presenter.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <GL/glx.h>
#endif

namespace veltrona::host {

RegionPresenter::RegionPresenter() {
#if !defined(_WIN32) && !defined(__APPLE__)
  if (glXGetCurrentDisplay() == nullptr || glXGetCurrentDrawable() == 0) return;
  if (glfwExtensionSupported("GLX_MESA_copy_sub_buffer") != GLFW_TRUE) return;
  copy_ = glfwGetProcAddress("glXCopySubBufferMESA");
#endif
}

void RegionPresenter::present(const PixelRect& region, int framebuffer_height) const {
#if !defined(_WIN32) && !defined(__APPLE__)
  if (copy_ == nullptr || region.empty()) return;
  // GLX counts rows from the bottom.
  const auto copy = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(copy_);
  copy(glXGetCurrentDisplay(), glXGetCurrentDrawable(), region.x0, framebuffer_height - region.y1,
       region.x1 - region.x0, region.y1 - region.y0);
#else
  (void)region;
  (void)framebuffer_height;
#endif
}

}  // namespace veltrona::host
