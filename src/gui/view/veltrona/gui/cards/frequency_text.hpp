// How the VFO card writes frequencies and steps: the dotted digit form, which digit the step
// marks, and the step's name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrona::gui {

// The frequency in Hz, zero-padded to at least eight digits, a dot before the third and the
// sixth digit: 14 074 000 gives "14.074.000", 123 456 789 gives "12.345.6789".
std::string dotted_frequency(std::uint64_t hz);

// How many digits dotted_frequency writes for `hz`.
int frequency_digit_count(std::uint64_t hz);

// The digit the step marks, counted from 0 at the left of `digit_count` digits: the digit of
// 10^round(log10 step) (a step below 1 marks the units). -1 when the step lies beyond them.
int step_cursor(std::uint64_t step, int digit_count);

// The step a click on digit `index` of `digit_count` selects: 10^(digit_count - 1 - index).
std::uint64_t step_for_digit(int index, int digit_count);

// "1 Hz" … "1 MHz" for the ladder's rungs, "Custom" for any other step.
std::string_view step_name(std::uint64_t step);

}  // namespace veltrona::gui
