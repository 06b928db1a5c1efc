// Meter texts: the radio's readings through its own calibration points (S9 at 120, 50 W at
// 143, 100 W at 213, SWR 2.0 at 80, full ALC at 120, 15 dB of compression at 130) turned into
// what the operator reads.
#include "veltrona/gui/cards/meter_readings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "veltrona/meter_scales.hpp"

namespace veltrona::gui {

namespace {

// The raw value at which the S bar is full. Above it the fraction passes 1, while the colour stays
// clamped at its end.
constexpr float kSFullScale = 241.0f;
constexpr double kPowerFullScale = 100.0;  // W: the bar's end
constexpr float kSwrFullScale = 120.0f;    // SWR 3.0
constexpr double kCompFullScale = 30.0;    // dB

// Halves away from zero.
int rounded(double value) {
  return static_cast<int>(std::lround(value));
}
// Moves from (0,230,118) at raw 0 to (255,215,0) at half scale, then to (255,0,40) at full scale.
// Raw 120 gives k ≈ 0.498 and t ≈ 0.996, so truncation yields (253,215,0).
Rgb s_meter_colour(std::uint8_t raw) {
  const float k = std::min(static_cast<float>(raw) / kSFullScale, 1.0f);
  auto channel = [](float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
  };
  if (k < 0.5f) {
    const float t = 2.0f * k;
    return {channel(255.0f * t), channel(230.0f - 15.0f * t), channel(118.0f * (1.0f - t))};
  }
  const float t = 2.0f * (k - 0.5f);
  return {255, channel(215.0f * (1.0f - t)), channel(40.0f * t)};
}

}  // namespace

MeterReading s_meter_reading(std::uint8_t raw) {
  const double db = meter_value(MeterScale::SMeter, raw);
  std::string text;
  // At or below 0 dB, each S unit is 6 dB: -54 gives S0, -12 gives (42)/6 = S7, and 0 gives S9.
  // Above 0, the dB over S9 are shown instead.
  if (db <= 0.0) {
    text = "S" + std::to_string(rounded((db + 54.0) / 6.0));
  } else {
    text = "S9 +" + std::to_string(rounded(db)) + "dB";
  }
  return {text, s_meter_colour(raw), static_cast<float>(raw) / kSFullScale};
}

MeterReading power_reading(std::uint8_t raw) {
  const double watts = meter_value(MeterScale::Power, raw);
  // The fraction is taken against 100 W, so 50 W fills half the bar and more than 100 W passes 1.
  return {std::to_string(rounded(watts)) + "W", Rgb{255, 110, 64},
          static_cast<float>(watts / kPowerFullScale)};
}

MeterReading swr_reading(std::uint8_t raw) {
  const double ratio = meter_value(MeterScale::Swr, raw);
  std::string text;
  // Above the last calibration point the text is capped, not extrapolated.
  if (raw > meter_points::kSwr.back().raw) {
    text = ">6.0";
  } else {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", ratio);
    text = buffer;
  }
  // The fraction is raw over 120, so readings past SWR 3.0 exceed a full bar.
  return {text, Rgb{245, 0, 87}, static_cast<float>(raw) / kSwrFullScale};
}

MeterReading alc_reading(std::uint8_t raw) {
  const double share = meter_value(MeterScale::Alc, raw);
  // The fraction is taken against the last ALC calibration point, so full ALC fills the bar
  // exactly.
  return {std::to_string(rounded(share * 100.0)) + "%", Rgb{41, 182, 246},
          static_cast<float>(raw) / static_cast<float>(meter_points::kAlc.back().raw)};
}

MeterReading compression_reading(std::uint8_t raw) {
  const double decibels = meter_value(MeterScale::Compression, raw);
  // The fraction is taken against 30 dB, so 15 dB of compression fills half the bar.
  return {std::to_string(rounded(decibels)) + "dB", Rgb{255, 235, 59},
          static_cast<float>(decibels / kCompFullScale)};
}

}  // namespace veltrona::gui
