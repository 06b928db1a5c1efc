// What the software renderer spends on the pieces of a scope sweep, drawn through Dear ImGui's
// OpenGL renderer in a hidden 1300 x 900 window: the waterfall image (475 x 100 texels shown on
// 570 x 120 pixels) blended and without blending, and the spectrum plot with its trace. Needs a
// display; with Mesa's llvmpipe on the calling thread the times are the rasteriser's own. Run as
//   xvfb-run -a -s "-screen 0 1400x1000x24" env LIBGL_ALWAYS_SOFTWARE=1 <this program>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "host/gl_texture_service.hpp"
#include "host/unblended_images.hpp"
#include "support/app_session.hpp"
#include "veltrona/gui/widgets/scope_views.hpp"

namespace {

constexpr int kWidth = 1300;
constexpr int kHeight = 900;

// A hidden window with its OpenGL context and Dear ImGui's renderer, for one benchmark.
class GlScene {
 public:
  GlScene() {
    // The rasteriser on this thread, as the program runs it.
    setenv("LP_NUM_THREADS", "0", 0);
    if (!glfwInit()) return;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    window_ = glfwCreateWindow(kWidth, kHeight, "bench", nullptr, nullptr);
    if (window_ == nullptr) return;
    glfwMakeContextCurrent(window_);
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    ready_ = ImGui_ImplOpenGL3_Init("#version 130");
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
  veltrona::host::GlTextureService& textures() { return *textures_; }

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
  GLFWwindow* window_ = nullptr;
  ImGuiContext* context_ = nullptr;
  bool ready_ = false;
  std::optional<veltrona::host::GlTextureService> textures_;
};

// Argument 0: blended; 1: without blending.
void BM_DrawWaterfallImage(benchmark::State& state) {
  GlScene scene;
  if (!scene.ready()) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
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
  const bool unblended = state.range(0) == 1;
  const auto content = [&] {
    ImGui::GetBackgroundDrawList()->AddImage(id, ImVec2(100, 300), ImVec2(670, 420));
  };
  for (auto _ : state)
    scene.draw(content, unblended);
  state.counters["pixels"] = 570 * 120;
}
BENCHMARK(BM_DrawWaterfallImage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The plot as the scope window draws it, in a window of its own: its background, grid and
// marker, and a trace of 475 points (argument 475) or none (argument 0).
void BM_DrawSpectrumPlot(benchmark::State& state) {
  GlScene scene;
  if (!scene.ready()) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return;
  }
  const std::vector<std::uint8_t> samples =
      veltrona::bench::varied_sweep(static_cast<std::size_t>(state.range(0)), 7);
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
BENCHMARK(BM_DrawSpectrumPlot)->Arg(0)->Arg(475)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
