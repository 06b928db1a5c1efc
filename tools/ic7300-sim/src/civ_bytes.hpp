// The simulated radio's own CI-V byte level, written apart from the program's so that the two
// can disagree: its address bytes, frames and the BCD fields of frequencies and levels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltrona::sim {

inline constexpr std::uint8_t FE = 0xFE;  // preamble byte
inline constexpr std::uint8_t FD = 0xFD;  // end of message
inline constexpr std::uint8_t IC7300_DEFAULT_ADDRESS = 0x94;
inline constexpr std::uint8_t CONTROLLER = 0xE0;  // the usual controller address
inline constexpr std::uint8_t EVERYONE = 0x00;    // broadcast: the radio's unasked reports

using Frame = std::vector<std::uint8_t>;

// Ten decimal digits of a frequency in Hz, units first, two to a byte (low nibble first).
std::array<std::uint8_t, 5> frequency_digits(std::uint64_t hz);
// Nothing when a nibble is not a decimal digit.
std::optional<std::uint64_t> frequency_from_digits(std::span<const std::uint8_t> five);
// 0..255 as four digits in two bytes, thousands first: 128 is 01 28.
std::array<std::uint8_t, 2> level_digits(unsigned level);
// Two bytes of four decimal digits worth at most 255; nothing otherwise.
std::optional<std::uint8_t> level_from_digits(std::span<const std::uint8_t> two);
// One byte of two decimal digits: 25 is 0x25.
std::uint8_t two_digits(unsigned value);
std::optional<unsigned> from_two_digits(std::uint8_t byte);

}  // namespace veltrona::sim
