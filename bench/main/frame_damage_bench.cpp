// What it costs to compare a frame's draw data with the last one shown: the application's
// whole interface (equal frames: nothing to draw; a reading that changed: the damaged region),
// and a screenful of 360 panel buttons as a large frame; and what it costs to confine the
// drawing of a frame to its damaged region (the triangles that cannot touch it and those under
// the scope window's opaque background left out).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "host/frame_damage.hpp"
#include "host/region_drawing.hpp"
#include "support/headless_context.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"

namespace {

using veltrona::bench::HeadlessContext;
using veltrona::host::FrameChanges;
using veltrona::host::FrameDamage;
using veltrona::host::Redraw;

// One laid-out frame kept as its own copy of the draw lists.
class FrameCopy {
 public:
  explicit FrameCopy(const ImDrawData& data) : data_(data) {
    for (int i = 0; i < data.CmdListsCount; ++i)
      lists_.push_back(data.CmdLists[i]->CloneOutput());
    handed_ = lists_;
    data_.CmdLists = handed_.data();
  }
  ~FrameCopy() {
    for (ImDrawList* list : lists_)
      IM_DELETE(list);
  }
  FrameCopy(const FrameCopy&) = delete;
  FrameCopy& operator=(const FrameCopy&) = delete;
  const ImDrawData& data() const { return data_; }
  ImDrawData& data() { return data_; }
  // Puts back the commands and indices of `original`, a copy of the same frame.
  void restore(const FrameCopy& original) {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
      lists_[i]->CmdBuffer = original.lists_[i]->CmdBuffer;
      lists_[i]->IdxBuffer = original.lists_[i]->IdxBuffer;
    }
    handed_ = lists_;
    data_.CmdLists = handed_.data();
    data_.CmdListsCount = static_cast<int>(handed_.size());
  }
  int vertices() const { return data_.TotalVtxCount; }

 private:
  ImDrawData data_;
  std::vector<ImDrawList*> lists_;   // owned
  std::vector<ImDrawList*> handed_;  // those the draw data names (confining takes some out)
};

void compare_equal(benchmark::State& state, const FrameCopy& frame) {
  FrameDamage damage;
  damage.plan(frame.data(), 1300, 900, FrameChanges{});
  for (auto _ : state) {
    const auto plan = damage.plan(frame.data(), 1300, 900, FrameChanges{});
    if (plan.redraw != Redraw::None) state.SkipWithError("equal frames were not recognised");
    benchmark::DoNotOptimize(plan);
  }
  state.counters["vertices"] = frame.vertices();
}

void compare_alternating(benchmark::State& state, const FrameCopy& a, const FrameCopy& b) {
  FrameDamage damage;
  damage.plan(a.data(), 1300, 900, FrameChanges{});
  bool to_b = true;
  double area = 0;
  for (auto _ : state) {
    const auto plan = damage.plan((to_b ? b : a).data(), 1300, 900, FrameChanges{});
    area = static_cast<double>(plan.region.area());
    to_b = !to_b;
    benchmark::DoNotOptimize(plan);
  }
  state.counters["vertices"] = a.vertices();
  state.counters["damaged_px"] = area;
}

struct Interface {
  Interface() : app(environment()) {}
  static veltrona::app::AppEnvironment environment() {
    veltrona::app::AppEnvironment env;
    env.list_ports = []() -> veltrona::Result<std::vector<std::string>> {
      return std::vector<std::string>{};
    };
    return env;
  }
  HeadlessContext ui;
  veltrona::app::ControllerApp app;
  std::function<void()> body() {
    return [this] { veltrona::gui::run_frame(app, ui.fonts()); };
  }
};

void BM_CompareEqualApplicationFrame(benchmark::State& state) {
  Interface ui;
  const FrameCopy frame(ui.ui.settled_frame(ui.body()));
  compare_equal(state, frame);
}
BENCHMARK(BM_CompareEqualApplicationFrame)->Unit(benchmark::kMicrosecond);

void BM_CompareApplicationFrameWithNewReadings(benchmark::State& state) {
  Interface ui;
  ui.app.s_meter = 100;
  const FrameCopy a(ui.ui.settled_frame(ui.body()));
  ui.app.s_meter = 101;
  ui.app.status_text = "Liaison CAT perdue";
  const FrameCopy b(ui.ui.settled_frame(ui.body()));
  compare_alternating(state, a, b);
}
BENCHMARK(BM_CompareApplicationFrameWithNewReadings)->Unit(benchmark::kMicrosecond);

