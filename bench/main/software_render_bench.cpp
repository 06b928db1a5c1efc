// What the software renderer spends, through Dear ImGui's OpenGL renderer in one hidden
// 1300 x 900 window, on the pieces of a scope sweep: the waterfall image (475 x 100 texels shown
// on 570 x 120 pixels) blended and without blending, and the spectrum plot with its trace; and
// the main panel's most frequent frame while connected, a new S-meter reading laid out, compared
// and drawn in part by the kept picture, end to end. Needs a display; with Mesa's llvmpipe on
// the calling thread the times are the rasteriser's own. Run as
//   xvfb-run -a -s "-screen 0 1400x1000x24" env LIBGL_ALWAYS_SOFTWARE=1 <this program>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/frame_damage.hpp"
#include "host/gl_texture_service.hpp"
#include "host/picture_canvas.hpp"
#include "host/unblended_images.hpp"
#include "support/app_session.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/widgets/scope_views.hpp"

namespace {

constexpr int kWidth = 1300;
constexpr int kHeight = 900;

// A hidden window with its OpenGL context and Dear ImGui's renderer, shared by the benchmarks.
class GlScene {
 public:
  GlScene() {
    // The rasteriser on this thread, as the program runs it.
    setenv("LP_NUM_THREADS", "0", 0);
    if (!glfwInit()) {
      fail();
      return;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    window_ = glfwCreateWindow(kWidth, kHeight, "bench", nullptr, nullptr);
    if (window_ == nullptr) {
      fail();
      return;
    }
    glfwMakeContextCurrent(window_);
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    fonts_ = veltrona::gui::build_fonts(*io.Fonts, veltrona::gui::locate_font_files()).fonts;
    ready_ = ImGui_ImplOpenGL3_Init("#version 130");
    if (!ready_) failure_ = "Dear ImGui's OpenGL renderer did not start";
    if (ready_) ImGui_ImplOpenGL3_NewFrame();
    textures_.emplace();
  }
  ~GlScene() {
    textures_.reset();
    if (context_ != nullptr) {
      if (ready_) ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext(context_);
    }
    if (window_ != nullptr) glfwDestroyWindow(window_);
    glfwTerminate();
  }
  GlScene(const GlScene&) = delete;
  GlScene& operator=(const GlScene&) = delete;

  bool ready() const { return ready_; }
  // Why the scene is not ready (GLFW's reason when there is no window).
  const std::string& failure() const { return failure_; }
  veltrona::host::GlTextureService& textures() { return *textures_; }
  const veltrona::gui::Fonts& fonts() const { return fonts_; }

  // Lays out `content`, then draws it and waits for the renderer to finish.
  void draw(const std::function<void()>& content, bool unblended_images) {
    ImGui::NewFrame();
    content();
    ImGui::Render();
    ImDrawData& data = *ImGui::GetDrawData();
    if (unblended_images)
      veltrona::host::draw_opaque_images_unblended(data, textures_->opaque_images());
    glViewport(0, 0, kWidth, kHeight);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    glFinish();
  }

 private:
  void fail() {
    const char* description = nullptr;
    glfwGetError(&description);
    failure_ = std::string("no OpenGL window (run under xvfb-run): ") +
               (description != nullptr ? description : "no reason given");
  }

  GLFWwindow* window_ = nullptr;
  ImGuiContext* context_ = nullptr;
  bool ready_ = false;
  std::optional<veltrona::host::GlTextureService> textures_;
  veltrona::gui::Fonts fonts_;
  std::string failure_;
};

// One upload of a 475 x 100 waterfall, then the image drawn in each iteration on 570 x 120
// pixels, blended or as the program draws it (without blending).
void draw_waterfall_image(benchmark::State& state, GlScene& scene, bool unblended) {
  if (!scene.ready()) {
    state.SkipWithError(scene.failure().c_str());
    return;
  }
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t row = 0; row < 100; ++row) {
    for (const std::uint8_t level : veltrona::bench::varied_sweep(475, row)) {
      rgba.insert(rgba.end(), {level, static_cast<std::uint8_t>(255 - level), 40, 255});
    }
  }
  const auto image = scene.textures().create("waterfall_texture", {475, 100, rgba});
  if (!image) {
    state.SkipWithError("the image was not uploaded");
    return;
  }
  const ImTextureID id = scene.textures().imgui_id(*image);
  const auto content = [&] {
    ImGui::GetBackgroundDrawList()->AddImage(id, ImVec2(100, 300), ImVec2(670, 420));
  };
  for (auto _ : state)
    scene.draw(content, unblended);
  scene.textures().release(*image);
  state.counters["pixels"] = 570 * 120;
}

// The plot as the scope window draws it, in a window of its own: its background, grid and
// marker, and a trace of `points` points (none: no trace).
void draw_spectrum_plot(benchmark::State& state, GlScene& scene, std::size_t points) {
  if (!scene.ready()) {
    state.SkipWithError(scene.failure().c_str());
    return;
  }
  const std::vector<std::uint8_t> samples = veltrona::bench::varied_sweep(points, 7);
  const auto content = [&] {
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::SetNextWindowSize(ImVec2(495, 140));
    ImGui::Begin("Plot", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    benchmark::DoNotOptimize(veltrona::gui::draw_spectrum(samples, std::nullopt));
    ImGui::End();
  };
  for (auto _ : state)
    scene.draw(content, false);
}

// The main panel of a record with no port, shown connected, its S-meter reading moving between 100
// and 104 in every frame: each frame is laid out, compared with the last, drawn in part by the
// program's own canvas, and the renderer waited for. Frame after frame the caches stay warm;
// `spaced` leaves 45 ms between frames, as the program's come about 20 a second, and each then
// costs several times as much.
void draw_s_meter_frame(benchmark::State& state, GlScene& scene, bool spaced) {
  if (!scene.ready()) {
    state.SkipWithError(scene.failure().c_str());
    return;
  }
  veltrona::app::AppEnvironment environment;
  environment.list_ports = []() -> veltrona::Result<std::vector<std::string>> {
    return std::vector<std::string>{};
  };
  veltrona::app::ControllerApp app(std::move(environment));
  // Offline the meter reads "—" whatever the reading: connected, as when the radio answers.
  app.link.connected = true;
  const auto lay_out = [&]() -> ImDrawData& {
    ImGui::NewFrame();
    veltrona::gui::run_frame(app, scene.fonts());
    ImGui::Render();
    return *ImGui::GetDrawData();
  };
  veltrona::host::FrameDamage damage;
  veltrona::host::PictureCanvas canvas(veltrona::host::PictureCanvas::Store::BackBuffer);
  (void)canvas.fit(kWidth, kHeight);
  // Some items lay out from the previous frame's sizes: a few whole frames first.
  for (int i = 0; i < 3; ++i) {
    ImDrawData& data = lay_out();
    veltrona::host::FrameChanges changes;
    changes.picture_lost = i == 0;
    (void)canvas.draw(data, damage.plan(data, kWidth, kHeight, changes),
                      veltrona::host::kWindowClearColour, {});
  }
  double pixels = 0;
  for (auto _ : state) {
    if (spaced) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(45));
      state.ResumeTiming();
    }
    app.s_meter = app.s_meter == 100 ? 104 : 100;
    ImDrawData& data = lay_out();
    const veltrona::host::RedrawPlan plan = damage.plan(data, kWidth, kHeight, {});
    if (plan.redraw != veltrona::host::Redraw::Region) {
      state.SkipWithError("the new reading was not drawn in part");
      break;
    }
    pixels = static_cast<double>(canvas.draw(data, plan, veltrona::host::kWindowClearColour, {}));
    glFinish();
  }
  state.counters["pixels"] = pixels;
}

}  // namespace

