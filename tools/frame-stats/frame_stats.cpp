// veltrona-frame-stats <counters-file>: the real program (same window host, same application)
// that, after every frame, rewrites <counters-file> with one line of running totals: frames run,
// frames drawn whole, frames drawn in part, frames not drawn, pixels drawn, frames that uploaded
// a texture. SIGINT and SIGTERM close the window through the normal exit path, as for the program
// itself; SIGUSR1 writes the picture of the next frame as <counters-file>.<n>.png (n from 1).
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "png_picture.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/version.hpp"

namespace {

std::atomic<veltrona::host::CloseRequest*> close_on_signal{nullptr};
std::atomic<bool> picture_asked{false};

extern "C" void ask_for_picture(int) {
  picture_asked.store(true);
}

extern "C" void ask_window_to_close(int) {
  if (auto* close = close_on_signal.load()) close->request();
}

struct Totals {
  std::uint64_t frames = 0, whole = 0, region = 0, none = 0;
  std::uint64_t uploads = 0;  // frames that uploaded a texture: waterfall sweeps shown
  std::int64_t pixels = 0;
};

// Written beside the file and renamed over it, so a reader never sees half a line.
void write_totals(const std::string& path, const Totals& t) {
  const std::string temporary = path + ".tmp";
  if (std::FILE* file = std::fopen(temporary.c_str(), "w")) {
    std::fprintf(file, "frames=%llu whole=%llu region=%llu none=%llu pixels=%lld uploads=%llu\n",
                 static_cast<unsigned long long>(t.frames),
                 static_cast<unsigned long long>(t.whole),
                 static_cast<unsigned long long>(t.region), static_cast<unsigned long long>(t.none),
                 static_cast<long long>(t.pixels), static_cast<unsigned long long>(t.uploads));
    std::fclose(file);
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: veltrona-frame-stats <counters-file>\n");
    return 2;
  }
  const std::string counters = argv[1];
  veltrona::host::HostOptions options;
  options.title = std::string(veltrona::gui::kWindowTitle);
  Totals totals;
  int pictures = 0;
  options.after_render = [&](const veltrona::host::RenderedFrame& frame) {
    ++totals.frames;
    switch (frame.redraw) {
      case veltrona::host::Redraw::Whole:
        ++totals.whole;
        break;
      case veltrona::host::Redraw::Region:
        ++totals.region;
        break;
      case veltrona::host::Redraw::None:
        ++totals.none;
        break;
    }
    if (picture_asked.exchange(false)) {
      const std::string path = counters + "." + std::to_string(++pictures) + ".png";
      if (!veltrona::tools::write_png(path, frame.framebuffer_width, frame.framebuffer_height))
        std::fprintf(stderr, "veltrona-frame-stats : écriture de %s impossible\n", path.c_str());
    }
    totals.pixels += frame.pixels_drawn;
    if (frame.texture_uploads > 0) ++totals.uploads;
    write_totals(counters, totals);
  };
  veltrona::host::CloseRequest close;
  close_on_signal.store(&close);
  std::signal(SIGINT, ask_window_to_close);
  std::signal(SIGTERM, ask_window_to_close);
  // Taken at the next frame: a connected program runs some every second.
  std::signal(SIGUSR1, ask_for_picture);
  const int status = veltrona::host::run_window(
      options,
      [](veltrona::RepaintHandle repaint, veltrona::gui::TextureService& textures) {
        return veltrona::gui::create_application(std::move(repaint), textures);
      },
      close);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  close_on_signal.store(nullptr);
  return status;
}
