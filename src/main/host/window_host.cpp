// The run loop behind run_window: GLFW callbacks note input and queue keys, the scheduler
// decides when a frame runs, and the loop sleeps in glfwWaitEvents[Timeout] otherwise.
#include "host/window_host.hpp"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/cursor_shapes.hpp"
#include "host/damage_parts.hpp"
#include "host/frame_damage.hpp"
#include "host/frame_scheduler.hpp"
#include "host/gl_texture_service.hpp"
#include "host/key_event_queue.hpp"
#include "host/picture_canvas.hpp"
#include "host/pointer_presence.hpp"
#include "host/region_presenter.hpp"
#include "host/window_geometry.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/widgets/context_queries.hpp"

namespace veltrona::host {

namespace {

std::string glfw_error_text() {
  const char* description = nullptr;
  glfwGetError(&description);
  return description != nullptr ? description : "raison inconnue";
}

// Every texture the frame draws with, apart from the font atlas.
std::vector<ImTextureID> images_shown(const ImDrawData& data) {
  std::vector<ImTextureID> out;
  const ImTextureID fonts = ImGui::GetIO().Fonts->TexID;
  for (int l = 0; l < data.CmdListsCount; ++l)
    for (const ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer)
      if (cmd.TextureId != fonts && std::find(out.begin(), out.end(), cmd.TextureId) == out.end())
        out.push_back(cmd.TextureId);
  return out;
}

int fail(const char* what, const std::string& why) {
  std::fprintf(stderr, "Veltrona : %s : %s\n", what, why.c_str());
  return 1;
}

// What other threads reach through the RepaintHandle: the scheduler and, while GLFW lives,
// the right to wake the run loop. Worker threads are never joined, so they may still ask for a
// repaint after the window is gone; `alive` (under the mutex) makes that a no-op.
// Another thread asking for a repaint at once has just sent news through a channel (the radio
// link after each event, the schedule download after each text): that wakes the loop to take
// the news in, and only news that changes the picture leads to a frame.
struct WakeState {
  std::mutex mutex;
  bool alive = true;
  FrameScheduler scheduler;
  std::thread::id gui_thread = std::this_thread::get_id();

  void request(std::chrono::milliseconds delay) {
    // The GUI thread's own requests (several a frame) only touch the lock-free scheduler, and
    // that thread alone ends the window: they take no lock, so they never wait while a worker
    // holds it to post its wake-up to the display server.
    if (std::this_thread::get_id() == gui_thread) {
      scheduler.request(delay);
      return;
    }
    std::lock_guard lock(mutex);
    if (!alive) return;
    if (delay <= std::chrono::milliseconds(0)) {
      if (!scheduler.news_waiting()) {
        scheduler.announce_news();
        glfwPostEmptyEvent();
      }
      return;
    }
    if (scheduler.request(delay)) glfwPostEmptyEvent();
  }
};

// Everything one open window needs; reached from the GLFW callbacks through the window's user
// pointer.
class Session {
 public:
  Session(const HostOptions& options, GLFWwindow* window, std::shared_ptr<WakeState> wake,
          WindowGeometrySection& geometry)
      : options_(options), window_(window), wake_(std::move(wake)), geometry_(geometry) {
    glfwSetWindowUserPointer(window_, this);
  }

  void install_callbacks();
  void update_scale();
  void run(gui::HostedApp& app, const GlTextureService& textures, CloseRequest& close);
  void remember_geometry();
  // Before the window goes: what was made with its context and its cursors.
  void release_window_objects() { canvas_.reset(), presenter_.reset(), cursors_.reset(); }
  RepaintHandle repaint_handle() const {
    return RepaintHandle([wake = wake_](std::chrono::milliseconds delay) { wake->request(delay); });
  }

 private:
  static Session& of(GLFWwindow* window) {
    return *static_cast<Session*>(glfwGetWindowUserPointer(window));
  }
  void input() { wake_->scheduler.note_input(); }
  void frame(gui::HostedApp& app, const GlTextureService& textures);
  void start_platform_frame(bool keyboard_decides);
  void draw(int fb_w, int fb_h, std::uint64_t texture_uploads,
            std::vector<ImTextureID> opaque_images);
  void prepare_presentation(int fb_w, int fb_h);
  void present_whole_by_swaps_from_now_on(const std::string& why);
  void rebuild_fonts();