// One window and context for every benchmark: opening the display again and again is refused
// now and then by a virtual display.
int main(int argc, char** argv) {
  GlScene scene;
  const auto unit = benchmark::kMicrosecond;
  benchmark::RegisterBenchmark("BM_DrawWaterfallImage/blended", [&](benchmark::State& state) {
    draw_waterfall_image(state, scene, false);
  })->Unit(unit);
  benchmark::RegisterBenchmark("BM_DrawWaterfallImage/unblended", [&](benchmark::State& state) {
    draw_waterfall_image(state, scene, true);
  })->Unit(unit);
  benchmark::RegisterBenchmark("BM_DrawSpectrumPlot/no_trace", [&](benchmark::State& state) {
    draw_spectrum_plot(state, scene, 0);
  })->Unit(unit);
  benchmark::RegisterBenchmark("BM_DrawSpectrumPlot/trace_475", [&](benchmark::State& state) {
    draw_spectrum_plot(state, scene, 475);
  })->Unit(unit);
  benchmark::RegisterBenchmark("BM_SMeterFrameDrawnInPart", [&](benchmark::State& state) {
    draw_s_meter_frame(state, scene, false);
  })->Unit(unit);
  benchmark::RegisterBenchmark(
      "BM_SMeterFrameDrawnInPart/spaced",
      [&](benchmark::State& state) { draw_s_meter_frame(state, scene, true); })
      ->Unit(unit)
      ->Iterations(100);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
