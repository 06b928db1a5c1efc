// The width of the radio's selected filter as 1A 03 numbers it, per mode: in SSB, CW and RTTY
// 00..09 are 50..500 Hz in 50 Hz steps and 10..40 are 600..3600 Hz in 100 Hz steps; in AM
// 00..49 are 200 Hz..10 kHz in 200 Hz steps; FM's filters are fixed (the radio refuses 1A 03).
#pragma once

#include <cstdint>
#include <optional>

#include "veltrona/mode.hpp"

namespace veltrona {

// The highest number the mode takes; none in FM.
constexpr std::optional<std::uint8_t> highest_filter_width(Mode mode) {
  if (mode == Mode::Fm) return std::nullopt;
  return mode == Mode::Am ? 49 : 40;
}

// The width in Hz; none for a number the mode does not take.
constexpr std::optional<unsigned> filter_width_hz(Mode mode, std::uint8_t number) {
  const auto highest = highest_filter_width(mode);
  if (!highest || number > *highest) return std::nullopt;
  if (mode == Mode::Am) return 200u * (number + 1u);
  if (number <= 9) return 50u * (number + 1u);
  return 600u + 100u * (number - 10u);
}

}  // namespace veltrona