  const HostOptions& options_;
  GLFWwindow* window_;
  std::shared_ptr<WakeState> wake_;
  WindowGeometrySection& geometry_;
  KeyEventQueue keys_;
  float pixels_per_point_ = 1.0f;  // framebuffer pixels per logical point
  float units_per_point_ = 1.0f;   // window (screen) coordinates per logical point
  float fonts_built_for_ = 0.0f;
  long long frames_ = 0;
  // Only what changed is drawn; the rest of the picture is kept in the canvas.
  std::unique_ptr<PictureCanvas> canvas_;
  // Where the window system can show part of the back buffer, a frame drawn in part is shown
  // without a swap, and only its region travels to the screen.
  std::unique_ptr<RegionPresenter> presenter_;
  // The framebuffer size the canvas and the presenter were made for; any other size makes both
  // anew (none yet: the first frame makes them).
  std::optional<std::pair<int, int>> presentation_size_;
  // After the display server refused a partial presentation, every frame is a whole swap.
  bool swaps_only_ = false;
  FrameDamage damage_;
  bool fonts_rebuilt_ = false;
  bool exposed_ = false;       // the window system lost what the window showed
  bool redraw_whole_ = false;  // asked for through RenderedFrame
  // Kept from GLFW's callbacks: asking the window system every frame costs a round trip each.
  std::pair<int, int> framebuffer_{0, 0};  // pixels
  std::pair<int, int> window_size_{0, 0};  // screen coordinates
  bool iconified_ = false;
  PointerTracker pointer_;
  std::unique_ptr<CursorShapes> cursors_;
  double last_frame_time_ = 0.0;
};

void Session::install_callbacks() {
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
    // GLFW_REPEAT is no transition: Dear ImGui makes its own repeats from a held key.
    if (action == GLFW_PRESS || action == GLFW_RELEASE) of(w).keys_.push(key, action == GLFW_PRESS);
    of(w).input();
  });
  glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int c) {
    ImGui_ImplGlfw_CharCallback(w, c);
    of(w).input();
  });
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
    if (action == GLFW_PRESS || action == GLFW_RELEASE)
      of(w).pointer_.button(button, action == GLFW_PRESS);
    of(w).input();
  });
  glfwSetScrollCallback(window_, [](GLFWwindow* w, double x, double y) {
    ImGui_ImplGlfw_ScrollCallback(w, x, y);
    of(w).input();
  });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
    of(w).pointer_.moved(static_cast<float>(x), static_cast<float>(y));
    of(w).input();
  });
  glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int entered) {
    of(w).pointer_.crossed(entered != 0);
    of(w).input();
  });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
    ImGui_ImplGlfw_WindowFocusCallback(w, focused);
    // Dear ImGui forgets every held key on focus loss; so must the queue.
    if (!focused) of(w).keys_.clear();
    of(w).input();
  });
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
    of(w).framebuffer_ = {width, height};
    of(w).input();
  });
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) {
    of(w).exposed_ = true;
    of(w).input();
  });
  glfwSetWindowPosCallback(window_, [](GLFWwindow* w, int, int) { of(w).remember_geometry(); });
  glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
    of(w).window_size_ = {width, height};
    of(w).remember_geometry();
    of(w).input();
  });
  glfwSetWindowMaximizeCallback(window_, [](GLFWwindow* w, int) { of(w).remember_geometry(); });
  // Back from the task bar: the first frame shows the state as it now is.
  glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int iconified) {
    of(w).iconified_ = iconified != 0;
    of(w).input();
  });
  glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float, float) {
    of(w).update_scale();
    of(w).input();
  });
}

