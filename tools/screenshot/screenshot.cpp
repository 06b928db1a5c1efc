// veltrona-screenshot <out.png> [frames] [width height]: starts the real program (same window
// host, same application) on the current display, lets it draw `frames` frames (default 10),
// reads the last one's picture back before it is shown, writes it as a PNG and
// closes the window through the normal exit path.
#include <cstdio>
#include <string>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "png_picture.hpp"
#include "veltrona/comm/port_guardian.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/version.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: veltrona-screenshot <out.png> [frames] [width height]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The station it runs guards its radio port with a copy of this same program.
  if (const auto guardian_status = veltrona::comm::run_port_guardian_if_asked(argc, argv))
    return *guardian_status;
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
      written = veltrona::tools::write_png(out, frame.framebuffer_width, frame.framebuffer_height);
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
