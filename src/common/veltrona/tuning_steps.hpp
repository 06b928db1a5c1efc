// The program's tuning steps: the arrow keys climb this ladder, the wheel and the knob tune by
// the chosen rung, and CAT clients read and choose among the same steps.
#pragma once

#include <array>
#include <cstdint>

namespace veltrona {

// Smallest first, in Hz.
inline constexpr std::array<std::uint64_t, 7> kTuningSteps = {1,      10,      100,      1'000,
                                                              10'000, 100'000, 1'000'000};

}  // namespace veltrona