void Session::update_scale() {
  float xscale = 1.0f;
  float yscale = 1.0f;
  glfwGetWindowContentScale(window_, &xscale, &yscale);
  int window_w = 0, window_h = 0, fb_w = 0, fb_h = 0;
  glfwGetWindowSize(window_, &window_w, &window_h);
  glfwGetFramebufferSize(window_, &fb_w, &fb_h);
  framebuffer_ = {fb_w, fb_h};
  window_size_ = {window_w, window_h};
  if (!cursors_) cursors_ = std::make_unique<CursorShapes>(window_);
  pixels_per_point_ = xscale > 0.0f ? xscale : 1.0f;
  // Where screen coordinates are pixels (Windows, X11) a point is `xscale` of them; where they
  // already are points (macOS) the framebuffer is the larger one.
  units_per_point_ = (fb_w > 0 && window_w > 0) ? pixels_per_point_ * window_w / fb_w : 1.0f;
  glfwSetWindowSizeLimits(window_,
                          static_cast<int>(std::lround(options_.min_width * units_per_point_)),
                          static_cast<int>(std::lround(options_.min_height * units_per_point_)),
                          GLFW_DONT_CARE, GLFW_DONT_CARE);
}

void Session::rebuild_fonts() {
  ImGuiIO& io = ImGui::GetIO();
  const bool had_texture = fonts_built_for_ > 0.0f;
  if (had_texture) ImGui_ImplOpenGL3_DestroyFontsTexture();
  gui::load_interface_fonts(*io.Fonts, pixels_per_point_);
  io.FontGlobalScale = 1.0f / pixels_per_point_;
  if (had_texture) ImGui_ImplOpenGL3_CreateFontsTexture();
  fonts_built_for_ = pixels_per_point_;
  fonts_rebuilt_ = true;
}

void Session::remember_geometry() {
  if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED)) return;
  WindowGeometry& g = geometry_.geometry;
  g.maximized = glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) != 0;
  // A maximised window keeps the place and size it will return to.
  if (!g.maximized) {
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetWindowPos(window_, &x, &y);
    glfwGetWindowSize(window_, &w, &h);
    g.x = x;
    g.y = y;
    g.width = static_cast<int>(std::lround(w / units_per_point_));
    g.height = static_cast<int>(std::lround(h / units_per_point_));
  }
  if (ImGuiContext* context = ImGui::GetCurrentContext()) gui::mark_settings_dirty(*context);
}

// What Dear ImGui's GLFW backend would ask the window system at every frame (window and
// framebuffer sizes, focus, pointer position and buttons) is taken from what the callbacks
// kept: each question is a round trip to the display server, and frames come 20 to 30 a second
// while connected.
void Session::start_platform_frame(bool keyboard_decides) {
  ImGuiIO& io = ImGui::GetIO();
  const auto [window_w, window_h] = window_size_;
  // The backend speaks screen coordinates; the interface speaks logical points.
  io.DisplaySize = ImVec2(window_w / units_per_point_, window_h / units_per_point_);
  const auto [fb_w, fb_h] = framebuffer_;
  if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0)
    io.DisplayFramebufferScale = ImVec2(fb_w / io.DisplaySize.x, fb_h / io.DisplaySize.y);

  const double now = glfwGetTime();
  io.DeltaTime = last_frame_time_ > 0.0 && now > last_frame_time_
                     ? static_cast<float>(now - last_frame_time_)
                     : 1.0f / 60.0f;
  last_frame_time_ = now;

  std::optional<bool> over_window_asked;
  if (keyboard_decides) {
    // GLFW's hovered attribute: over the window's content, with no other window covering it.
    over_window_asked = glfwGetWindowAttrib(window_, GLFW_HOVERED) != 0;
    if (*over_window_asked) {
      double x = 0.0, y = 0.0;
      glfwGetCursorPos(window_, &x, &y);
      pointer_.moved(static_cast<float>(x), static_cast<float>(y));
    }
  }
  const PointerTracker::Frame seen = pointer_.frame(over_window_asked);
  static_assert(PointerTracker::kButtons <= IM_ARRAYSIZE(io.MouseDown));
  std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
  std::copy(seen.down.begin(), seen.down.end(), std::begin(io.MouseDown));
  io.MousePos = seen.pointer.known
                    ? ImVec2(seen.pointer.x / units_per_point_, seen.pointer.y / units_per_point_)
                    : ImVec2(-FLT_MAX, -FLT_MAX);
}

