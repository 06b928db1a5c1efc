// Headless frames (NewFrame, the frame's work, Render) in a 1300 x 900 context with the
// program's fonts: empty, the hosted application, the main panel of a record, the main panel
// with the scope's band streaming, the memory manager open beside a station block of 50 rows
// from the real A26 schedule, a screenful of panel buttons; the scope's spectrum plot of 475
// points and one 475 x 100 waterfall upload alone; and the building of the font atlas itself.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "support/app_session.hpp"
#include "support/eibi_fixture.hpp"
#include "support/fake_texture_service.hpp"
#include "support/headless_context.hpp"
#include "support/temp_dir.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/files.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/waterfall_upload.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/scope_views.hpp"
#include "veltrona/scope/scope_state.hpp"
#include "veltrona/text_encoding.hpp"

namespace {

using veltrona::bench::count_allocations;
using veltrona::bench::environment_in;
using veltrona::bench::HeadlessContext;
using veltrona::bench::in_full_window;
using veltrona::bench::varied_sweep;
using veltrona::testing::FakeTextureService;
using veltrona::testing::TempDir;

// The ±2 kHz window around it holds more A26 entries than any other frequency's.
constexpr std::uint64_t kBusiestScheduleFrequency = 7'906'000;
constexpr std::size_t kStationRows = 50;

veltrona::scope::ScopeState full_history_shown();

void count_vertices(benchmark::State& state, const ImDrawData& drawn) {
  state.counters["vertices"] = drawn.TotalVtxCount;
}

void BM_FrameEmpty(benchmark::State& state) {
  HeadlessContext ui;
  for (auto _ : state)
    benchmark::DoNotOptimize(ui.frame([] {}).TotalVtxCount);
}
BENCHMARK(BM_FrameEmpty);

// As the window host runs it, in the current directory.
void BM_FrameApplication(benchmark::State& state) {
  HeadlessContext ui;
  FakeTextureService textures;
  textures.keep_log(false);
  std::unique_ptr<veltrona::gui::HostedApp> app =
      veltrona::gui::create_application(veltrona::RepaintHandle(), textures);
  for (auto _ : state)
    benchmark::DoNotOptimize(ui.frame([&] { app->update(); }).TotalVtxCount);
  app->on_exit();
}
BENCHMARK(BM_FrameApplication)->Unit(benchmark::kMicrosecond);

// The whole main panel (top bar, every card, the status strip) of a record in a fresh folder,
// with lively readings, no floating window open.
void BM_FrameMainPanel(benchmark::State& state) {
  HeadlessContext ui;
  TempDir dir;
  veltrona::app::ControllerApp app(environment_in(dir.path()));
  app.vfo().frequency = app.vfos[0].frequency = 14'074'000;
  app.s_meter = 140;
  const auto body = [&] { veltrona::gui::run_frame(app, ui.fonts()); };
  ui.settled_frame(body);
  const std::uint64_t allocations = ui.allocations();
  for (auto _ : state)
    benchmark::DoNotOptimize(ui.frame(body).TotalVtxCount);
  count_allocations(state, ui, allocations, state.iterations());
  count_vertices(state, ui.frame(body));
}
BENCHMARK(BM_FrameMainPanel)->Unit(benchmark::kMicrosecond);

// The main panel with the scope in its band under the columns (the floating window closed), as
// while the radio streams: one new sweep per frame, coloured in and its row uploaded, the
// spectrum traced and the waterfall drawn (goal: under 1 ms).
void BM_FrameMainPanelWithScopeBand(benchmark::State& state) {
  HeadlessContext ui;
  TempDir dir;
  FakeTextureService textures;
  textures.keep_log(false);
  veltrona::app::ControllerApp app(environment_in(dir.path()));
  app.vfo().frequency = app.vfos[0].frequency = 14'074'000;
  app.s_meter = 140;
  app.scope = full_history_shown();
  app.scope.scope_show_window = false;
  app.scope.scope_placement = veltrona::scope::ScopePlacement::MainWindow;
  std::vector<std::vector<std::uint8_t>> sweeps;
  for (std::uint32_t i = 0; i < 16; ++i)
    sweeps.push_back(varied_sweep(app.scope.scope_waterfall_width, 2000 + i));
  std::size_t i = 0;
  const auto body = [&] {
    const auto& sweep = sweeps[i++ % sweeps.size()];
    veltrona::scope::push_sweep(app.scope, sweep);
    app.scope.spectrum = sweep;
    // Each frame's sweep is due for upload, as when sweeps come slower than the upload pace.
    app.scope.last_upload -= std::chrono::seconds(1);
    veltrona::gui::run_frame(app, ui.fonts(), &textures);
  };
  ui.settled_frame(body);
  if (!app.scope.shown_in_main_window) {
    state.SkipWithError("no room for the band in a 1300 x 900 frame");
    return;
  }
  const std::size_t uploads = textures.uploads();
  for (auto _ : state)
    benchmark::DoNotOptimize(ui.frame(body).TotalVtxCount);
  state.counters["uploads_per_frame"] =
      static_cast<double>(textures.uploads() - uploads) / static_cast<double>(state.iterations());
  count_vertices(state, ui.frame(body));
}
BENCHMARK(BM_FrameMainPanelWithScopeBand)->Unit(benchmark::kMicrosecond);

// The memory manager open over the main panel, whose station block lists 50 schedule rows
// around the busiest frequency of the A26 schedule.
void BM_FrameMemoryWindowAndFiftyStations(benchmark::State& state) {
  HeadlessContext ui;
  TempDir dir;
  {
    const veltrona::database::StationDatabase database(environment_in(dir.path()).memories_db());
    (void)database.prepare_database();
    auto schedule = veltrona::read_file(veltrona::testing::eibi_fixture("sked-a26.csv"));
    if (!schedule ||
        !veltrona::database::import_schedule(database, veltrona::decode_external_text(*schedule))) {
      state.SkipWithError("the A26 schedule could not be imported");
      return;
    }
  }
  veltrona::app::ControllerApp app(environment_in(dir.path()));
  app.vfo().frequency = app.vfos[0].frequency = kBusiestScheduleFrequency;
  app.refresh_station_lists();
  if (app.nearby_stations.size() < kStationRows) {
    state.SkipWithError("fewer than 50 stations near the busiest frequency");
    return;
  }
  app.nearby_stations.resize(kStationRows);
  app.show_memory_window = true;
  const auto body = [&] { veltrona::gui::run_frame(app, ui.fonts()); };
  ui.settled_frame(body);
  const std::uint64_t allocations = ui.allocations();
  for (auto _ : state)
    benchmark::DoNotOptimize(ui.frame(body).TotalVtxCount);
  count_allocations(state, ui, allocations, state.iterations());
  count_vertices(state, ui.frame(body));
  state.counters["memories"] = static_cast<double>(app.memories.size());
  state.counters["stations"] = static_cast<double>(app.nearby_stations.size());
}
BENCHMARK(BM_FrameMemoryWindowAndFiftyStations)->Unit(benchmark::kMicrosecond);

// draw_spectrum alone, inside an otherwise empty frame: only the call is timed.
void BM_DrawSpectrum475(benchmark::State& state) {
  HeadlessContext ui;
  const std::vector<std::uint8_t> samples = varied_sweep(475, 7);
  std::chrono::steady_clock::duration spent{};
  const auto body = [&] {
    in_full_window([&] {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(veltrona::gui::draw_spectrum(samples, std::nullopt));
      spent = std::chrono::steady_clock::now() - start;
    });
  };
  for (auto _ : state) {
    ui.frame(body);
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
  count_vertices(state, ui.frame(body));
}
BENCHMARK(BM_DrawSpectrum475)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A scope of the stored size whose whole history holds sweeps, its window open.
veltrona::scope::ScopeState full_history_shown() {
  veltrona::scope::ScopeState scope;
  veltrona::scope::size_from_settings(scope);
  for (std::uint32_t row = 0; row < scope.scope_waterfall_height; ++row)
    veltrona::scope::push_sweep(scope, varied_sweep(scope.scope_waterfall_width, row));
  scope.scope_show_window = true;
  return scope;
}

// One upload of the full 475 x 100 image (after a recolour; the in-place update) through a
// texture service that only counts.
void BM_UploadWaterfall475x100(benchmark::State& state) {
  FakeTextureService textures;
  textures.keep_log(false);
  veltrona::scope::ScopeState scope = full_history_shown();
  auto now = std::chrono::steady_clock::now();
  for (auto _ : state) {
    now += veltrona::gui::kWaterfallUploadInterval;
    scope.texture_dirty = true;
    if (!veltrona::gui::upload_waterfall(scope, textures, now))
      state.SkipWithError("the image was not uploaded");
  }
  state.counters["uploads"] = static_cast<double>(textures.uploads());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scope.pixels.size() * 4));
}
BENCHMARK(BM_UploadWaterfall475x100)->Unit(benchmark::kMicrosecond);

