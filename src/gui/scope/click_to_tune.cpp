// The frequency a click on the waterfall stands for.
#include "veltrona/scope/click_to_tune.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrona::scope {

std::uint64_t waterfall_click_target(std::uint64_t frequency, std::uint32_t span, float fraction) {
  const float offset = static_cast<float>(span) * (fraction - 0.5f);
  const double target =
      std::round((static_cast<double>(offset) + static_cast<double>(frequency)) / 1000.0) * 1000.0;
  if (!(target > 0.0)) return 0;  // negative, or NaN from a NaN fraction
  // 2^64, the first value the unsigned type cannot hold.
  constexpr double kBeyondRange = 18446744073709551616.0;
  if (target >= kBeyondRange) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(target);
}

std::uint64_t scope_click_target(std::uint64_t lowest_hz, std::uint64_t highest_hz,
                                 float fraction) {
  if (highest_hz <= lowest_hz) return lowest_hz;
  const double share =
      std::isnan(fraction) ? 0.0 : std::clamp(static_cast<double>(fraction), 0.0, 1.0);
  const double hz =
      static_cast<double>(lowest_hz) + static_cast<double>(highest_hz - lowest_hz) * share;
  return static_cast<std::uint64_t>(std::llround(hz / 10.0)) * 10;
}

}  // namespace veltrona::scope
