// The values the IC-7300 takes that are not controls of its table: its tuning range, its three
// filters and its two VFOs. Stored settings, the radio's reports and the network clients' sets
// are held to these (and to each control's lowest..highest) through `ValueRange`.
#pragma once

#include <cstdint>
#include <optional>

namespace veltrona {

// lowest..highest, both included.
struct ValueRange {
  std::uint64_t lowest;
  std::uint64_t highest;

  constexpr bool holds(std::uint64_t value) const { return value >= lowest && value <= highest; }
  // The value itself when it lies in the range; nothing otherwise.
  template <class Value>
  constexpr std::optional<Value> held(std::uint64_t value) const {
    if (!holds(value)) return std::nullopt;
    return static_cast<Value>(value);
  }
};

// What the radio tunes, in Hz; what it reports outside is not believed.
inline constexpr ValueRange kFrequencyRange{30'000, 74'800'000};
// FIL1 to FIL3.
inline constexpr ValueRange kFilterRange{1, 3};
// VFO A (0) and VFO B (1).
inline constexpr ValueRange kVfoRange{0, 1};

}  // namespace veltrona