// One sweep taken in and shown: its row coloured into the full 475 x 100 ring and that one row
// uploaded, through a texture service that only counts (goal: under 10 us).
void BM_SweepAndUploadItsRow(benchmark::State& state) {
  FakeTextureService textures;
  textures.keep_log(false);
  veltrona::scope::ScopeState scope = full_history_shown();
  // The first upload waits its interval like any other: the scope counts from its creation.
  auto now = std::chrono::steady_clock::now() + veltrona::gui::kWaterfallUploadInterval;
  if (!veltrona::gui::upload_waterfall(scope, textures, now))
    state.SkipWithError("the image was not uploaded");
  std::vector<std::vector<std::uint8_t>> sweeps;
  for (std::uint32_t i = 0; i < 16; ++i)
    sweeps.push_back(varied_sweep(scope.scope_waterfall_width, 1000 + i));
  std::size_t i = 0;
  for (auto _ : state) {
    now += veltrona::gui::kWaterfallUploadInterval;
    veltrona::scope::push_sweep(scope, sweeps[i++ % sweeps.size()]);
    if (!veltrona::gui::upload_waterfall(scope, textures, now))
      state.SkipWithError("the row was not uploaded");
  }
  state.counters["uploads"] = static_cast<double>(textures.uploads());
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(scope.scope_waterfall_width * 4));
}
BENCHMARK(BM_SweepAndUploadItsRow)->Unit(benchmark::kMicrosecond);

// 12 columns of 30 buttons of 100 x 24 points: about the whole window.
void BM_FramePanelButtonScreen(benchmark::State& state) {
  HeadlessContext ui;
  const veltrona::gui::Rgb active{0, 230, 118};
  const auto body = [&] {
    veltrona::gui::apply_theme(ImGui::GetStyle());
    in_full_window([&] {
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
  };
  for (auto _ : state)
    benchmark::DoNotOptimize(ui.frame(body).TotalVtxCount);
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
