// Decimal digits in and out of CI-V fields, as the radio reads and writes them.
#include "civ_bytes.hpp"

namespace veltrona::sim {

// Only the last two decimal digits are kept, tens in the high nibble, so 125 gives 0x25.
std::uint8_t two_digits(unsigned value) {
  return static_cast<std::uint8_t>((value / 10 % 10) * 16 + value % 10);
}

std::optional<unsigned> from_two_digits(std::uint8_t byte) {
  // A nibble above 9 is rejected, so 0x3A gives nothing.
  const unsigned high = byte / 16, low = byte % 16;
  if (high > 9 || low > 9) return std::nullopt;
  return high * 10 + low;
}

// For 7,100,000 Hz this gives 00 00 10 07 00. Digits above the tenth are dropped.
std::array<std::uint8_t, 5> frequency_digits(std::uint64_t hz) {
  std::array<std::uint8_t, 5> out{};
  for (auto& byte : out) {
    byte = two_digits(static_cast<unsigned>(hz % 100));
    hz /= 100;
  }
  return out;
}

std::optional<std::uint64_t> frequency_from_digits(std::span<const std::uint8_t> five) {
  if (five.size() != 5) return std::nullopt;
  std::uint64_t hz = 0;
  // The last byte holds the highest digits, so it is read first and each pair shifts the total up
  // by 100.
  for (std::size_t i = five.size(); i-- > 0;) {
    const auto pair = from_two_digits(five[i]);
    if (!pair) return std::nullopt;
    hz = hz * 100 + *pair;
  }
  return hz;
}

// For 128 this gives 01 28.
std::array<std::uint8_t, 2> level_digits(unsigned level) {
  return {two_digits(level / 100), two_digits(level % 100)};
}

std::optional<std::uint8_t> level_from_digits(std::span<const std::uint8_t> two) {
  if (two.size() != 2) return std::nullopt;
  const auto high = from_two_digits(two[0]), low = from_two_digits(two[1]);
  if (!high || !low) return std::nullopt;
  const unsigned value = *high * 100 + *low;
  // The four digits can reach 9999, so 0256 and above are rejected.
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace veltrona::sim
