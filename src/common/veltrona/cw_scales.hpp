// The radio's CW keyer speed (14 0C) and CW pitch (14 09) travel as 0..255 levels: 0 is 6 WPM
// and 255 is 48 WPM, 0 is 300 Hz and 255 is 900 Hz. Here each level as the radio shows it
// (whole WPM, Hz in its 5 Hz steps) and back, for the CW window and the CAT clients.
#pragma once

#include <cstdint>

#include "veltrona/radio_ranges.hpp"

namespace veltrona {

inline constexpr ValueRange kKeyerSpeedWpm{6, 48};
inline constexpr ValueRange kCwPitchHz{300, 900};
inline constexpr unsigned kCwPitchStepHz = 5;

namespace detail {
// lowest + level x (highest - lowest) / 255, to the nearest multiple of `step` (halves up).
constexpr unsigned level_to_scale(std::uint8_t level, ValueRange range, unsigned step) {
  const unsigned span = static_cast<unsigned>(range.highest - range.lowest);
  const unsigned steps = (2u * level * span + 255u * step) / (2u * 255u * step);
  return static_cast<unsigned>(range.lowest) + steps * step;
}
// The level nearest to `value` (halves up); `value` within the range.
constexpr std::uint8_t scale_to_level(unsigned value, ValueRange range) {
  const unsigned span = static_cast<unsigned>(range.highest - range.lowest);
  const unsigned above = value - static_cast<unsigned>(range.lowest);
  return static_cast<std::uint8_t>((2u * above * 255u + span) / (2u * span));
}
}  // namespace detail

constexpr unsigned keyer_speed_wpm(std::uint8_t level) {
  return detail::level_to_scale(level, kKeyerSpeedWpm, 1);
}
constexpr unsigned cw_pitch_hz(std::uint8_t level) {
  return detail::level_to_scale(level, kCwPitchHz, kCwPitchStepHz);
}
// `wpm` within kKeyerSpeedWpm, `hz` within kCwPitchHz.
constexpr std::uint8_t keyer_speed_level(unsigned wpm) {
  return detail::scale_to_level(wpm, kKeyerSpeedWpm);
}
constexpr std::uint8_t cw_pitch_level(unsigned hz) {
  return detail::scale_to_level(hz, kCwPitchHz);
}

}  // namespace veltrona
