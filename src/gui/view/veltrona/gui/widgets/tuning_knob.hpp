// The rotary tuning knob: dragged with the pointer, it turns its marker and gives whole tuning
// steps, keeping what is left of the drag for the next frame. The caller owns both values.
#pragma once

namespace veltrona::gui {

inline constexpr float kKnobWidth = 120.0f;
inline constexpr float kKnobHeight = 100.0f;
// Points of drag per tuning step, and radians of marker turn per point.
inline constexpr float kKnobPointsPerStep = 5.0f;
inline constexpr float kKnobRadiansPerPoint = 0.05f;

// Reserves kKnobWidth × kKnobHeight points at the cursor. While dragged, each frame's movement
// (right and up count as positive) turns `angle` and adds to `drag_rest`; every whole
// kKnobPointsPerStep in `drag_rest` (truncated towards zero) is taken out and counted in
// `steps`, negative to tune down. Returns true when the knob moved; `steps` is 0 otherwise.
bool tuning_knob(const char* id, float& angle, float& drag_rest, int& steps);

}  // namespace veltrona::gui
