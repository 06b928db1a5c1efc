// The frequency a click on the waterfall stands for.
#include "veltrona/scope/click_to_tune.hpp"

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

}  // namespace veltrona::scope
