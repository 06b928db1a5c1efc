// The meters' raw readings (0..255, as the radio reports them) in words, colours and bar
// fractions.
#pragma once

#include <cstdint>
#include <string>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

struct MeterReading {
  std::string value_text;
  Rgb colour;      // of the value text
  float fraction;  // of the bar, before clamping
};

MeterReading s_meter_reading(std::uint8_t raw);
MeterReading power_reading(std::uint8_t raw);
MeterReading swr_reading(std::uint8_t raw);
MeterReading alc_reading(std::uint8_t raw);
MeterReading compression_reading(std::uint8_t raw);

}  // namespace veltrona::gui