// Only the S-meter moves: the same triangles, the bar's end elsewhere (most frames while
// connected).
void BM_CompareApplicationFrameWithNewSMeterReading(benchmark::State& state) {
  Interface ui;
  ui.app.s_meter = 100;
  const FrameCopy a(ui.ui.settled_frame(ui.body()));
  ui.app.s_meter = 104;
  const FrameCopy b(ui.ui.settled_frame(ui.body()));
  compare_alternating(state, a, b);
}
BENCHMARK(BM_CompareApplicationFrameWithNewSMeterReading)->Unit(benchmark::kMicrosecond);

// The readings change under the open scope window: the region is the S-meter's and the
// frequency readout's, both partly under the window.
void confine_readings(benchmark::State& state, bool confine, bool scope_window = true) {
  Interface ui;
  ui.app.scope.scope_show_window = scope_window;
  ui.app.s_meter = 100;
  const FrameCopy a(ui.ui.settled_frame(ui.body()));
  ui.app.s_meter = 104;
  if (scope_window) ui.app.vfo().frequency = 7'100'000;
  const FrameCopy b(ui.ui.settled_frame(ui.body()));
  FrameDamage damage;
  damage.plan(a.data(), 1300, 900, FrameChanges{});
  const auto plan = damage.plan(b.data(), 1300, 900, FrameChanges{});
  if (plan.redraw != Redraw::Region) state.SkipWithError("the readings were not a region");
  FrameCopy work(b.data());
  const ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
  const veltrona::host::OpaqueInk ink{fonts.TexID, fonts.TexUvWhitePixel, {}};
  std::size_t to_clear = plan.parts.size();
  for (auto _ : state) {
    work.restore(b);
    if (confine) to_clear = veltrona::host::confine_to_parts(work.data(), plan.parts, ink).size();
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["parts_cleared"] = static_cast<double>(to_clear);
  // What the renderer is handed: one draw call for each command left with triangles.
  double draws = 0;
  double triangles = 0;
  for (int l = 0; l < work.data().CmdListsCount; ++l) {
    for (const ImDrawCmd& cmd : work.data().CmdLists[l]->CmdBuffer) {
      draws += cmd.ElemCount > 0 ? 1 : 0;
      triangles += cmd.ElemCount / 3;
    }
  }
  state.counters["draws"] = draws;
  state.counters["triangles"] = triangles;
  double drawn = 0;
  for (const veltrona::host::PixelRect& part : plan.parts)
    drawn += static_cast<double>(part.area());
  state.counters["parts"] = static_cast<double>(plan.parts.size());
  state.counters["parts_px"] = drawn;
  state.counters["around_px"] = static_cast<double>(plan.region.area());
}

// Only the copying back of the frame, to subtract from the next one.
void BM_RestoreFrame(benchmark::State& state) {
  confine_readings(state, false);
}
BENCHMARK(BM_RestoreFrame)->Unit(benchmark::kMicrosecond);

void BM_RestoreAndConfineReadingsUnderScopeWindow(benchmark::State& state) {
  confine_readings(state, true);
}
BENCHMARK(BM_RestoreAndConfineReadingsUnderScopeWindow)->Unit(benchmark::kMicrosecond);

// The S-meter alone moves, with the main window only (most frames while connected).
void BM_RestoreAndConfineSMeter(benchmark::State& state) {
  confine_readings(state, true, false);
}
BENCHMARK(BM_RestoreAndConfineSMeter)->Unit(benchmark::kMicrosecond);

std::function<void()> button_screen(const veltrona::gui::Fonts& fonts, int highlighted) {
  return [&fonts, highlighted] {
    veltrona::gui::apply_theme(ImGui::GetStyle());
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Bench", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    char caption[16];
    for (int row = 0; row < 30; ++row) {
      for (int column = 0; column < 12; ++column) {
        if (column > 0) ImGui::SameLine(0, 6);
        std::snprintf(caption, sizeof caption, "B%d.%d", row, column);
        veltrona::gui::panel_button(caption, row * 12 + column == highlighted,
                                    veltrona::gui::Rgb{0, 230, 118}, 100, 24, fonts);
      }
    }
    ImGui::End();
  };
}

void BM_CompareEqualButtonScreen(benchmark::State& state) {
  HeadlessContext ui;
  const FrameCopy frame(ui.settled_frame(button_screen(ui.fonts(), 7)));
  compare_equal(state, frame);
}
BENCHMARK(BM_CompareEqualButtonScreen)->Unit(benchmark::kMicrosecond);

void BM_CompareButtonScreenOneButtonLit(benchmark::State& state) {
  HeadlessContext ui;
  const FrameCopy a(ui.settled_frame(button_screen(ui.fonts(), 7)));
  const FrameCopy b(ui.settled_frame(button_screen(ui.fonts(), 200)));
  compare_alternating(state, a, b);
}
BENCHMARK(BM_CompareButtonScreenOneButtonLit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
