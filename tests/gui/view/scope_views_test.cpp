// The spectrum plot and the waterfall view, drawn in a window whose content area is a known
// 400 points wide at (8, 8): geometry and colours against the numbers the plot is meant to have
// (heights 80 and 120, nine and three grid lines, full scale 160), the marker line, hovering and
// clicking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "veltrona/gui/widgets/scope_views.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::gui {
namespace {

using testing::Box;
using testing::UiHarness;

// The window's content area: left 8, top 8, 400 points wide.
constexpr float kLeft = 8.0f;
constexpr float kTop = 8.0f;
constexpr float kWidth = 400.0f;
constexpr ImU32 kBackground = IM_COL32(10, 12, 10, 255);
constexpr ImU32 kGrid = IM_COL32(25, 30, 25, 255);
constexpr ImU32 kTrace = IM_COL32(0, 230, 118, 255);
constexpr ImU32 kMarker = IM_COL32(255, 235, 59, 140);
const Box kEverywhere{ImVec2(-100, -100), ImVec2(2000, 2000)};

// A movable window (so a test can see that a press does not move it) with 8 points of padding.
UiHarness::Body in_scope_window(std::function<void()> content) {
  return [content = std::move(content)] {
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(kWidth + 16, 600));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    ImGui::Begin("Scope", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    content();
    ImGui::End();
  };
}

// Centres of the lines whose vertices are given, found along one axis: vertices closer than 4
// points belong to the same line.
std::vector<float> line_centres(std::vector<float> along) {
  std::sort(along.begin(), along.end());
  std::vector<float> centres;
  std::size_t first = 0;
  for (std::size_t i = 1; i <= along.size(); ++i) {
    if (i == along.size() || along[i] - along[i - 1] > 4.0f) {
      if (first < i) centres.push_back((along[first] + along[i - 1]) / 2.0f);
      first = i;
    }
  }
  return centres;
}

// The x of the single vertical line of `colour` drawn inside `area`, with its vertical extent.
struct VerticalLine {
  float x;
  float top;
  float bottom;
};
std::optional<VerticalLine> vertical_line(const testing::DrawReadback& drawn, ImU32 colour,
                                          const Box& area) {
  const auto bounds = drawn.colour_bounds(colour, area);
  if (!bounds) return std::nullopt;
  return VerticalLine{(bounds->min.x + bounds->max.x) / 2.0f, bounds->min.y, bounds->max.y};
}

TEST(SpectrumPlot, FillsTheWidthEightyHighWithBackgroundAndTheNineByThreeGrid) {
  UiHarness ui;
  const std::vector<std::uint8_t> none;
  ui.frames(2, in_scope_window([&] { draw_spectrum(none, std::nullopt); }));

  const auto plot = ui.item("##spectrum");
  ASSERT_TRUE(plot.has_value());
  EXPECT_FLOAT_EQ(plot->box.min.x, kLeft);
  EXPECT_FLOAT_EQ(plot->box.min.y, kTop);
  EXPECT_FLOAT_EQ(plot->box.width(), kWidth);
  EXPECT_FLOAT_EQ(plot->box.height(), 80.0f);

  // The background fill reaches the plot's edges (less the half-point anti-aliasing fringe).
  const auto fill = ui.drawn().colour_bounds(kBackground, kEverywhere);
  ASSERT_TRUE(fill.has_value());
  EXPECT_NEAR(fill->min.x, kLeft, 0.6f);
  EXPECT_NEAR(fill->min.y, kTop, 0.6f);
  EXPECT_NEAR(fill->max.x, kLeft + kWidth, 0.6f);
  EXPECT_NEAR(fill->max.y, kTop + 80, 0.6f);

  // Vertical lines at every tenth of the width, horizontal ones at every quarter of the height;
  // the outer border is not drawn.
  std::vector<float> xs, ys;
  for (const ImVec2& v : ui.drawn().vertices_of(kGrid, kEverywhere)) {
    if (v.x > kLeft + 3 && v.x < kLeft + kWidth - 3) xs.push_back(v.x);
    if (v.y > kTop + 3 && v.y < kTop + 80 - 3) ys.push_back(v.y);
  }
  const std::vector<float> columns = line_centres(xs);
  const std::vector<float> rows = line_centres(ys);
  ASSERT_EQ(columns.size(), 9u);
  ASSERT_EQ(rows.size(), 3u);
  for (int k = 1; k <= 9; ++k)
    EXPECT_NEAR(columns[k - 1], kLeft + 40.0f * k, 0.01f) << "vertical line " << k;
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(rows[k - 1], kTop + 20.0f * k, 0.01f) << "horizontal line " << k;
  const auto grid = ui.drawn().colour_bounds(kGrid, kEverywhere);
  ASSERT_TRUE(grid.has_value());
  EXPECT_NEAR(grid->min.y, kTop, 1.6f) << "vertical lines run from top to bottom";
  EXPECT_NEAR(grid->max.y, kTop + 80, 1.6f);
}

TEST(SpectrumPlot, DrawsBackgroundGridMarkerThenTraceAndNothingElse) {
  UiHarness ui;
  const Box plot{ImVec2(kLeft, kTop), ImVec2(kLeft + kWidth, kTop + 80)};
  const std::vector<std::uint8_t> none;
  ui.frames(2, in_scope_window([&] { draw_spectrum(none, std::nullopt); }));
  EXPECT_EQ(ui.drawn().colours_in(plot), (std::vector<ImU32>{kBackground, kGrid, kMarker}))
      << "an empty spectrum draws only the background, the grid and the marker";

  const std::vector<std::uint8_t> sweep(475, 80);
  ui.frame(in_scope_window([&] { draw_spectrum(sweep, std::nullopt); }));
  EXPECT_EQ(ui.drawn().colours_in(plot), (std::vector<ImU32>{kBackground, kGrid, kMarker, kTrace}));
  EXPECT_TRUE(ui.drawn().texts().empty()) << "no scale, no labels";
}

TEST(SpectrumPlot, TracePointsStepAcrossTheWidthAndArePinnedAtFullScale) {
  // x = left + (width / N) i, y = bottom - min(v / 160, 1) x 80. The trace is a strip textured
  // with a baked anti-aliased line whose clear edges and ramps take half of the strip: for a
  // line 1.5 wide its vertices lie 1.5 either side of it, along each point's normal (the width
  // the renderer draws is checked on its pixels, in tests/main/trace_width_test.cpp).
  struct Case {
    const char* what;
    std::vector<std::uint8_t> samples;
    Box expected;  // the trace's extent
  };
  const float bottom = kTop + 80;
  const Case cases[] = {
      {"a ramp 0, 40 .. 160 ends one step short of the right edge",
       {0, 40, 80, 120, 160},
       Box{ImVec2(kLeft, kTop), ImVec2(kLeft + 4 * 80, bottom)}},
      {"200 is drawn at the top edge like 160",
       {200, 0},
       Box{ImVec2(kLeft, kTop), ImVec2(kLeft + 200, bottom)}},
      {"160", {160, 0}, Box{ImVec2(kLeft, kTop), ImVec2(kLeft + 200, bottom)}},
      {"a flat line of 255 along the top",
       {255, 255, 255, 255},
       Box{ImVec2(kLeft, kTop), ImVec2(kLeft + 300, kTop)}},
      {"half scale", {80, 80}, Box{ImVec2(kLeft, kTop + 40), ImVec2(kLeft + 200, kTop + 40)}},
  };
  constexpr float kStripReach = 1.5f;
  UiHarness ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.frames(2, in_scope_window([&] { draw_spectrum(c.samples, std::nullopt); }));
    const auto trace = ui.drawn().colour_bounds(kTrace, kEverywhere);
    ASSERT_TRUE(trace.has_value());
    EXPECT_NEAR(trace->min.x, c.expected.min.x, kStripReach);
    EXPECT_NEAR(trace->max.x, c.expected.max.x, kStripReach);
    EXPECT_NEAR(trace->min.y, c.expected.min.y, kStripReach);
    EXPECT_NEAR(trace->max.y, c.expected.max.y, kStripReach);
  }
}

