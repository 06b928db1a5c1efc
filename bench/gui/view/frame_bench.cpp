// Headless frames (NewFrame, the frame's work, Render) in a 1300 x 900 context with the
// program's fonts, and the building of the font atlas itself.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "support/fake_texture_service.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"

namespace {

using veltrona::gui::Fonts;

class HeadlessContext {
 public:
  HeadlessContext() {
    fonts_ = veltrona::gui::build_fonts(atlas_, veltrona::gui::locate_font_files()).fonts;
    context_ = ImGui::CreateContext(&atlas_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1300, 900);
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = ImVec2(640, 450);
  }
  ~HeadlessContext() { ImGui::DestroyContext(context_); }
  const Fonts& fonts() const { return fonts_; }

  void frame(const std::function<void()>& body) {
    ImGui::NewFrame();
    body();
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }

 private:
  ImFontAtlas atlas_;
  Fonts fonts_;
  ImGuiContext* context_ = nullptr;
};

void full_window(const std::function<void()>& content) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("Bench", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  content();
  ImGui::End();
}

void BM_FrameEmpty(benchmark::State& state) {
  HeadlessContext ui;
  for (auto _ : state)
    ui.frame([] {});
}
BENCHMARK(BM_FrameEmpty);

void BM_FrameApplication(benchmark::State& state) {
  HeadlessContext ui;
  veltrona::testing::FakeTextureService textures;
  textures.keep_log(false);
  std::unique_ptr<veltrona::gui::HostedApp> app =
      veltrona::gui::create_application(veltrona::RepaintHandle(), textures);
  for (auto _ : state)
    ui.frame([&] { app->update(); });
  app->on_exit();
}
BENCHMARK(BM_FrameApplication)->Unit(benchmark::kMicrosecond);

// 12 columns of 30 buttons of 100 x 24 points: about the whole window.
void BM_FramePanelButtonScreen(benchmark::State& state) {
  HeadlessContext ui;
  const veltrona::gui::Rgb active{0, 230, 118};
  for (auto _ : state) {
    ui.frame([&] {
      veltrona::gui::apply_theme(ImGui::GetStyle());
      full_window([&] {
        char caption[16];
        for (int row = 0; row < 30; ++row) {
          for (int column = 0; column < 12; ++column) {
            if (column > 0) ImGui::SameLine(0, 6);
            std::snprintf(caption, sizeof caption, "B%d.%d", row, column);
            veltrona::gui::panel_button(caption, (row + column) % 3 == 0, active, 100, 24,
                                        ui.fonts());
          }
        }
      });
    });
  }
}
BENCHMARK(BM_FramePanelButtonScreen)->Unit(benchmark::kMicrosecond);

void BM_BuildFontAtlas(benchmark::State& state) {
  const veltrona::gui::FontFiles files = veltrona::gui::locate_font_files();
  int width = 0, height = 0;
  for (auto _ : state) {
    ImFontAtlas atlas;
    veltrona::gui::build_fonts(atlas, files);
    width = atlas.TexWidth;
    height = atlas.TexHeight;
  }
  state.counters["tex_w"] = width;
  state.counters["tex_h"] = height;
}
BENCHMARK(BM_BuildFontAtlas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
