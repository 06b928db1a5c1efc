// The kHz scale drawn under a spectrum, as the frame's draw lists hold it: the words of its labels
// and the left edges of its ticks, left to right, between the spectrum and the waterfall.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "veltrona/gui/widgets/frequency_scale.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {

struct DrawnScale {
  std::vector<std::string> names;
  std::vector<float> ticks;
};

inline DrawnScale drawn_scale(const DrawReadback& drawn, const Box& spectrum,
                              const Box& waterfall) {
  const Box under{ImVec2(spectrum.min.x - 1, spectrum.max.y),
                  ImVec2(spectrum.max.x + 1, waterfall.min.y)};
  DrawnScale scale;
  for (const DrawnText& t : drawn.texts_in(under)) {
    if (t.colour != gui::kScaleLabel.packed()) continue;
    std::istringstream words(t.utf8);
    for (std::string word; words >> word;)
      scale.names.push_back(word);
  }
  // A tick is a one-point rectangle: its four corners give one x, the first taken.
  for (const ImVec2& corner : drawn.vertices_of(gui::kScaleTick.packed(), under))
    if (scale.ticks.empty() || std::fabs(corner.x - scale.ticks.back()) > 2.0f)
      scale.ticks.push_back(corner.x);
  return scale;
}

}  // namespace veltrona::testing
