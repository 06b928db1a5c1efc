// The frequencies the IC-7300 receives, in Hz: what the radio link believes and what an
// imported memory or schedule line may hold.
#pragma once

#include <cstdint>

#include "veltrona/radio_ranges.hpp"

namespace veltrona {

inline constexpr std::uint64_t kLowestTunableFrequency = kFrequencyRange.lowest;
inline constexpr std::uint64_t kHighestTunableFrequency = kFrequencyRange.highest;

constexpr bool tunable(std::uint64_t hz) {
  return kFrequencyRange.holds(hz);
}

}  // namespace veltrona
