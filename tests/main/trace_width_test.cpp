// The spectrum's trace as the software renderer draws it, read back from a hidden window under a
// virtual display: 1.5 points across at any slope, as Dear ImGui's own anti-aliased polyline of
// that width covers, though drawn as a textured strip of two triangles a segment.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hidden_gl_window.hpp"
#include "veltrona/gui/widgets/textured_polyline.hpp"

namespace veltrona::gui {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr float kTraceWidth = 1.5f;
constexpr int kGreen = 230;  // the trace's green, drawn over black

class TraceWidth : public testing::HiddenGlWindowTest {
 protected:
  TraceWidth() : HiddenGlWindowTest(kWidth, kHeight) {}

  // How much of each pixel the line from `from` to `to` (a point every 2 along x, as a sweep's)
  // covers, read from its green over black, row after row.
  std::vector<float> coverage(ImVec2 from, ImVec2 to, bool own_stroke) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    const int steps = static_cast<int>((to.x - from.x) / 2.0f);
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      list.PathLineTo(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    const ImU32 colour = IM_COL32(0, kGreen, 118, 255);
    if (own_stroke) {
      list.PathStroke(colour, ImDrawFlags_None, kTraceWidth);
    } else {
      stroke_path_textured(list, colour, kTraceWidth);
    }
    ImGui::Render();
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const std::vector<std::uint8_t> pixels = window_.draw_rendered(black);
    std::vector<float> covered(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < covered.size(); ++i)
      covered[i] = static_cast<float>(pixels[4 * i + 1]) / kGreen;
    return covered;
  }

  // The coverage summed down each column from `x0` to `x1`, averaged over the columns.
  static float mean_column_sum(const std::vector<float>& covered, int x0, int x1) {
    double sum = 0.0;
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < kHeight; ++y)
        sum += covered[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    return static_cast<float>(sum / (x1 - x0));
  }
};

// A line of width w and slope s covers w * sqrt(1 + s^2) of each column it crosses. At one
// height a column's sum depends on where the line falls within the pixels: over four heights a
// quarter of a pixel apart it is the line's own width.
TEST_F(TraceWidth, EachColumnCoversTheTracesWidthAtAnySlope) {
  struct Case {
    std::string what;
    float slope;
  };
  const Case cases[] = {{"flat", 0.0f}, {"rising by one in two", -0.5f}, {"at 45 degrees", -1.0f}};
  for (const Case& c : cases) {
    const float expected = kTraceWidth * std::sqrt(1.0f + c.slope * c.slope);
    for (const bool own_stroke : {false, true}) {
      SCOPED_TRACE(c.what + (own_stroke ? ", Dear ImGui's own stroke" : ", the textured strip"));
      float over_heights = 0.0f;
      for (int quarter = 0; quarter < 4; ++quarter) {
        const float y = 150.0f + 0.25f * static_cast<float>(quarter);
        const auto covered = coverage(ImVec2(20, y), ImVec2(140, y + 120.0f * c.slope), own_stroke);
        const float sum = mean_column_sum(covered, 40, 120);
        EXPECT_NEAR(sum, expected, 0.25f * expected) << "at height " << y;
        over_heights += sum / 4.0f;
      }
      EXPECT_NEAR(over_heights, expected, 0.05f * expected);
    }
  }
}

// Where the atlas bakes no lines (the flag Dear ImGui's renderer may set), the stroke is Dear
// ImGui's own, and as wide.
TEST_F(TraceWidth, WithoutBakedLinesTheStrokeIsDearImGuisOwn) {
  ImGui::GetStyle().AntiAliasedLinesUseTex = false;
  float over_heights = 0.0f;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const float y = 100.0f + 0.25f * static_cast<float>(quarter);
    over_heights += mean_column_sum(coverage(ImVec2(20, y), ImVec2(300, y), false), 40, 280) / 4;
  }
  EXPECT_NEAR(over_heights, kTraceWidth, 0.05f * kTraceWidth);
  const ImDrawList& list = *ImGui::GetForegroundDrawList();
  EXPECT_EQ(list.IdxBuffer.Size, 140 * 18) << "six triangles a segment: the core and two fringes";
}

}  // namespace
}  // namespace veltrona::gui