TEST(SpectrumPlot, MarkerLineSitsAtItsFractionOrTheCentre) {
  UiHarness ui;
  const std::vector<std::uint8_t> sweep(475, 10);
  struct Case {
    std::optional<float> marker;
    float x;
  };
  const Case cases[] = {
      {std::nullopt, kLeft + 200}, {0.25f, kLeft + 100}, {0.0f, kLeft}, {1.0f, kLeft + kWidth}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker ? *c.marker : -1.0f);
    ui.frames(2, in_scope_window([&] { draw_spectrum(sweep, c.marker); }));
    const auto line = vertical_line(ui.drawn(), kMarker, kEverywhere);
    ASSERT_TRUE(line.has_value());
    EXPECT_NEAR(line->x, c.x, 0.01f);
    EXPECT_NEAR(line->top, kTop, 0.01f);
    EXPECT_NEAR(line->bottom, kTop + 80, 0.01f);
  }
}

TEST(SpectrumPlot, MarkerColourIsTheStraightFormOfItsPremultipliedValue) {
  // (255, 235, 59) at alpha 140: premultiplied in linear light, as a renderer that blends
  // premultiplied colours does, it is (196, 180, 43, 140). Dear ImGui takes it unmultiplied.
  const auto to_linear = [](double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const auto to_srgb = [](double l) {
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    return std::lround(c * 255.0);
  };
  const double alpha = 140.0 / 255.0;
  EXPECT_EQ(to_srgb(to_linear(255) * alpha), 196);
  EXPECT_EQ(to_srgb(to_linear(235) * alpha), 180);
  EXPECT_EQ(to_srgb(to_linear(59) * alpha), 43);
  EXPECT_EQ(kScopeMarker, kMarker);
}

TEST(SpectrumPlot, ReportsThePointerFractionOnlyWhileHoveredAndNeverMovesTheWindow) {
  UiHarness ui;
  const std::vector<std::uint8_t> sweep(475, 10);
  std::optional<float> hovered;
  ImVec2 window_pos;
  const auto body = in_scope_window([&] {
    hovered = draw_spectrum(sweep, std::nullopt);
    window_pos = ImGui::GetWindowPos();
  });
  struct Case {
    ImVec2 pointer;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {ImVec2(kLeft + 100, kTop + 40), 0.25f},
      {ImVec2(kLeft, kTop + 10), 0.0f},
      {ImVec2(kLeft + kWidth - 1, kTop + 79), (kWidth - 1) / kWidth},
      {ImVec2(kLeft + 100, kTop + 90), std::nullopt},  // below the plot
      {ImVec2(-FLT_MAX, -FLT_MAX), std::nullopt},      // no pointer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer.x);
    ui.move_mouse(c.pointer);
    ui.frames(2, body);
    ASSERT_EQ(hovered.has_value(), c.expected.has_value());
    if (c.expected) {
      EXPECT_NEAR(*hovered, *c.expected, 1e-6f);
    }
  }

  // A press and drag over the plot is no click: nothing becomes active, the window stays put.
  ui.drag(ImVec2(kLeft + 100, kTop + 40), ImVec2(kLeft + 300, kTop + 60), body);
  EXPECT_FLOAT_EQ(window_pos.x, 0.0f);
  EXPECT_FLOAT_EQ(window_pos.y, 0.0f);
  EXPECT_NEAR(*hovered, 0.75f, 1e-6f);
}

TEST(WaterfallView, StretchesTheWholeTextureOverTheWidthAndDrawsTheMarkerOverIt) {
  UiHarness ui;
  const auto texture = reinterpret_cast<ImTextureID>(std::uintptr_t{0x1234});
  ui.frames(2, in_scope_window([&] { waterfall_view(texture, std::nullopt); }));

  const auto view = ui.item("##waterfall");
  ASSERT_TRUE(view.has_value());
  EXPECT_FLOAT_EQ(view->box.min.x, kLeft);
  EXPECT_FLOAT_EQ(view->box.width(), kWidth);
  EXPECT_FLOAT_EQ(view->box.height(), 120.0f);
  ASSERT_EQ(ui.drawn().images().size(), 1u);
  const testing::DrawnImage& image = ui.drawn().images()[0];
  EXPECT_EQ(image.texture, texture);
  EXPECT_FLOAT_EQ(image.box.min.x, kLeft);
  EXPECT_FLOAT_EQ(image.box.min.y, kTop);
  EXPECT_FLOAT_EQ(image.box.max.x, kLeft + kWidth);
  EXPECT_FLOAT_EQ(image.box.max.y, kTop + 120);
  EXPECT_FLOAT_EQ(image.uv_min.x, 0.0f);
  EXPECT_FLOAT_EQ(image.uv_min.y, 0.0f);
  EXPECT_FLOAT_EQ(image.uv_max.x, 1.0f);
  EXPECT_FLOAT_EQ(image.uv_max.y, 1.0f);

  const auto line = vertical_line(ui.drawn(), kMarker, kEverywhere);
  ASSERT_TRUE(line.has_value()) << "the marker is drawn over the image, from top to bottom";
  EXPECT_NEAR(line->x, kLeft + 200, 0.01f);
  EXPECT_NEAR(line->top, kTop, 0.01f);
  EXPECT_NEAR(line->bottom, kTop + 120, 0.01f);
  EXPECT_TRUE(ui.drawn().texts().empty());

  ui.frame(in_scope_window([&] { waterfall_view(texture, 0.1f); }));
  const auto moved = vertical_line(ui.drawn(), kMarker, kEverywhere);
  ASSERT_TRUE(moved.has_value());
  EXPECT_NEAR(moved->x, kLeft + 40, 0.01f);
}

TEST(WaterfallView, HoverGivesTheClampedFractionAndTheHandAClickItsUnclampedFraction) {
  UiHarness ui;
  const auto texture = reinterpret_cast<ImTextureID>(std::uintptr_t{0x1234});
  WaterfallViewResult result;
  std::vector<float> clicks;
  const auto body = in_scope_window([&] {
    result = waterfall_view(texture, std::nullopt);
    if (result.clicked) clicks.push_back(*result.clicked);
  });

  ui.move_mouse(ImVec2(kLeft + 300, kTop + 60));
  ui.frames(2, body);
  ASSERT_TRUE(result.hovered.has_value());
  EXPECT_NEAR(*result.hovered, 0.75f, 1e-6f);
  EXPECT_EQ(ui.cursor(), ImGuiMouseCursor_Hand);
  EXPECT_FALSE(result.clicked.has_value());

  ui.move_mouse(ImVec2(kLeft, kTop + 60));
  ui.frame(body);
  EXPECT_EQ(result.hovered, 0.0f);

  ui.move_mouse(ImVec2(kLeft + 100, kTop + 130));  // below the image
  ui.frame(body);
  EXPECT_FALSE(result.hovered.has_value());
  EXPECT_NE(ui.cursor(), ImGuiMouseCursor_Hand);

  ui.click_at(ImVec2(kLeft + 300, kTop + 60), body);
  ASSERT_EQ(clicks.size(), 1u) << "one click, reported on release";
  EXPECT_NEAR(clicks[0], 0.75f, 1e-6f);

  // Pressed on the image, released elsewhere: no click.
  ui.drag(ImVec2(kLeft + 100, kTop + 60), ImVec2(kLeft + 100, kTop + 300), body);
  EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
}  // namespace veltrona::gui
