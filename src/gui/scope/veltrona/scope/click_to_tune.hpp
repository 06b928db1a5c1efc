// Where a click on the waterfall tunes to: the frequency under the pointer between the picture's
// edges as the radio reported them; before any report, the picture is taken as centred on the
// operating frequency and `span` Hz wide, as the radio shows it in its centre mode.
#pragma once

#include <cstdint>

namespace veltrona::scope {

// frequency + span x (fraction - 0.5), the offset worked out in single precision, the sum in
// double precision rounded to a whole kHz (halves away from zero), then made an unsigned value
// by saturating: a negative or undefined result is 0, one beyond the range the largest value.
std::uint64_t waterfall_click_target(std::uint64_t frequency, std::uint32_t span, float fraction);

// lowest + (highest - lowest) x fraction, to the nearest 10 Hz (the radio's display step);
// a fraction outside 0..1 (or none at all) is held to the picture.
std::uint64_t scope_click_target(std::uint64_t lowest_hz, std::uint64_t highest_hz, float fraction);

}  // namespace veltrona::scope
