// The level bar: its header (label, percentage), the bar's place and size, the value a click or
// a drag sets, and what it draws for a value: track, fill, highlight band, knob, hover outline.
#include "veltrona/gui/widgets/level_bar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::gui {
namespace {

using testing::Box;
using testing::UiHarness;

const ImVec2 kOrigin(100, 100);
constexpr float kWidth = 300;
constexpr Rgb kBlue{13, 71, 161};

// The bar's rectangle: below an 11-point header row and a 2-point gap, 14 points high.
constexpr float kLeft = 100, kRight = 400, kTop = 100 + 11 + 2, kBottom = kTop + 14;
const Box kEverything{ImVec2(kLeft - 10, kOrigin.y - 5), ImVec2(kRight + 10, kBottom + 10)};

struct BarScene {
  std::uint8_t value = 60;
  std::vector<bool> changes;         // one entry per frame
  std::vector<std::uint8_t> values;  // the value after each frame

  UiHarness::Body body() {
    return UiHarness::in_window([this] {
      ImGui::SetCursorScreenPos(kOrigin);
      // A borderless child has no padding: the bar's available width is the child's.
      ImGui::BeginChild("host", ImVec2(kWidth, 60));
      changes.push_back(level_bar("Squelch", value, kBlue));
      values.push_back(value);
      ImGui::EndChild();
    });
  }
  int change_count() const {
    int n = 0;
    for (bool c : changes)
      n += c ? 1 : 0;
    return n;
  }
};

TEST(LevelBar, HeaderRowAndBarSitWhereTheyShould) {
  UiHarness ui;
  BarScene scene;
  scene.value = 128;
  ui.frames(2, scene.body());

  const auto bar = ui.item("Squelch");
  ASSERT_TRUE(bar.has_value());
  EXPECT_FLOAT_EQ(bar->box.min.x, kLeft);
  EXPECT_FLOAT_EQ(bar->box.max.x, kRight);
  EXPECT_FLOAT_EQ(bar->box.min.y, kTop);
  EXPECT_FLOAT_EQ(bar->box.max.y, kBottom);

  const auto label = ui.drawn().find_text("Squelch");
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ(label->font, ui.fonts().bold_11);
  EXPECT_EQ(label->colour, IM_COL32(220, 220, 220, 255));
  EXPECT_NEAR(label->box.min.x, kLeft, 1.5f);
  EXPECT_LT(label->box.max.y, kTop);

  const auto percent = ui.drawn().find_text("50 %");
  ASSERT_TRUE(percent.has_value());
  EXPECT_EQ(percent->font, ui.fonts().bold_11);
  EXPECT_EQ(percent->colour, IM_COL32(13, 71, 161, 255));
  EXPECT_NEAR(percent->box.max.x, kRight, 1.5f);
  EXPECT_LT(percent->box.max.y, kTop);
}

TEST(LevelBar, PercentageRoundsHalvesAwayFromZero) {
  struct Case {
    std::uint8_t value;
    int percent;
  };
  // 100 × v ÷ 255: 1 → 0.39, 2 → 0.78, 127 → 49.8, 128 → 50.2, 254 → 99.6.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{127, 50}, Case{128, 50},
                       Case{254, 100}, Case{255, 100}}) {
    EXPECT_EQ(level_percent(c.value), c.percent) << int{c.value};
  }
  UiHarness ui;
  BarScene scene;
  scene.value = 255;
  ui.frames(2, scene.body());
  EXPECT_TRUE(ui.drawn().find_text("100 %").has_value());
  scene.value = 0;
  ui.frame(scene.body());
  EXPECT_TRUE(ui.drawn().find_text("0 %").has_value());
}

