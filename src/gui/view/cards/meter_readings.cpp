// Meter texts: the radio's scales (S9 at 120, 100 W at 213, SWR 3 at 120, full ALC at 120,
// 25 dB of compression near 210) turned into what the operator reads.
#include "veltrona/gui/cards/meter_readings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltrona::gui {

namespace {

constexpr float kSFullScale = 241.0f;
constexpr float kPowerFullScale = 213.0f;
constexpr float kSwrFullScale = 120.0f;
constexpr float kAlcFullScale = 120.0f;
constexpr float kCompFullScale = 210.0f;

// Halves away from zero, then capped.
int rounded_capped(float value, int cap) {
  return std::min(static_cast<int>(std::round(value)), cap);
}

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
  std::string text;
  if (raw <= 12)
    text = "S0";
  else if (raw < 120)
    text = "S" + std::to_string(raw / 13);
  else
    text = "S9 +" + std::to_string((raw - 120) / 2) + "dB";
  return {text, s_meter_colour(raw), static_cast<float>(raw) / kSFullScale};
}

MeterReading power_reading(std::uint8_t raw) {
  const float watts = static_cast<float>(raw) * 0.46948355f;
  return {std::to_string(rounded_capped(watts, 100)) + "W", Rgb{255, 110, 64},
          static_cast<float>(raw) / kPowerFullScale};
}

MeterReading swr_reading(std::uint8_t raw) {
  std::string text;
  if (raw == 0) {
    text = "1.0";
  } else if (raw > 120) {
    text = ">3.0";
  } else {
    const float ratio = 1.0f + 2.0f * static_cast<float>(raw) / 120.0f;
    char buffer[16];
    // printf rounds the exact binary value, ties to even: 1.25 shows as 1.2.
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(ratio));
    text = buffer;
  }
  return {text, Rgb{245, 0, 87}, static_cast<float>(raw) / kSwrFullScale};
}

MeterReading alc_reading(std::uint8_t raw) {
  const float percent = static_cast<float>(raw) / kAlcFullScale * 100.0f;
  return {std::to_string(rounded_capped(percent, 100)) + "%", Rgb{41, 182, 246},
          static_cast<float>(raw) / kAlcFullScale};
}

MeterReading compression_reading(std::uint8_t raw) {
  const float decibels = static_cast<float>(raw) / kCompFullScale * 25.5f;
  return {std::to_string(rounded_capped(decibels, 25)) + "dB", Rgb{255, 235, 59},
          static_cast<float>(raw) / kCompFullScale};
}

}  // namespace veltrona::gui
