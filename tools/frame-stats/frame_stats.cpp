// veltrona-frame-stats <counters-file>: the real program (same window host, same application)
// that keeps running totals of its frames and writes them to <counters-file> as one line:
// requests answered, frames run, frames drawn whole, frames drawn in part, frames not drawn,
// pixels drawn, triangles handed to the renderer (those of commands left with something to
// draw), frames that uploaded a texture. The line is written after the first frame, on each
// SIGUSR2 and at exit, from a thread of its own: writing it after every frame would cost more
// than the frames measured. SIGINT and SIGTERM close the window through the normal exit path,
// as for the program itself; SIGUSR1 writes the picture of the next frame as
// <counters-file>.<n>.png (n from 1).
#include <imgui.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include <pthread.h>
#include <signal.h>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "png_picture.hpp"
#include "veltrona/comm/port_guardian.hpp"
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
  std::uint64_t triangles = 0;
};

// The triangles the renderer is given: those of the commands whose clip rectangle still holds
// pixels (the host narrows the clip rectangles of a frame drawn in part to its region).
std::uint64_t triangles_rendered(const veltrona::host::RenderedFrame& frame) {
  if (frame.redraw == veltrona::host::Redraw::None) return 0;
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return 0;
  std::uint64_t triangles = 0;
  for (int l = 0; l < data->CmdListsCount; ++l)
    for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer)
      if (cmd.UserCallback == nullptr && cmd.ClipRect.z > cmd.ClipRect.x &&
          cmd.ClipRect.w > cmd.ClipRect.y)
        triangles += cmd.ElemCount / 3;
  return triangles;
}

// Written beside the file and renamed over it, so a reader never sees half a line.
void write_totals(const std::string& path, const Totals& t, std::uint64_t answer) {
  const std::string temporary = path + ".tmp";
  if (std::FILE* file = std::fopen(temporary.c_str(), "w")) {
    std::fprintf(file,
                 "answer=%llu frames=%llu whole=%llu region=%llu none=%llu pixels=%lld "
                 "triangles=%llu uploads=%llu\n",
                 static_cast<unsigned long long>(answer), static_cast<unsigned long long>(t.frames),
                 static_cast<unsigned long long>(t.whole),
                 static_cast<unsigned long long>(t.region), static_cast<unsigned long long>(t.none),
                 static_cast<long long>(t.pixels), static_cast<unsigned long long>(t.triangles),
                 static_cast<unsigned long long>(t.uploads));
    std::fclose(file);
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
  }
}

// The totals the frames add to, and the thread that writes them out: once after the first
// frame, then for each SIGUSR2 (which every thread keeps blocked, so only this one takes it),
// with the number of requests answered so far, and at exit.
class TotalsWriter {
 public:
  explicit TotalsWriter(std::string path)
      : path_(std::move(path)), thread_([this](std::stop_token stop) { run(stop); }) {}

  // Blocks the request signal in the calling thread and in every thread it starts from now on;
  // call before the writer and the window exist.
  static void block_requests() {
    sigset_t requests = request_set();
    pthread_sigmask(SIG_BLOCK, &requests, nullptr);
  }

  void add(const Totals& totals) {
    std::lock_guard lock(mutex_);
    totals_ = totals;
  }

 private:
  static sigset_t request_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR2);
    return set;
  }
  Totals current() {
    std::lock_guard lock(mutex_);
    return totals_;
  }
  void run(std::stop_token stop) {
    const sigset_t requests = request_set();
    std::uint64_t answers = 0;
    bool first_written = false;
    while (!stop.stop_requested()) {
      const timespec wait{0, 100'000'000};
      const bool asked = sigtimedwait(&requests, nullptr, &wait) == SIGUSR2;
      const Totals totals = current();
      if (asked) {
        write_totals(path_, totals, ++answers);
      } else if (!first_written && totals.frames > 0) {
        write_totals(path_, totals, answers);  // the scripts wait for the first frame
        first_written = true;
      }
    }
    write_totals(path_, current(), answers);
  }

  const std::string path_;
  std::mutex mutex_;
  Totals totals_;
  std::jthread thread_;  // last: started once the rest exists, joined first
};

}  // namespace

int main(int argc, char** argv) {
  // The station it runs guards its radio port with a copy of this same program.
  if (const auto guardian_status = veltrona::comm::run_port_guardian_if_asked(argc, argv))
    return *guardian_status;
  if (argc != 2) {
    std::fprintf(stderr, "usage: veltrona-frame-stats <counters-file>\n");
    return 2;
  }
  const std::string counters = argv[1];
  veltrona::host::HostOptions options;
  options.title = std::string(veltrona::gui::kWindowTitle);
  Totals totals;
  TotalsWriter::block_requests();
  TotalsWriter writer(counters);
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
    totals.triangles += triangles_rendered(frame);
    if (frame.texture_uploads > 0) ++totals.uploads;
    writer.add(totals);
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