void Session::frame(gui::HostedApp& app, const GlTextureService& textures) {
  ImGuiIO& io = ImGui::GetIO();
  if (fonts_built_for_ != pixels_per_point_) rebuild_fonts();
  // The space bar's push-to-talk depends on the pointer being over the window: a frame with
  // keyboard news asks the window system itself where the pointer is.
  const bool keyboard_decides =
      keys_.pending() ||
      std::any_of(std::begin(io.KeysDown), std::end(io.KeysDown), [](bool down) { return down; });
  keys_.feed(io.KeysDown, IM_ARRAYSIZE(io.KeysDown));
  io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
  io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
  io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
  io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];

  ImGui_ImplOpenGL3_NewFrame();
  // Once the renderer holds the atlas as a texture (stored again as one channel: a quarter of
  // the renderer's memory), its pixels on this side (an 8-bit and a 32-bit copy, some megabytes
  // each) are not read again: a new scale builds the atlas anew.
  if (io.Fonts->TexPixelsAlpha8 != nullptr || io.Fonts->TexPixelsRGBA32 != nullptr) {
    keep_font_atlas_as_one_channel(*io.Fonts);
    io.Fonts->ClearTexData();
  }
  start_platform_frame(keyboard_decides);
  ImGui::NewFrame();
  const std::uint64_t uploads_before = textures.uploads();
  app.update();
  ImGui::Render();
  const std::uint64_t texture_uploads = textures.uploads() - uploads_before;
  draw(framebuffer_.first, framebuffer_.second, texture_uploads, textures.opaque_images());
  cursors_->show(ImGui::GetMouseCursor());

  // What Dear ImGui itself needs next: the blinking text cursor, the delayed save of its
  // interface memory, and the repeats of a held key.
  ImGuiContext& context = *ImGui::GetCurrentContext();
  auto after = [this](float seconds) {
    wake_->request(std::chrono::milliseconds(std::max(1L, std::lround(seconds * 1000.0f))));
  };
  if (io.WantTextInput)
    if (auto blink = gui::seconds_until_cursor_blink(context)) after(*blink);
  if (auto save = gui::seconds_until_settings_save(context)) after(*save + 0.01f);
  if (std::any_of(std::begin(io.KeysDown), std::end(io.KeysDown), [](bool down) { return down; }))
    after(io.KeyRepeatRate);
}

// A change of size (grow, shrink, maximise, restore, another monitor scale) makes the kept
// picture and the way it is shown anew. A back buffer shown without swaps keeps the size it had
// until the driver looks at the window again, which it does after a swap: copied in part at the
// new size, it would be shown shifted, or refused by the display server. So the swap comes first
// (it shows the kept picture once more, as it was), then the frame is drawn whole.
void Session::prepare_presentation(int fb_w, int fb_h) {
  if (presenter_ && presenter_->refused())
    present_whole_by_swaps_from_now_on(presenter_->refusal());
  if (presentation_size_ == std::pair{fb_w, fb_h} && canvas_ && presenter_) return;
  if (canvas_ && canvas_->in_back_buffer()) glfwSwapBuffers(window_);
  canvas_.reset();
  presenter_.reset();
  presentation_size_ = {fb_w, fb_h};
  presenter_ = std::make_unique<RegionPresenter>();
  const bool partial = presenter_->usable() && !swaps_only_;
  // Shown without swaps, the back buffer keeps the picture itself: nothing to copy into it.
  canvas_ = std::make_unique<PictureCanvas>(partial ? PictureCanvas::Store::BackBuffer
                                                    : PictureCanvas::Store::OwnFramebuffer);
  if (!partial) presenter_ = std::make_unique<RegionPresenter>(RegionPresenter::none());
}

// Said once on the error stream; the next frame is drawn whole and swapped, and so is every one
// after it.
void Session::present_whole_by_swaps_from_now_on(const std::string& why) {
  if (swaps_only_) return;
  swaps_only_ = true;
  std::fprintf(stderr,
               "Veltrona : le serveur X a refusé la présentation partielle (%s) : la fenêtre "
               "est désormais montrée par échanges entiers\n",
               why.c_str());
  presentation_size_.reset();
  wake_->scheduler.request(std::chrono::milliseconds(0));
}

