// The IC-7300's RF power setting (14 0A, 0..255) in watts: the radio spreads the setting in a
// straight line from its lowest to its highest output, 2..100 W on HF and 6 m, 2..50 W on 4 m,
// and in AM (carrier) a quarter of that, 1..25 W and 1..12.5 W.
#pragma once

#include <cstdint>

#include "veltrona/mode.hpp"

namespace veltrona {

inline constexpr std::uint64_t kFourMetreLowest = 70'000'000;

constexpr double rf_power_watts(std::uint8_t setting, Mode mode, std::uint64_t frequency_hz) {
  const bool four_metres = frequency_hz >= kFourMetreLowest;
  const bool am = mode == Mode::Am;
  const double lowest = am ? 1.0 : 2.0;
  double highest = four_metres ? 50.0 : 100.0;
  if (am) highest /= 4.0;
  return lowest + (highest - lowest) * static_cast<double>(setting) / 255.0;
}

}  // namespace veltrona
