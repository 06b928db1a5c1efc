// The frequency scale under the spectrum: a tick and a label at each mark, placed across all the
// available width as the spectrum and the waterfall are, so a label stands over the frequency a
// click there tunes to.
#pragma once

#include <span>
#include <string>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

inline constexpr Rgb kScaleTick{90, 100, 90};
inline constexpr Rgb kScaleLabel{150, 160, 150};
inline constexpr float kScaleTickLength = 4.0f;

struct ScaleLabel {
  float fraction;  // 0..1 across the width
  std::string text;
};

// Reserves all the available width x (tick + one line of text) at the cursor and draws the
// labels centred on their ticks, those at the edges kept inside the width. Senses nothing.
void frequency_scale(std::span<const ScaleLabel> labels);

}  // namespace veltrona::gui
