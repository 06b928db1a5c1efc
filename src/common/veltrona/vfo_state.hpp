// One VFO as the radio keeps it: frequency, mode, data mode and filter. The program holds two,
// A and B, in an array; whichever the radio has selected is reached through an accessor.
#pragma once

#include <cstdint>

#include "veltrona/mode.hpp"

namespace veltrona {

struct VfoState {
  std::uint64_t frequency = 14'074'000;
  Mode mode = Mode::Usb;
  std::uint8_t filter = 1;  // FIL1..FIL3
  bool data_mode = false;
  bool operator==(const VfoState&) const = default;
};

}  // namespace veltrona
