// The IC-7300's meter calibration: what a raw reading 0..255 of each meter stands for, on
// straight lines between the radio's own calibration points. One table for the meter card, its
// segments and the CAT server's meter values; it stands beside the radio's control ranges.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace veltrona {

enum class MeterScale : std::uint8_t {
  SMeter,       // dB relative to S9 (6 dB an S-unit: S0 is -54)
  Power,        // watts
  Swr,          // ratio, 1.0 and up
  Alc,          // share of the ALC zone, 0..1
  Compression,  // dB
  Voltage,      // volts (drain voltage)
  Current,      // amperes (drain current)
};

struct MeterPoint {
  std::uint8_t raw;
  double value;
};

namespace meter_points {
inline constexpr std::array<MeterPoint, 6> kSMeter{
    {{0, -54.0}, {30, -36.0}, {60, -24.0}, {90, -12.0}, {120, 0.0}, {241, 60.0}}};
inline constexpr std::array<MeterPoint, 13> kPower{{{0, 0.0},
                                                    {21, 5.0},
                                                    {43, 10.0},
                                                    {65, 15.0},
                                                    {83, 20.0},
                                                    {95, 25.0},
                                                    {105, 30.0},
                                                    {114, 35.0},
                                                    {124, 40.0},
                                                    {143, 50.0},
                                                    {183, 75.0},
                                                    {213, 100.0},
                                                    {255, 120.0}}};
inline constexpr std::array<MeterPoint, 5> kSwr{
    {{0, 1.0}, {48, 1.5}, {80, 2.0}, {120, 3.0}, {240, 6.0}}};
inline constexpr std::array<MeterPoint, 2> kAlc{{{0, 0.0}, {120, 1.0}}};
inline constexpr std::array<MeterPoint, 3> kCompression{{{0, 0.0}, {130, 15.0}, {241, 30.0}}};
inline constexpr std::array<MeterPoint, 3> kVoltage{{{0, 0.0}, {13, 10.0}, {241, 16.0}}};
inline constexpr std::array<MeterPoint, 4> kCurrent{
    {{0, 0.0}, {97, 10.0}, {146, 15.0}, {241, 25.0}}};
}  // namespace meter_points

constexpr std::span<const MeterPoint> meter_points_of(MeterScale scale) {
  switch (scale) {
    case MeterScale::SMeter:
      return meter_points::kSMeter;
    case MeterScale::Power:
      return meter_points::kPower;
    case MeterScale::Swr:
      return meter_points::kSwr;
    case MeterScale::Alc:
      return meter_points::kAlc;
    case MeterScale::Compression:
      return meter_points::kCompression;
    case MeterScale::Voltage:
      return meter_points::kVoltage;
    case MeterScale::Current:
      return meter_points::kCurrent;
  }
  return meter_points::kSMeter;
}

// Between two points on the straight line through them; beyond the last point, the last value.
constexpr double meter_value(MeterScale scale, std::uint8_t raw) {
  const auto points = meter_points_of(scale);
  if (raw <= points.front().raw) return points.front().value;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const MeterPoint& a = points[i - 1];
    const MeterPoint& b = points[i];
    if (raw <= b.raw)
      return a.value + (b.value - a.value) * static_cast<double>(raw - a.raw) /
                           static_cast<double>(b.raw - a.raw);
  }
  return points.back().value;
}

}  // namespace veltrona
