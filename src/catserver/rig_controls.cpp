// The controls a CAT client names, with the bit each one has in the client's capability masks
// and the scale the client reads it in. The meter scales are the ones the meter card shows.
#include "veltrona/catserver/rig_controls.hpp"

#include "veltrona/meter_scales.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "veltrona/cw_scales.hpp"

namespace veltrona::catserver {

// The table every CAT level lookup walks: each entry gives the control, the name a client uses,
// the bit it has in the capability masks, the scale, and whether a client may set it. The five
// meter entries end with false, so from_client refuses them.
const std::array<LevelInfo, kLevelCount>& level_table() {
  // A static constexpr array lives for the whole program, so pointers returned by find_level stay
  // valid.
  static constexpr std::array<LevelInfo, kLevelCount> table = {{
      {CatLevel::AfGain, "AF", 3, LevelScale::Fraction, true},
      {CatLevel::RfGain, "RF", 4, LevelScale::Fraction, true},
      {CatLevel::Squelch, "SQL", 5, LevelScale::Fraction, true},
      {CatLevel::NoiseReductionLevel, "NR", 8, LevelScale::Fraction, true},
      {CatLevel::NoiseBlankerLevel, "NB", 38, LevelScale::Fraction, true},
      {CatLevel::MicGain, "MICGAIN", 13, LevelScale::Fraction, true},
      {CatLevel::CompLevel, "COMP", 16, LevelScale::Fraction, true},
      {CatLevel::MonitorLevel, "MONITOR_GAIN", 37, LevelScale::Fraction, true},
      {CatLevel::RfPower, "RFPOWER", 12, LevelScale::Fraction, true},
      {CatLevel::Preamp, "PREAMP", 0, LevelScale::PreampStage, true},
      {CatLevel::Attenuator, "ATT", 1, LevelScale::AttenuatorDb, true},
      {CatLevel::Agc, "AGC", 17, LevelScale::AgcSpeed, true},
      {CatLevel::PbtInner, "PBT_IN", 9, LevelScale::Fraction, true},
      {CatLevel::PbtOuter, "PBT_OUT", 10, LevelScale::Fraction, true},
      // The manual notch's position as the radio holds it (14 0D); Hamlib's NOTCHF is in Hz,
      // which the IC-7300 does not give, and rigctld's own IC-7300 rig refuses it too.
      {CatLevel::NotchPosition, "NOTCHF_RAW", 36, LevelScale::Fraction, true},
      {CatLevel::KeyerSpeed, "KEYSPD", 14, LevelScale::KeyerWpm, true},
      {CatLevel::CwPitch, "CWPITCH", 11, LevelScale::PitchHz, true},
      {CatLevel::SMeter, "STRENGTH", 30, LevelScale::StrengthDb, false},
      {CatLevel::PowerMeter, "RFPOWER_METER", 32, LevelScale::PowerFraction, false},
      {CatLevel::SwrMeter, "SWR", 28, LevelScale::SwrRatio, false},
      {CatLevel::AlcMeter, "ALC", 29, LevelScale::AlcFraction, false},
      {CatLevel::CompMeter, "COMP_METER", 33, LevelScale::CompressionDb, false},
  }};
  return table;
}

// Switches have no scale: each is only a name and a capability bit.
const std::array<SwitchInfo, kSwitchCount>& switch_table() {
  static constexpr std::array<SwitchInfo, kSwitchCount> table = {{
      {CatSwitch::NoiseBlanker, "NB", 1},
      {CatSwitch::NoiseReduction, "NR", 9},
      {CatSwitch::Tuner, "TUNER", 30},
      {CatSwitch::Rit, "RIT", 24},
      {CatSwitch::Xit, "XIT", 31},
      {CatSwitch::AutoNotch, "ANF", 8},
      {CatSwitch::ManualNotch, "MN", 13},
      {CatSwitch::SemiBreakIn, "SBKIN", 6},
      {CatSwitch::FullBreakIn, "FBKIN", 7},
  }};
  return table;
}

// A linear, case-sensitive search for an exact name, returning null when none matches. "NB" is in
// both tables, so which control it names depends on whether find_level or find_switch is called.
const LevelInfo* find_level(std::string_view name) {
  for (const LevelInfo& info : level_table())
    if (info.name == name) return &info;
  return nullptr;
}

const SwitchInfo* find_switch(std::string_view name) {
  for (const SwitchInfo& info : switch_table())
    if (info.name == name) return &info;
  return nullptr;
}

// These are the scales whose client values are whole numbers. Fraction and the power, SWR, ALC and
// compression meters give non-integer values.
bool is_integer_scale(LevelScale scale) {
  return scale == LevelScale::PreampStage || scale == LevelScale::AttenuatorDb ||
         scale == LevelScale::AgcSpeed || scale == LevelScale::StrengthDb ||
         scale == LevelScale::KeyerWpm || scale == LevelScale::PitchHz;
}

// Turns the radio's byte (0 to 255) into the value the client reads. For example, a Fraction byte
// of 128 gives 128 / 255 = 0.50196.
double to_client(const LevelInfo& info, std::uint8_t value) {
  const double raw = value;
  switch (info.scale) {
    case LevelScale::Fraction:
      return raw / 255.0;
    case LevelScale::PreampStage:
      return raw;
    case LevelScale::AttenuatorDb:
      // Any non-zero attenuator byte reads as 20 dB, because the scale has only two values.
      return value != 0 ? 20.0 : 0.0;
    case LevelScale::AgcSpeed:
      // The AGC byte 1 reads as 2, 2 reads as 5 and 3 reads as 3. Any other byte reads as 0.
      // from_client maps the same three values back.
      switch (value) {
        case 1:
          return 2.0;
        case 2:
          return 5.0;
        case 3:
          return 3.0;
        default:
          return 0.0;
      }
    case LevelScale::KeyerWpm:
      return keyer_speed_wpm(value);
    case LevelScale::PitchHz:
      return cw_pitch_hz(value);
    // The meters through the radio's own calibration points.
    case LevelScale::StrengthDb:
      // The S-meter value is rounded here, so its scale is listed as an integer scale.
      return std::round(meter_value(MeterScale::SMeter, value));
    case LevelScale::PowerFraction:
      // The power value is capped at 100 before dividing, so this reading never goes above 1.0.
      return std::min(meter_value(MeterScale::Power, value), 100.0) / 100.0;
    case LevelScale::SwrRatio:
      return meter_value(MeterScale::Swr, value);
    case LevelScale::AlcFraction:
      return meter_value(MeterScale::Alc, value);
    case LevelScale::CompressionDb:
      return meter_value(MeterScale::Compression, value);
  }
  // Reached only for a scale value outside the enumerators.
  return 0.0;
}

namespace {
bool within(ValueRange range, double value) {
  return value >= static_cast<double>(range.lowest) && value <= static_cast<double>(range.highest);
}
}  // namespace

// Does the reverse of to_client. It returns nothing for a read-only control, for NaN or infinity,
// for an out-of-range value, or for a non-whole value on a scale that needs one.
std::optional<std::uint8_t> from_client(const LevelInfo& info, double value) {
  if (!info.settable || !std::isfinite(value)) return std::nullopt;
  const bool whole = value == std::floor(value);
  switch (info.scale) {
    case LevelScale::Fraction:
      if (value < 0.0 || value > 1.0) return std::nullopt;
      // Cut, not rounded, as Hamlib's own IC-7300 rig does: 0.5 is 127, read back 0.498039.
      return static_cast<std::uint8_t>(value * 255.0);
    case LevelScale::PreampStage:
      if (!whole || value < 0.0 || value > 2.0) return std::nullopt;
      return static_cast<std::uint8_t>(value);
    case LevelScale::AttenuatorDb:
      // Only exactly 0 and 20 are accepted. For example, 10 dB is refused rather than rounded.
      if (value == 0.0) return 0;
      if (value == 20.0) return 1;
      return std::nullopt;
    case LevelScale::AgcSpeed:
      if (value == 2.0) return 1;
      if (value == 5.0) return 2;
      if (value == 3.0) return 3;
      return std::nullopt;
    case LevelScale::KeyerWpm:
      if (!whole || !within(kKeyerSpeedWpm, value)) return std::nullopt;
      return keyer_speed_level(static_cast<unsigned>(value));
    case LevelScale::PitchHz:
      if (!whole || !within(kCwPitchHz, value)) return std::nullopt;
      return cw_pitch_level(static_cast<unsigned>(value));
    // The meter scales fall here, since they can only be read.
    default:
      return std::nullopt;
  }
}

// The widths in Hz of filters 1, 2 and 3 for a mode. USB, LSB and any other mode take 3000, 2400
// and 1800.
std::array<int, 3> filter_widths(Mode mode) {
  switch (mode) {
    case Mode::Cw:
    case Mode::CwR:
      return {1200, 500, 250};
    case Mode::Rtty:
    case Mode::RttyR:
      return {2400, 500, 250};
    case Mode::Am:
      return {9000, 6000, 3000};
    case Mode::Fm:
      return {15000, 10000, 7000};
    case Mode::Usb:
    case Mode::Lsb:
      break;
  }
  return {3000, 2400, 1800};
}

// Returns the filter number, 1 to 3, whose width is closest to the passband. A tie keeps the lower
// number because the test is strict. For example, USB at 2700 Hz is 300, 300 and 900 away from the
// three widths, so it picks 1.
std::uint8_t nearest_filter(Mode mode, long long passband_hz) {
  const std::array<int, 3> widths = filter_widths(mode);
  std::uint8_t best = 1;
  // -1 marks that no distance has been taken yet, since llabs never returns a negative number.
  long long best_distance = -1;
  for (std::uint8_t i = 0; i < 3; ++i) {
    const long long distance = std::llabs(passband_hz - widths[i]);
    if (best_distance < 0 || distance < best_distance) best = i + 1, best_distance = distance;
  }
  return best;
}

}  // namespace veltrona::catserver
