// The segmented meter bar: 24 segments in a dark strip, green, then gold, then red, lit from
// the left in proportion to a reading. It senses nothing.
#pragma once

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

inline constexpr int kMeterSegments = 24;
inline constexpr float kMeterBarHeight = 14.0f;

// round(clamp(fraction, 0, 1) × 24), halves away from zero.
int lit_segments(float fraction);

// The zone colours of segment `index` (0 = leftmost).
Rgb meter_segment_colour(int index, bool lit);

// Reserves the available width × kMeterBarHeight and draws the strip with `lit` segments lit.
void meter_bar(int lit);

}  // namespace veltrona::gui