// Draws what changed since the last frame shown, and shows it; a frame whose picture equals the
// one on screen is neither drawn nor swapped.
void Session::draw(int fb_w, int fb_h, std::uint64_t texture_uploads,
                   std::vector<ImTextureID> opaque_images) {
  prepare_presentation(fb_w, fb_h);
  ImDrawData& data = *ImGui::GetDrawData();
  FrameChanges changes;
  changes.font_atlas_rebuilt = std::exchange(fonts_rebuilt_, false);
  // The texture service counts uploads without naming them: every image shown other than the
  // font atlas may hold new pixels.
  if (texture_uploads > 0) changes.updated_textures = images_shown(data);
  changes.picture_lost = canvas_->fit(fb_w, fb_h) || std::exchange(redraw_whole_, false);
  // Without a kept picture an exposed window is drawn again in full.
  if (!canvas_->usable()) changes.picture_lost |= exposed_;
  RedrawPlan plan = damage_.plan(data, fb_w, fb_h, changes);
  if (!canvas_->usable() && plan.redraw == Redraw::Region)
    plan = {Redraw::Whole, PixelRect{0, 0, fb_w, fb_h}, {PixelRect{0, 0, fb_w, fb_h}}};
  const std::int64_t pixels =
      canvas_->draw(data, plan, kWindowClearColour, std::move(opaque_images));
  const bool exposed = std::exchange(exposed_, false);
  const bool show = plan.redraw != Redraw::None || exposed;
  const bool show_region = show && !exposed && plan.redraw == Redraw::Region && canvas_->usable() &&
                           presenter_->usable();
  const std::vector<PixelRect> to_show =
      show_region ? rectangles_to_show(plan.parts) : std::vector<PixelRect>{};
  if (show_region) {
    for (const PixelRect& part : to_show)
      canvas_->show(part);
  } else if (show) {
    canvas_->show();
  }
  canvas_->bind_for_reading();
  if (options_.after_render) {
    RenderedFrame rendered{frames_,          fb_w,        fb_h,   texture_uploads,
                           repaint_handle(), plan.redraw, pixels, [this] { redraw_whole_ = true; }};
    options_.after_render(rendered);
  }
  bool shown = true;
  if (show_region) {
    for (const PixelRect& part : to_show)
      shown = shown && presenter_->present(part, fb_h);
  } else if (show && canvas_->in_back_buffer()) {
    // A swap would leave the back buffer undefined, and with it the kept picture.
    shown = presenter_->present(PixelRect{0, 0, fb_w, fb_h}, fb_h);
  } else if (show) {
    glfwSwapBuffers(window_);
  }
  if (!shown) {
    // The back buffer holds the whole picture: a swap shows it, and from now on swaps only.
    glfwSwapBuffers(window_);
    present_whole_by_swaps_from_now_on(presenter_->refusal());
  }
  ++frames_;
}

void Session::run(gui::HostedApp& app, const GlTextureService& textures, CloseRequest& close) {
  FrameScheduler& scheduler = wake_->scheduler;
  while (!glfwWindowShouldClose(window_) && !close.requested()) {
    if (scheduler.due() || keys_.pending() || scheduler.news_waiting()) {
      glfwPollEvents();
    } else if (auto budget = scheduler.sleep_budget()) {
      glfwWaitEventsTimeout(std::chrono::duration<double>(*budget).count());
    } else {
      glfwWaitEvents();
    }
    if (glfwWindowShouldClose(window_) || close.requested()) break;
    if (scheduler.take_news() && app.take_news()) scheduler.request(std::chrono::milliseconds(0));
    const bool keys_waiting = keys_.pending();
    if (!scheduler.take_due() && !keys_waiting) continue;
    if (iconified_) {
      // Nothing on screen to draw for; what arrives is still taken in.
      keys_.clear();
      app.update_hidden();
    } else {
      frame(app, textures);
    }
    if (app.wants_to_close()) glfwSetWindowShouldClose(window_, GLFW_TRUE);
  }
}

GLFWwindow* create_window(const HostOptions& options, const WindowGeometry& geometry,
                          const char** glsl_version) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_SAMPLES, 0);
  const int width =
      geometry.width > 0 ? std::max(geometry.width, options.min_width) : options.width;
  const int height =
      geometry.height > 0 ? std::max(geometry.height, options.min_height) : options.height;

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  *glsl_version = "#version 330";
  GLFWwindow* window = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
  if (window == nullptr) {
    // An older driver: OpenGL 3.0 with GLSL 1.30.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_FALSE);
    *glsl_version = "#version 130";
    window = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
  }
  return window;
}

