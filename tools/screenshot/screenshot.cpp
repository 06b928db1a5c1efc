// veltrona-screenshot <out.png> [frames] [width height]: starts the real program (same window
// host, same application) on the current display, lets it draw `frames` frames (default 10),
// reads the last one's picture back before it is shown, writes it as a PNG and
// closes the window through the normal exit path.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/version.hpp"

namespace {

bool write_png(const std::string& path, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  // The host leaves the whole current picture bound for reading.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) return false;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // OpenGL's rows run bottom-up: a negative stride writes them top-down.
  const int stride = -width * 3;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), stride, nullptr);
  png_image_free(&image);
  return ok != 0;
}

int usage() {
  std::fprintf(stderr, "usage: veltrona-screenshot <out.png> [frames] [width height]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3 && argc != 5) return usage();
  const std::string out = argv[1];
  long long frames = 10;
  veltrona::host::HostOptions options;
  options.title = std::string(veltrona::gui::kWindowTitle);
  if (argc >= 3) {
    auto n = veltrona::parse_unsigned(argv[2], 100000);
    if (!n || *n == 0) return usage();
    frames = static_cast<long long>(*n);
  }
  if (argc == 5) {
    auto w = veltrona::parse_unsigned(argv[3], 16384);
    auto h = veltrona::parse_unsigned(argv[4], 16384);
    if (!w || !h) return usage();
    options.width = static_cast<int>(*w);
    options.height = static_cast<int>(*h);
  }

  veltrona::host::CloseRequest close;
  bool written = false;
  options.after_render = [&](const veltrona::host::RenderedFrame& frame) {
    if (frame.index + 1 < frames) {
      frame.repaint.request_repaint();
      return;
    }
    if (!written) {
      written = write_png(out, frame.framebuffer_width, frame.framebuffer_height);
      if (!written)
        std::fprintf(stderr, "veltrona-screenshot : écriture de %s impossible\n", out.c_str());
      close.request();
    }
  };
  const auto create = [](veltrona::RepaintHandle repaint, veltrona::gui::TextureService& textures) {
    return veltrona::gui::create_application(std::move(repaint), textures);
  };
  const int status = veltrona::host::run_window(options, create, close);
  if (status != 0) return status;
  return written ? 0 : 1;
}
