// The kHz scale drawn under a spectrum, as the frame's draw lists hold it: the words of its labels
// and the left edges of its ticks, left to right, between the spectrum and the waterfall.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "veltrona/comm/link_messages.hpp"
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

// Where a click lands straight under the label `name`: its tick's centre (a tick is one point
// wide, from its left edge). None when no label reads `name`.
inline std::optional<float> under_label(const DrawnScale& scale, const std::string& name) {
  const auto at = std::find(scale.names.begin(), scale.names.end(), name);
  if (at == scale.names.end() || scale.names.size() != scale.ticks.size()) return std::nullopt;
  return scale.ticks[static_cast<std::size_t>(at - scale.names.begin())] + 0.5f;
}

// How far a click straight under a label may tune from the frequency the label names: two
// points of the radio's picture; none before any sweep, when a click tunes to a whole kHz.
inline double click_tolerance_hz(const std::optional<comm::event::ScopeGeometry>& geometry,
                                 float waterfall_width) {
  if (!geometry) return 0.0;
  return 2.0 * static_cast<double>(geometry->highest_hz - geometry->lowest_hz) / waterfall_width;
}

}  // namespace veltrona::testing
