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
// The final amplifier's drain voltage and current: "13.8V", "12.5A".
MeterReading voltage_reading(std::uint8_t raw);
MeterReading current_reading(std::uint8_t raw);

}  // namespace veltrona::gui
