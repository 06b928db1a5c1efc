// The real window host and interface under a virtual display with a window manager (openbox):
// the window starts at 950 x 600, grows to 1400 x 950, shrinks back, is maximised and restored.
// After each change the process is still there, what the display shows in the window equals a
// whole redraw of the same state (nothing shifted, nothing stale from the size before), and a
// click on a button's drawn centre, sent through the display server, presses that button.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "hosted_scene.hpp"
#include "temp_dir.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/hosted_app.hpp"
#include "veltrona/gui/widgets/item_observer.hpp"
#include "window_image.hpp"

// Last: Xlib's macros (None, Bool) would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern "C" {
GLFWAPI Window glfwGetX11Window(GLFWwindow* window);
}

extern char** environ;

namespace {

using veltrona::testing::differing_pixels;
using veltrona::testing::draw_digest;
using veltrona::testing::Picture;
using veltrona::testing::ReachableApplication;
using veltrona::testing::read_picture;

using veltrona::host::Redraw;
using veltrona::host::RenderedFrame;

// Where each labelled item was laid out in the last frame that laid it out, in points.
class ItemPlaces final : public veltrona::gui::ItemObserver {
 public:
  void item_added(ImGuiID id, const ImVec2& min, const ImVec2& max) override {
    boxes_[id] = {min, max};
  }
  void item_info(ImGuiID id, const char* label, int) override {
    if (label != nullptr) labels_[label] = id;
  }
  std::optional<ImVec2> centre(const std::string& label) const {
    const auto id = labels_.find(label);
    if (id == labels_.end()) return std::nullopt;
    const auto box = boxes_.find(id->second);
    if (box == boxes_.end()) return std::nullopt;
    return ImVec2((box->second.first.x + box->second.second.x) * 0.5f,
                  (box->second.first.y + box->second.second.y) * 0.5f);
  }

 private:
  std::map<ImGuiID, std::pair<ImVec2, ImVec2>> boxes_;
  std::map<std::string, ImGuiID> labels_;
};

// A child process of the test, ended with it.
class Child {
 public:
  explicit Child(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

int run(const std::vector<std::string>& arguments) {
  Child child(arguments);
  return child.started() ? 0 : -1;
}

// Runs a command to its end (xdotool's click).
bool run_to_end(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& a : arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool window_manager_running() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &left, &data) == Success &&
      count == 1;
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return found;
}

enum class Change { Grow, Shrink, Maximise, Restore };

struct Step {
  Change change;
  const char* name;
  const char* button;  // pressed after the change
  std::uint8_t filter;
};

constexpr Step kSteps[] = {
    {Change::Shrink, "at the start (950 x 600)", "FIL2", 2},
    {Change::Grow, "grown to 1400 x 950", "FIL3", 3},
    {Change::Shrink, "shrunk to 950 x 600", "FIL1", 1},
    {Change::Maximise, "maximised", "FIL2", 2},
    {Change::Restore, "restored", "FIL3", 3},
};

struct Outcome {
  bool reached = false;
  int width = 0, height = 0;
  std::size_t screen_vs_whole = 0;
  std::size_t screen_size = 0, whole_size = 0;
  bool clicked = false;
};

struct Scene {
  // After each change: the layout settles at the new size, the button is clicked (frames drawn
  // in part follow: hover, press, the new filter), the picture settles, and what the display
  // shows is compared with a whole redraw.
  enum class Phase {
    Change,
    AwaitSize,
    SettleLayout,
    Click,
    AwaitClick,
    Settle,
    WholeRedraw,
    Done
  };
  Phase phase = Phase::Change;
  std::size_t step = 0;
  ReachableApplication* application = nullptr;
  ItemPlaces* places = nullptr;
  veltrona::host::CloseRequest* close = nullptr;
  long long frames_left = 4000;
  int waited = 0;
  std::uint64_t digest = 0;
  int stable = 0;
  Picture on_screen;
  std::vector<Outcome> outcomes = std::vector<Outcome>(std::size(kSteps));

  bool size_reached(const RenderedFrame& frame) const {
    const std::pair size{frame.framebuffer_width, frame.framebuffer_height};
    switch (kSteps[step].change) {
      case Change::Grow:
        return size == std::pair{1400, 950};
      case Change::Shrink:
      case Change::Restore:
        return size == std::pair{950, 600};
      case Change::Maximise:
        return size.first > 1400 && size.second > 950;
    }
    return false;
  }

  // True once a few frames in a row asked for the same drawing at the same size.
  bool settled(const RenderedFrame& frame, Outcome& outcome) {
    const std::uint64_t now = draw_digest();
    stable = (now == digest && frame.framebuffer_width == outcome.width &&
              frame.framebuffer_height == outcome.height)
                 ? stable + 1
                 : 0;
    digest = now;
    outcome.width = frame.framebuffer_width;
    outcome.height = frame.framebuffer_height;
    return stable >= 3;
  }

  void change_size(GLFWwindow* window) {
    switch (kSteps[step].change) {
      case Change::Grow:
        glfwSetWindowSize(window, 1400, 950);
        break;
      case Change::Shrink:
        glfwSetWindowSize(window, 950, 600);
        break;
      case Change::Maximise:
        glfwMaximizeWindow(window);
        break;
      case Change::Restore:
        glfwRestoreWindow(window);
        break;
    }
  }

