// The marks of the frequency scale under the spectrum: the round kHz steps between the picture's
// edges, each with its place across the picture, so that a label stands where a click on the
// waterfall tunes to the frequency it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrona::scope {

struct ScaleMark {
  std::uint64_t hz;
  float fraction;  // 0 at the lowest edge, 1 at the highest
  bool operator==(const ScaleMark&) const = default;
};

// Every multiple of the step inside lowest..highest (edges included), the step being the
// smallest of 1, 2 and 5 kHz times a power of ten that gives at most `most` marks. None when
// the edges are not in order or `most` is 0.
std::vector<ScaleMark> scale_marks(std::uint64_t lowest_hz, std::uint64_t highest_hz,
                                   std::size_t most);

// The mark's label: the frequency in whole kHz ("14074").
std::string scale_label(std::uint64_t hz);

}  // namespace veltrona::scope