// Mesa's software rasteriser (llvmpipe, on machines without a capable GPU) splits each draw
// among worker threads. The frames of this program draw a few thousand pixels (a meter, a
// sweep): waking those threads, twice or more per frame, costs more than drawing on the
// calling thread. An operator's own LP_NUM_THREADS is kept; other drivers do not read it.
void draw_software_frames_on_this_thread() {
  if (std::getenv("LP_NUM_THREADS") != nullptr) return;
#if defined(_WIN32)
  _putenv_s("LP_NUM_THREADS", "0");
#else
  setenv("LP_NUM_THREADS", "0", 0);
#endif
}

// One refresh of the main display; 60 per second where the platform does not say. The partial
// presentation path never swaps, so the swap interval alone would not pace it.
std::chrono::steady_clock::duration display_frame_interval() {
  int refresh = 0;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor())
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) refresh = mode->refreshRate;
  if (refresh <= 0) refresh = 60;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / refresh));
}

// A remembered position is only used while some monitor still shows the window's corner (a
// monitor unplugged since would otherwise leave the window out of sight).
bool on_some_monitor(int x, int y) {
  constexpr int kVisibleCorner = 48;
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    int mx = 0, my = 0, mw = 0, mh = 0;
    glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
    if (x + kVisibleCorner > mx && x < mx + mw - kVisibleCorner && y >= my - kVisibleCorner &&
        y < my + mh - kVisibleCorner)
      return true;
  }
  return false;
}

}  // namespace

int run_window(const HostOptions& options, const AppFactory& create_app, CloseRequest& close) {
  draw_software_frames_on_this_thread();
  if (!glfwInit()) return fail("aucun affichage graphique disponible", glfw_error_text());

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = options.ui_memory_file.c_str();
  io.IniSavingRate = 30.0f;
  io.LogFilename = nullptr;
  WindowGeometrySection geometry;
  gui::add_ini_section(*ImGui::GetCurrentContext(), "Host", geometry);
  std::error_code exists_error;
  if (std::filesystem::exists(options.ui_memory_file, exists_error))
    ImGui::LoadIniSettingsFromDisk(options.ui_memory_file.c_str());

  const char* glsl_version = nullptr;
  GLFWwindow* window = create_window(options, geometry.geometry, &glsl_version);
  if (window == nullptr) {
    const std::string why = glfw_error_text();
    io.IniFilename = nullptr;  // nothing was shown: keep the file as it was
    ImGui::DestroyContext();
    glfwTerminate();
    return fail("impossible de créer la fenêtre OpenGL 3", why);
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  auto wake = std::make_shared<WakeState>();
  wake->scheduler.set_frame_interval(display_frame_interval());
  Session session(options, window, wake, geometry);
  session.update_scale();
  if (geometry.geometry.x && geometry.geometry.y &&
      on_some_monitor(*geometry.geometry.x, *geometry.geometry.y))
    glfwSetWindowPos(window, *geometry.geometry.x, *geometry.geometry.y);
  glfwShowWindow(window);
  if (geometry.geometry.maximized) glfwMaximizeWindow(window);
  session.update_scale();

  ImGui_ImplGlfw_InitForOpenGL(window, false);
  session.install_callbacks();
  if (!ImGui_ImplOpenGL3_Init(glsl_version)) {
    ImGui_ImplGlfw_Shutdown();
    io.IniFilename = nullptr;
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return fail("impossible d'initialiser le rendu OpenGL", glsl_version);
  }

  // Wakes the run loop when a signal handler asks to close; idle otherwise.
  std::thread waker([&close] {
    while (close.wait())
      glfwPostEmptyEvent();
  });

  {
    GlTextureService textures;
    std::unique_ptr<gui::HostedApp> app = create_app(session.repaint_handle(), textures);
    if (!app->keeps_interface_memory()) io.IniFilename = nullptr;
    session.run(*app, textures, close);
    app->on_exit();
    app.reset();
  }  // the application, then the textures it left, go here with the OpenGL context current
  session.release_window_objects();

  session.remember_geometry();
  {
    std::lock_guard lock(wake->mutex);
    wake->alive = false;
  }
  close.release_waiter();
  waker.join();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();  // writes the interface memory file one last time
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}

}  // namespace veltrona::host