  void after_frame(const RenderedFrame& frame) {
    frame.repaint.request_repaint();
    GLFWwindow* window = glfwGetCurrentContext();
    if (--frames_left <= 0) phase = Phase::Done;
    Outcome& outcome = outcomes[std::min(step, outcomes.size() - 1)];
    switch (phase) {
      case Phase::Change:
        change_size(window);
        waited = 0;
        phase = Phase::AwaitSize;
        break;
      case Phase::AwaitSize:
        if (size_reached(frame)) {
          stable = 0;
          phase = Phase::SettleLayout;
        } else if (++waited > 300) {
          phase = Phase::Done;  // the window manager never gave that size
        }
        break;
      case Phase::SettleLayout:
        if (settled(frame, outcome)) phase = Phase::Click;
        break;
      case Phase::Click: {
        const auto centre = places->centre(kSteps[step].button);
        if (!centre) {
          phase = Phase::Done;
          break;
        }
        // The pointer goes where the button is drawn; the display server delivers the click.
        run_to_end({"xdotool", "mousemove", "--window", std::to_string(glfwGetX11Window(window)),
                    std::to_string(static_cast<int>(centre->x)),
                    std::to_string(static_cast<int>(centre->y)), "click", "1"});
        waited = 0;
        phase = Phase::AwaitClick;
        break;
      }
      case Phase::AwaitClick:
        if (application->app.vfo().filter == kSteps[step].filter) {
          outcome.clicked = true;
        } else if (++waited < 60) {
          break;
        }
        stable = 0;
        phase = Phase::Settle;
        break;
      case Phase::Settle:
        if (!settled(frame, outcome)) break;
        outcome.reached = true;
        // The frames before drew the same, and have been shown.
        on_screen = veltrona::testing::read_current_window(frame.framebuffer_width,
                                                           frame.framebuffer_height);
        frame.redraw_whole_next();
        phase = Phase::WholeRedraw;
        break;
      case Phase::WholeRedraw: {
        if (frame.redraw != Redraw::Whole) break;
        if (draw_digest() != digest) {  // the minute turned meanwhile
          stable = 0;
          phase = Phase::Settle;
          break;
        }
        const Picture whole = read_picture(frame);
        outcome.screen_size = on_screen.size();
        outcome.whole_size = whole.size();
        outcome.screen_vs_whole = differing_pixels(on_screen, whole);
        phase = ++step >= std::size(kSteps) ? Phase::Done : Phase::Change;
        break;
      }
      case Phase::Done:
        close->request();
        break;
    }
  }
};

TEST(WindowResize, EveryChangeOfSizeShowsAWholeRedrawAndClicksLandWhereButtonsAreDrawn) {
  if (run({"openbox", "--version"}) != 0 || run({"xdotool", "version"}) != 0)
    GTEST_SKIP() << "openbox or xdotool is not installed";
  // Under a full parallel test run openbox now and then fails to open the display it is given
  // ("Failed to open the display"), while the test itself opens it: it is started again, up to
  // three times, rather than taken for a fault of the program.
  std::optional<Child> window_manager;
  for (int attempt = 0; attempt < 3 && !window_manager_running(); ++attempt) {
    window_manager.reset();
    window_manager.emplace(std::vector<std::string>{"openbox"});
    ASSERT_TRUE(window_manager->started());
    for (int i = 0; i < 100 && !window_manager_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(window_manager_running()) << "openbox did not start";

  veltrona::testing::TempDir dir;
  Scene scene;
  ItemPlaces places;
  scene.places = &places;
  veltrona::host::CloseRequest close;
  scene.close = &close;
  veltrona::host::HostOptions host;
  host.title = "Veltrona";
  host.width = 950;
  host.height = 600;
  host.ui_memory_file = (dir / "veltrona_ui.ini").string();
  host.after_render = [&](const RenderedFrame& frame) { scene.after_frame(frame); };
  const auto create = [&](veltrona::RepaintHandle repaint,
                          veltrona::gui::TextureService& textures) {
    veltrona::gui::observe_items(*ImGui::GetCurrentContext(), &places);
    veltrona::app::AppEnvironment environment;
    environment.working_directory = dir.path();
    environment.repaint = std::move(repaint);
    environment.browser_opener = "veltrona-test-no-browser";
    auto application = std::make_unique<ReachableApplication>(std::move(environment), textures);
    scene.application = application.get();
    return std::unique_ptr<veltrona::gui::HostedApp>(std::move(application));
  };
  ASSERT_EQ(veltrona::host::run_window(host, create, close), 0);

  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    SCOPED_TRACE(kSteps[i].name);
    const Outcome& outcome = scene.outcomes[i];
    ASSERT_TRUE(outcome.reached) << "the window never settled at that size";
    ASSERT_EQ(outcome.screen_size, outcome.whole_size) << "the window's image was read";
    EXPECT_EQ(outcome.screen_vs_whole, 0u)
        << "pixels the display shows otherwise than a whole redraw, at " << outcome.width << " x "
        << outcome.height;
    EXPECT_TRUE(outcome.clicked) << kSteps[i].button << " was not pressed by a click on it";
  }
}

}  // namespace