TEST(LevelBar, AClickSetsTheValueUnderThePointer) {
  struct Case {
    const char* where;
    float x;
    std::uint8_t expected;
  };
  const float middle = kLeft + kWidth / 2;  // 127.5 rounds up
  for (const Case c : {Case{"far left", kLeft, 0}, Case{"far right", kRight - 0.5f, 255},
                       Case{"middle", middle, 128}, Case{"a fifth", kLeft + kWidth / 5, 51}}) {
    SCOPED_TRACE(c.where);
    UiHarness ui;
    BarScene scene;
    ui.frame(scene.body());
    ui.click_at(ImVec2(c.x, kTop + 7), scene.body());
    EXPECT_EQ(scene.value, c.expected);
    EXPECT_EQ(scene.change_count(), 1);
  }
}

TEST(LevelBar, EveryValueIsUnderSomePointOfTheBar) {
  // The toolkit gives the pointer in whole points: the points a click can land on are
  // L, L + 1, ... R - 1. Each of the 256 values must be one of them, 0 at L and 255 at R - 1.
  for (const float width : {300.0f, 304.0f, 256.0f}) {
    SCOPED_TRACE(width);
    std::vector<bool> reached(256, false);
    for (float x = kLeft; x < kLeft + width; x += 1.0f)
      reached[level_at(x, kLeft, width)] = true;
    EXPECT_EQ(std::count(reached.begin(), reached.end(), false), 0);
    EXPECT_EQ(level_at(kLeft, kLeft, width), 0);
    EXPECT_EQ(level_at(kLeft + width - 1, kLeft, width), 255);
    // Past either end, dragging, the value stays at the end's.
    EXPECT_EQ(level_at(kLeft - 40, kLeft, width), 0);
    EXPECT_EQ(level_at(kLeft + width + 40, kLeft, width), 255);
  }
}

TEST(LevelBar, AClickAtTheCurrentValueChangesNothing) {
  UiHarness ui;
  BarScene scene;
  scene.value = 128;
  ui.frame(scene.body());
  ui.click_at(ImVec2(kLeft + kWidth / 2, kTop + 7), scene.body());
  EXPECT_EQ(scene.value, 128);
  EXPECT_EQ(scene.change_count(), 0);
}

TEST(LevelBar, ADragReportsEachFrameInWhichTheValueMoved) {
  UiHarness ui;
  BarScene scene;
  scene.value = 0;
  const auto body = scene.body();
  ui.frame(body);
  // Along the bar and past its right end: the value follows and stops at 255.
  ui.drag(ImVec2(kLeft + 30, kTop + 7), ImVec2(kRight + 80, kTop + 30), body, 6);
  ASSERT_EQ(scene.values.size(), scene.changes.size());
  std::vector<std::uint8_t> reported;
  std::uint8_t before = 0;
  for (std::size_t i = 0; i < scene.values.size(); ++i) {
    EXPECT_EQ(scene.changes[i], scene.values[i] != before) << "frame " << i;
    if (scene.changes[i]) reported.push_back(scene.values[i]);
    before = scene.values[i];
  }
  ASSERT_GE(reported.size(), 4u);
  EXPECT_EQ(reported.front(), 26);  // the press, 30 of 300 points in: 25.5 rounds up
  EXPECT_EQ(reported.back(), 255);
  for (std::size_t i = 1; i < reported.size(); ++i)
    EXPECT_GT(reported[i], reported[i - 1]);
  // The moves past the end report nothing more.
  EXPECT_LT(reported.size(), scene.changes.size() - 2);
}

