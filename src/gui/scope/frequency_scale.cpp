// The round steps of the frequency scale.
#include "veltrona/scope/frequency_scale.hpp"

#include <array>

namespace veltrona::scope {

std::vector<ScaleMark> scale_marks(std::uint64_t lowest_hz, std::uint64_t highest_hz,
                                   std::size_t most) {
  std::vector<ScaleMark> marks;
  if (highest_hz <= lowest_hz || most == 0) return marks;
  constexpr std::array<std::uint64_t, 3> kMantissas{1, 2, 5};
  const std::uint64_t width = highest_hz - lowest_hz;
  // Steps are tried from 1 kHz upward through 2, 5, 10 kHz and on, so the first step that fits
  // gives the most marks allowed.
  for (std::uint64_t decade = 1000; decade <= 100'000'000'000ull; decade *= 10) {
    for (const std::uint64_t mantissa : kMantissas) {
      const std::uint64_t step = mantissa * decade;
      // The first multiple of the step at or above the lowest edge: with lowest 14 073 500 and
      // step 1000, first is 14 074 000.
      const std::uint64_t first = (lowest_hz + step - 1) / step * step;
      if (first > highest_hz) return marks;  // not one mark: the picture is narrower than 1 kHz
      const std::uint64_t count = (highest_hz - first) / step + 1;
      if (count > most) continue;
      for (std::uint64_t hz = first; hz <= highest_hz; hz += step)
        marks.push_back({hz, static_cast<float>(static_cast<double>(hz - lowest_hz) /
                                                static_cast<double>(width))});
      return marks;
    }
  }
  return marks;
}

std::string scale_label(std::uint64_t hz) {
  // Integer division truncates, so 14 074 999 Hz is labelled 14074.
  return std::to_string(hz / 1000);
}

}  // namespace veltrona::scope
