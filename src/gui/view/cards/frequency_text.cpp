// The VFO card's texts: digit form, cursor and step names.
#include "veltrona/gui/cards/frequency_text.hpp"

#include <cmath>

namespace veltrona::gui {

namespace {

// Eight digits is the width of any frequency below 100 MHz written in hertz; shorter values are
// padded up to it.
constexpr int kMinimumDigits = 8;

}  // namespace

// Counts decimal digits, never fewer than eight: 7 100 000 Hz has seven and gives 8, while 144 000
// 000 gives 9.
int frequency_digit_count(std::uint64_t hz) {
  const int digits = static_cast<int>(std::to_string(hz).size());
  return digits < kMinimumDigits ? kMinimumDigits : digits;
}

std::string dotted_frequency(std::uint64_t hz) {
  std::string digits = std::to_string(hz);
  // The dot after position 5 goes in first so the later insert at 2 does not shift it: 7100000
  // becomes 07100000, then 07100.000, then 07.100.000.
  if (digits.size() < kMinimumDigits) digits.insert(0, kMinimumDigits - digits.size(), '0');
  digits.insert(5, 1, '.');
  digits.insert(2, 1, '.');
  return digits;
}

// A step of 0 or below 1 counts as power 0. Example: 1 kHz in 8 digits has power 3, so the cursor
// is 8 - 1 - 3 = 4. A step with more digits than the display gives -1.
int step_cursor(std::uint64_t step, int digit_count) {
  const double exponent = step == 0 ? 0.0 : std::round(std::log10(static_cast<double>(step)));
  const int power = exponent < 0.0 ? 0 : static_cast<int>(exponent);
  const int cursor = digit_count - 1 - power;
  return cursor < 0 ? -1 : cursor;
}

// The inverse of step_cursor: index 4 of 8 multiplies by ten three times, giving 1000, and the
// last index gives 1.
std::uint64_t step_for_digit(int index, int digit_count) {
  std::uint64_t step = 1;
  for (int i = index; i < digit_count - 1; ++i)
    step *= 10;
  return step;
}

std::string_view step_name(std::uint64_t step) {
  switch (step) {
    case 1:
      return "1 Hz";
    case 10:
      return "10 Hz";
    case 100:
      return "100 Hz";
    case 1'000:
      return "1 kHz";
    case 10'000:
      return "10 kHz";
    case 100'000:
      return "100 kHz";
    case 1'000'000:
      return "1 MHz";
    default:
      return "Custom";
  }
}

}  // namespace veltrona::gui
