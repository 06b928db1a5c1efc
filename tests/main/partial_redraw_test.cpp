// The real window host and interface under a virtual display, connected to the simulated radio
// over its pseudo-terminal: a frequency turned on the radio reaches the readout in a frame drawn
// in part, and that picture is complete: it equals, pixel for pixel, a whole redraw of the same
// state (nothing stale left from before the report, nothing torn); and what the display shows
// in the window, sent there in part too, is that same picture.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "temp_dir.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/hosted_app.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "window_image.hpp"

namespace {

using veltrona::host::Redraw;
using veltrona::host::RenderedFrame;

// The program's own application, with its record reachable by the test.
class ReachableApplication final : public veltrona::gui::HostedApp {
 public:
  ReachableApplication(veltrona::app::AppEnvironment environment,
                       veltrona::gui::TextureService& textures)
      : app(std::move(environment)), textures_(textures) {}
  void update() override {
    veltrona::gui::run_frame(app, veltrona::gui::fonts_in(*ImGui::GetIO().Fonts), &textures_);
  }
  bool take_news() override {
    return veltrona::app::take_link_news(app, veltrona::app::Clock::now());
  }
  void on_exit() override { veltrona::gui::exit_application(app); }

  veltrona::app::ControllerApp app;

 private:
  veltrona::gui::TextureService& textures_;
};

using Picture = std::vector<std::uint8_t>;

// The whole current picture, which the host leaves bound for reading after every frame.
Picture read_picture(const RenderedFrame& frame) {
  Picture pixels(static_cast<std::size_t>(frame.framebuffer_width) * frame.framebuffer_height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frame.framebuffer_width, frame.framebuffer_height, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  return pixels;
}

// What the display holds in the window, in the same layout as read_picture. The frames before
// were shown through the same X connection, so the display has taken them in when it answers.
Picture read_screen(const RenderedFrame& frame) {
  return veltrona::testing::read_current_window(frame.framebuffer_width, frame.framebuffer_height);
}

// What the frame asked to draw: two frames with the same digest show the same state. The
// callbacks the host puts around opaque images (blending off, then on) are the host's, not the
// frame's: they are left out.
std::uint64_t draw_digest() {
  std::uint64_t hash = 1469598103934665603ull;
  const auto mix = [&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
      hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  const ImDrawData* data = ImGui::GetDrawData();
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    mix(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      mix(&cmd.ClipRect, sizeof cmd.ClipRect);
      const ImTextureID texture = cmd.GetTexID();
      mix(&texture, sizeof texture);
      mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      mix(&cmd.ElemCount, sizeof cmd.ElemCount);
    }
  }
  return hash;
}

std::size_t differing_pixels(const Picture& a, const Picture& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    n += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
  return n;
}

// One pass of the scene, driven from the host's after-frame hook.
struct Scene {
  enum class Step { Connecting, Before, AwaitReport, Settling, WholeRedraw, Done };
  Step step = Step::Connecting;
  ReachableApplication* application = nullptr;
  veltrona::sim::SimulatedRadio* radio = nullptr;
  veltrona::host::CloseRequest* close = nullptr;
  std::uint64_t reported_hz = 14'123'450;
  int settled_frames = 0;
  long long frames_left = 2000;  // about a minute at the paced rate: a stuck scene ends
  int attempts = 0;
  // The link's events, held aside while the whole redraw is made so that the state stays.
  std::optional<veltrona::Receiver<veltrona::comm::LinkEvent>> held;

  Picture before, partial, whole, on_screen;
  Redraw report_redraw = Redraw::None;
  std::uint64_t last_digest = 0, partial_digest = 0, whole_digest = 0;
  bool drawn_whole_since_report = false;
  bool finished = false;

  void after_frame(const RenderedFrame& frame) {
    veltrona::app::ControllerApp& app = application->app;
    frame.repaint.request_repaint();
    if (--frames_left <= 0) step = Step::Done;
    switch (step) {
      case Step::Connecting:
        if (app.connected() && app.vfo().frequency == radio->state().vfo[0].frequency_hz &&
            ++settled_frames >= 20)
          step = Step::Before;
        break;
      case Step::Before:
        before = read_picture(frame);
        ++attempts;
        // The megahertz and the kilohertz change: with the scope window over the right part of
        // the readout, the left part still shows the report.
        reported_hz += 1'001'000;
        radio->tune(reported_hz);
        step = Step::AwaitReport;
        break;
      case Step::AwaitReport:
        if (app.vfo().frequency != reported_hz) break;
        report_redraw = frame.redraw;
        drawn_whole_since_report = false;
        // No news from here on, so that the state settles and stays for the whole redraw.
        held = std::move(app.link.event_receiver);
        app.link.event_receiver.reset();
        last_digest = draw_digest();
        step = Step::Settling;
        break;
      case Step::Settling: {
        // Some items lay out from the previous frame's sizes: the picture is the one of the
        // report once two frames in a row ask for the same drawing.
        drawn_whole_since_report |= frame.redraw == Redraw::Whole;
        const std::uint64_t digest = draw_digest();
        if (digest != last_digest) {
          last_digest = digest;
          break;
        }
        partial = read_picture(frame);
        // The frame before drew the same, and has been shown.
        on_screen = read_screen(frame);
        partial_digest = digest;
        frame.redraw_whole_next();
        step = Step::WholeRedraw;
        break;
      }
      case Step::WholeRedraw:
        if (frame.redraw != Redraw::Whole) break;
        whole = read_picture(frame);
        whole_digest = draw_digest();
        app.link.event_receiver = std::move(held);
        held.reset();
        // A turned minute between the two frames changes the state: try again.
        if (whole_digest != partial_digest && attempts < 3) {
          step = Step::Before;
          break;
        }
        finished = true;
        step = Step::Done;
        break;
      case Step::Done:
        if (held) app.link.event_receiver = std::move(held);
        held.reset();
        close->request();
        break;
    }
  }
};

// Run with the main window alone, then with the scope window open over the main panel (what
// its opaque background hides is left out of the frames drawn in part).
class PartialRedraw : public ::testing::TestWithParam<bool> {};

TEST_P(PartialRedraw, ARadioReportDrawnInPartEqualsAWholeRedrawOfTheSameState) {
  const bool scope_window = GetParam();
  veltrona::testing::TempDir dir;
  veltrona::sim::SimulatorOptions options;
  options.link_path = dir / "ic7300";
  auto started = veltrona::sim::SimulatedRadio::start(options);
  ASSERT_TRUE(started.ok()) << started.error();
  std::unique_ptr<veltrona::sim::SimulatedRadio> radio = std::move(*started);

  Scene scene;
  scene.radio = radio.get();
  veltrona::host::CloseRequest close;
  scene.close = &close;
  veltrona::host::HostOptions host;
  host.title = "Veltrona";
  host.ui_memory_file = (dir / "veltrona_ui.ini").string();
  if (scope_window) {
    // Over the right part of the frequency readout, so that the report is seen in part.
    std::ofstream(host.ui_memory_file) << "[Window][Analyseur de Spectre & Waterfall]\n"
                                          "Pos=150,100\nSize=495,346\nCollapsed=0\n";
  }
  host.after_render = [&](const RenderedFrame& frame) { scene.after_frame(frame); };
  const auto create = [&](veltrona::RepaintHandle repaint,
                          veltrona::gui::TextureService& textures) {
    veltrona::app::AppEnvironment environment;
    environment.working_directory = dir.path();
    environment.repaint = std::move(repaint);
    environment.browser_opener = "veltrona-test-no-browser";
    auto application = std::make_unique<ReachableApplication>(std::move(environment), textures);
    application->app.port_name = options.link_path.string();
    application->app.scope.scope_show_window = scope_window;
    const auto connected = application->app.start_link();
    EXPECT_TRUE(connected.ok()) << connected.error();
    scene.application = application.get();
    return std::unique_ptr<veltrona::gui::HostedApp>(std::move(application));
  };
  ASSERT_EQ(veltrona::host::run_window(host, create, close), 0);

  ASSERT_TRUE(scene.finished) << "the scene stopped at step " << static_cast<int>(scene.step);
  EXPECT_EQ(scene.report_redraw, Redraw::Region) << "the report was drawn in part";
  EXPECT_FALSE(scene.drawn_whole_since_report) << "and so was every frame after it";
  ASSERT_EQ(scene.whole_digest, scene.partial_digest) << "the same state both times";
  EXPECT_GT(differing_pixels(scene.before, scene.partial), 0u) << "the readout changed";
  ASSERT_EQ(scene.partial.size(), scene.whole.size());
  EXPECT_EQ(differing_pixels(scene.partial, scene.whole), 0u)
      << "pixels of the partly drawn picture that a whole redraw draws otherwise";
  ASSERT_EQ(scene.on_screen.size(), scene.partial.size()) << "the window's image was read";
  EXPECT_EQ(differing_pixels(scene.on_screen, scene.partial), 0u)
      << "pixels the display shows otherwise than the picture drawn";
}

INSTANTIATE_TEST_SUITE_P(Windows, PartialRedraw, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& case_info) {
                           return case_info.param ? "WithTheScopeWindowOpen" : "MainWindowOnly";
                         });

}  // namespace
