// The meter bar: a rounded strip with an outline, then the segments at fixed 1.5-point gaps
// sharing what remains of the width.
#include "veltrona/gui/widgets/meter_bar.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace veltrona::gui {

namespace {

// Kept between neighbouring segments and at both ends of the bar.
constexpr float kSegmentGap = 1.5f;
// Segments 0 to 13 are green, 14 to 19 gold, and 20 on red.
constexpr int kGoldZoneStart = 14;
constexpr int kRedZoneStart = 20;

}  // namespace

int lit_segments(float fraction) {
  // Fractions below 0 light none and above 1 light all; in between the count is rounded to the
  // nearest segment.
  const float clamped = std::clamp(fraction, 0.0f, 1.0f);
  return static_cast<int>(std::round(clamped * static_cast<float>(kMeterSegments)));
}

Rgb meter_segment_colour(int index, bool lit) {
  // Each zone has a bright lit colour and a dark unlit one.
  if (index < kGoldZoneStart) return lit ? Rgb{0, 230, 118} : Rgb{10, 45, 25};
  if (index < kRedZoneStart) return lit ? Rgb{255, 215, 0} : Rgb{55, 45, 10};
  return lit ? Rgb{255, 40, 40} : Rgb{55, 15, 15};
}

void meter_bar(int lit) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return;
  const ImVec2 origin = window->DC.CursorPos;
  const float width = ImGui::GetContentRegionAvail().x;
  const ImRect bb(origin, ImVec2(origin.x + width, origin.y + kMeterBarHeight));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, 0)) return;

  ImDrawList* draw = window->DrawList;
  draw->AddRectFilled(bb.Min, bb.Max, Rgb{18, 18, 22}.packed(), 4.0f);
  draw->AddRect(bb.Min, bb.Max, Rgb{45, 45, 50}.packed(), 4.0f, 0, 1.0f);
  // Width left after the two end gaps and the gaps between segments, shared equally; for instance,
  // 20 segments on 200 points give (200 - 3 - 28.5) / 20 = 8.425.
  const float segment =
      (width - 2.0f * kSegmentGap - kSegmentGap * (kMeterSegments - 1)) / kMeterSegments;
  for (int i = 0; i < kMeterSegments; ++i) {
    const float left = bb.Min.x + kSegmentGap + static_cast<float>(i) * (kSegmentGap + segment);
    // Inset 2 points top and bottom; i < lit lights the segments from the left.
    draw->AddRectFilled(ImVec2(left, bb.Min.y + 2.0f), ImVec2(left + segment, bb.Max.y - 2.0f),
                        meter_segment_colour(i, i < lit).packed(), 1.0f);
  }
}

}  // namespace veltrona::gui
