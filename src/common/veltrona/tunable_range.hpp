// The frequencies the IC-7300 receives, in Hz: what the radio link believes and what an
// imported memory or schedule line may hold.
#pragma once

#include <cstdint>

namespace veltrona {

inline constexpr std::uint64_t kLowestTunableFrequency = 30'000;
inline constexpr std::uint64_t kHighestTunableFrequency = 74'800'000;

constexpr bool tunable(std::uint64_t hz) {
  return hz >= kLowestTunableFrequency && hz <= kHighestTunableFrequency;
}

}  // namespace veltrona
