// The level bar: a 0..255 value shown as a labelled, filled bar with its percentage, set by a
// click or a drag along the bar. Like Dear ImGui's own sliders, the caller owns the value.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

inline constexpr float kLevelBarHeight = 14.0f;
inline constexpr float kLevelBarHeaderGap = 2.0f;
inline constexpr Rgb kLevelBarLabel{220, 220, 220};
inline constexpr Rgb kLevelBarTrack{15, 15, 18};
inline constexpr Rgb kLevelBarTrackOutline{45, 45, 50};
inline constexpr ImU32 kLevelBarHighlight = IM_COL32(255, 255, 255, 30);
inline constexpr Rgb kLevelBarKnob{180, 180, 185};
inline constexpr Rgb kLevelBarKnobOutline{50, 50, 55};
inline constexpr Rgb kLevelBarKnobLine{30, 30, 35};

// round(value / 255 × 100), halves away from zero.
int level_percent(std::uint8_t value);

// The value the pointer at `x` stands for over a bar from `left`, `width` wide: the fraction of
// the width from the left edge to the middle of the point under the pointer, clamped to 0..1,
// times 255, halves away from zero. Over a bar wider than 255 points, each value has a point.
std::uint8_t level_at(float x, float left, float width);

// A header row (`label` at the left, the percentage at the right edge, both bold 11 points; the
// percentage and the fill in `colour`), 2 points, then a bar the full available width and 14
// points high. A primary click or a drag on the bar sets `value` from the pointer's position;
// returns true in each frame in which that changed it. `label` is also the id (a "##suffix" is
// part of the id, not drawn). `value_text`, when given, says the value (as it is after this
// frame's input) instead of the percentage.
using LevelText = std::function<std::string(std::uint8_t)>;
bool level_bar(const char* label, std::uint8_t& value, Rgb colour,
               const LevelText& value_text = {});

}  // namespace veltrona::gui
