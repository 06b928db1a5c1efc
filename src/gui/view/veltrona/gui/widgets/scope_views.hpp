// The two views of the radio's scope: the live spectrum plot and the waterfall image, each with
// the tuning marker line. They report where the pointer is; the caller keeps the marker and
// decides what a click does. Neither draws a scale or any text.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <span>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

inline constexpr float kSpectrumHeight = 80.0f;
inline constexpr float kWaterfallViewHeight = 120.0f;
inline constexpr Rgb kSpectrumBackground{10, 12, 10};
inline constexpr float kSpectrumRounding = 4.0f;
inline constexpr Rgb kSpectrumGrid{25, 30, 25};
inline constexpr Rgb kSpectrumTrace{0, 230, 118};
inline constexpr float kSpectrumTraceWidth = 1.5f;
// The sample value drawn at the plot's top edge; larger ones are pinned there.
inline constexpr float kSpectrumFullScale = 160.0f;
// (255, 235, 59) at alpha 140. Dear ImGui blends with straight (unmultiplied) alpha, so the
// colour is given as is, never premultiplied.
inline constexpr ImU32 kScopeMarker = IM_COL32(255, 235, 59, 140);

// Reserves all the available width x 80 points at the cursor, sensing only hovering (a press
// there neither clicks nor moves the window), and draws background, grid, the marker line at
// `marker` (the centre when absent), then the trace of `samples`. Returns the pointer's
// fraction 0..1 across the plot while it hovers over it.
std::optional<float> draw_spectrum(std::span<const std::uint8_t> samples,
                                   std::optional<float> marker);

struct WaterfallViewResult {
  std::optional<float> hovered;  // 0..1 across the image while the pointer is over it
  std::optional<float> clicked;  // where a primary click on the image was released
};

// Shows the whole `texture` stretched over all the available width x `height` points, sensing
// clicks, with the pointing-hand cursor over it and the marker line at `marker` (the centre when
// absent) drawn over the image. A texture whose rows wrap is shown from `first_row` (a fraction
// of its height) on, round to the row before it.
WaterfallViewResult waterfall_view(ImTextureID texture, std::optional<float> marker,
                                   float first_row = 0.0f, float height = kWaterfallViewHeight);

}  // namespace veltrona::gui
