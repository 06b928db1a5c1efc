// One headless frame of the whole program (NewFrame, the frame cycle, Render) in a 1300 x 900
// context with the program's fonts: the main panel alone, and with "Réglages Gains & Niveaux"
// open over it. The record is built in a temporary directory and stays disconnected.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"

namespace {

class ProgramFrames {
 public:
  ProgramFrames() {
    fonts_ = veltrona::gui::build_fonts(atlas_, veltrona::gui::locate_font_files()).fonts;
    context_ = ImGui::CreateContext(&atlas_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1300, 900);
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = ImVec2(640, 450);
    veltrona::app::AppEnvironment environment;
    environment.working_directory = dir_.path();
    environment.list_ports = [] {
      return veltrona::Result<std::vector<std::string>>(std::vector<std::string>{});
    };
    environment.eibi_server.source = "http://127.0.0.1:9/dx/";
    app_.emplace(std::move(environment));
  }
  ~ProgramFrames() {
    app_.reset();
    ImGui::DestroyContext(context_);
  }
  ProgramFrames(const ProgramFrames&) = delete;
  ProgramFrames& operator=(const ProgramFrames&) = delete;

  veltrona::app::ControllerApp& app() { return *app_; }
  void frame() {
    ImGui::NewFrame();
    veltrona::gui::run_frame(*app_, fonts_);
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }

 private:
  veltrona::testing::TempDir dir_;
  ImFontAtlas atlas_;
  veltrona::gui::Fonts fonts_;
  ImGuiContext* context_ = nullptr;
  std::optional<veltrona::app::ControllerApp> app_;
};

void run(benchmark::State& state, bool gains_open) {
  ProgramFrames program;
  program.app().show_gains_window = gains_open;
  for (int i = 0; i < 3; ++i)  // a window fitted to its content settles in its first frames
    program.frame();
  for (auto _ : state)
    program.frame();
  state.counters["vertices"] = ImGui::GetDrawData()->TotalVtxCount;
}

void BM_FrameMainPanel(benchmark::State& state) {
  run(state, false);
}
BENCHMARK(BM_FrameMainPanel)->Unit(benchmark::kMicrosecond);

void BM_FrameWithGainsWindow(benchmark::State& state) {
  run(state, true);
}
BENCHMARK(BM_FrameWithGainsWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