TEST(LevelBar, DrawsTrackFillHighlightAndKnobForTheValue) {
  UiHarness ui;
  BarScene scene;
  scene.value = 128;
  ui.move_mouse(ImVec2(10, 10));
  ui.frames(2, scene.body());
  const auto& drawn = ui.drawn();

  const float x = kLeft + 128.0f / 255.0f * kWidth;
  const auto track = drawn.colour_bounds(IM_COL32(15, 15, 18, 255), kEverything);
  ASSERT_TRUE(track.has_value());
  EXPECT_NEAR(track->min.x, kLeft, 0.6f);
  EXPECT_NEAR(track->max.x, kRight, 0.6f);
  EXPECT_TRUE(drawn.has_colour(IM_COL32(45, 45, 50, 255), kEverything));

  const auto fill = drawn.colour_bounds(IM_COL32(13, 71, 161, 255), kEverything);
  ASSERT_TRUE(fill.has_value());
  EXPECT_NEAR(fill->min.x, kLeft, 0.6f);
  EXPECT_NEAR(fill->min.y, kTop, 0.6f);
  EXPECT_NEAR(fill->max.y, kBottom, 0.6f);
  EXPECT_NEAR(fill->max.x, x, 0.6f);

  const auto band = drawn.colour_bounds(IM_COL32(255, 255, 255, 30), kEverything);
  ASSERT_TRUE(band.has_value());
  EXPECT_NEAR(band->min.x, kLeft, 0.6f);
  EXPECT_NEAR(band->min.y, kTop, 0.6f);
  EXPECT_NEAR(band->max.y, kTop + 4, 0.6f);
  EXPECT_NEAR(band->max.x, x, 0.6f);

  const auto knob = drawn.colour_bounds(IM_COL32(180, 180, 185, 255), kEverything);
  ASSERT_TRUE(knob.has_value());
  EXPECT_NEAR(knob->min.x, x - 4, 0.6f);
  EXPECT_NEAR(knob->max.x, x + 4, 0.6f);
  EXPECT_NEAR(knob->min.y, kTop - 2, 0.6f);
  EXPECT_NEAR(knob->max.y, kBottom + 2, 0.6f);
  EXPECT_TRUE(drawn.has_colour(IM_COL32(50, 50, 55, 255), kEverything));
  const auto line = drawn.colour_bounds(IM_COL32(30, 30, 35, 255), kEverything);
  ASSERT_TRUE(line.has_value());
  EXPECT_NEAR((line->min.x + line->max.x) / 2, x, 0.6f);
  EXPECT_NEAR(line->min.y, kTop - 1, 0.6f);
  EXPECT_NEAR(line->max.y, kBottom + 1, 0.6f);

  // Not hovered: no white outline. Hovered: the bar outlined in white.
  EXPECT_FALSE(drawn.has_colour(IM_COL32(255, 255, 255, 255), kEverything));
  ui.move_mouse(ImVec2(kLeft + 10, kTop + 7));
  ui.frame(scene.body());
  const auto outline = ui.drawn().colour_bounds(IM_COL32(255, 255, 255, 255), kEverything);
  ASSERT_TRUE(outline.has_value());
  EXPECT_NEAR(outline->min.x, kLeft, 1.5f);
  EXPECT_NEAR(outline->max.x, kRight, 1.5f);
}

TEST(LevelBar, ZeroDrawsNoFillAndTheKnobStraddlesTheLeftEdge) {
  UiHarness ui;
  BarScene scene;
  scene.value = 0;
  ui.move_mouse(ImVec2(10, 10));
  ui.frames(2, scene.body());
  EXPECT_FALSE(ui.drawn().has_colour(IM_COL32(13, 71, 161, 255), kEverything));
  EXPECT_FALSE(ui.drawn().has_colour(IM_COL32(255, 255, 255, 30), kEverything));
  const auto knob = ui.drawn().colour_bounds(IM_COL32(180, 180, 185, 255), kEverything);
  ASSERT_TRUE(knob.has_value());
  EXPECT_NEAR(knob->min.x, kLeft - 2, 0.6f);
  EXPECT_NEAR(knob->max.x, kLeft + 4, 0.6f);

  scene.value = 255;  // and at the top the knob stops 2 points past the right edge
  ui.frame(scene.body());
  const auto top_knob = ui.drawn().colour_bounds(IM_COL32(180, 180, 185, 255), kEverything);
  ASSERT_TRUE(top_knob.has_value());
  EXPECT_NEAR(top_knob->min.x, kRight - 4, 0.6f);
  EXPECT_NEAR(top_knob->max.x, kRight + 2, 0.6f);
}

}  // namespace
}  // namespace veltrona::gui
