// The radio controls a CAT client can read and set by name: the levels and meters (with their
// scale on the client's side) and the on/off functions, and the state the server answers from.
// Values are kept in the program's own units (0..255 levels, raw meter readings).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "veltrona/mode.hpp"

namespace veltrona::catserver {

enum class CatLevel : std::uint8_t {
  AfGain,
  RfGain,
  Squelch,
  NoiseReductionLevel,
  NoiseBlankerLevel,
  MicGain,
  CompLevel,
  MonitorLevel,
  RfPower,
  Preamp,      // 0 off, 1 AMP1, 2 AMP2
  Attenuator,  // 0 off, 1 on (20 dB)
  Agc,         // 1 FAST, 2 MID, 3 SLOW
  PbtInner,    // the passband's twin PBT and the manual notch's position, 0..255
  PbtOuter,
  NotchPosition,
  KeyerSpeed,  // the radio's 0..255 level, WPM to the client
  CwPitch,     // the radio's 0..255 level, Hz to the client
  SMeter,      // raw readings from here on: read only
  PowerMeter,
  SwrMeter,
  AlcMeter,
  CompMeter,
};
inline constexpr std::size_t kLevelCount = 22;

// RIT and XIT are the radio's 21 01 and 21 02 switches, apart from the control table. Semi and
// full break-in are two of the radio's one three-way break-in setting: at most one is on.
enum class CatSwitch : std::uint8_t {
  NoiseBlanker,
  NoiseReduction,
  Tuner,
  Rit,
  Xit,
  AutoNotch,
  ManualNotch,
  SemiBreakIn,
  FullBreakIn,
};
inline constexpr std::size_t kSwitchCount = 9;

// How a level's program value appears to a client.
enum class LevelScale : std::uint8_t {
  Fraction,      // 0..255 as 0.0..1.0 (also the twin PBT and the notch position, as
                 // rigctld's own IC-7300 rig gives them)
  PreampStage,   // the stage number, as the client's preamp list says
  AttenuatorDb,  // 0 or 20
  AgcSpeed,      // the client's AGC codes: 2 FAST, 5 MEDIUM, 3 SLOW
  KeyerWpm,      // words per minute, 6..48
  PitchHz,       // Hz, 300..900
  StrengthDb,    // S-meter as dB relative to S9
  PowerFraction,
  SwrRatio,
  AlcFraction,
  CompressionDb,
};

struct LevelInfo {
  CatLevel level;
  std::string_view name;  // the client's token
  unsigned bit;           // the client's level bit in the capability masks
  LevelScale scale;
  bool settable;
};

struct SwitchInfo {
  CatSwitch which;
  std::string_view name;
  unsigned bit;  // the client's function bit
};

const std::array<LevelInfo, kLevelCount>& level_table();
const std::array<SwitchInfo, kSwitchCount>& switch_table();
const LevelInfo* find_level(std::string_view name);
const SwitchInfo* find_switch(std::string_view name);

// What the server answers reads from: the program's state as the GUI thread last published it.
struct CatSnapshot {
  std::uint64_t frequency_a = 0, frequency_b = 0;
  std::uint8_t active_vfo = 0;  // 0 = A, 1 = B
  Mode mode = Mode::Usb;        // of the active VFO
  std::uint8_t filter = 1;
  bool data_mode = false;
  Mode other_mode = Mode::Usb;  // of the other VFO, the one split transmits on
  std::uint8_t other_filter = 1;
  bool other_data_mode = false;
  int rit_offset = 0;  // Hz, shared by RIT and XIT
  std::uint64_t tuning_step = 10;
  bool split = false;
  bool ptt = false;
  // The radio answers: without it there is no transmission and no meter reading to give.
  bool linked = true;
  std::array<std::uint8_t, kLevelCount> levels{};
  std::array<bool, kSwitchCount> switches{};

  std::uint64_t frequency() const { return active_vfo == 0 ? frequency_a : frequency_b; }
  std::uint64_t other_frequency() const { return active_vfo == 0 ? frequency_b : frequency_a; }
  std::uint8_t level(CatLevel l) const { return levels[static_cast<std::size_t>(l)]; }
  bool switch_on(CatSwitch s) const { return switches[static_cast<std::size_t>(s)]; }
  bool operator==(const CatSnapshot&) const = default;
};

// A program value as the client sees it, and back. `from_client` gives nothing for a value the
// control cannot take (out of range, not one of the listed steps).
double to_client(const LevelInfo& info, std::uint8_t value);
std::optional<std::uint8_t> from_client(const LevelInfo& info, double value);
// Integer-valued scales are written without a fraction.
bool is_integer_scale(LevelScale scale);

// The IC-7300's filter widths in Hz for a mode, FIL1 to FIL3.
std::array<int, 3> filter_widths(Mode mode);
// The filter whose width is nearest to `passband_hz`.
std::uint8_t nearest_filter(Mode mode, long long passband_hz);
// The filter a client gets when it asks for the normal passband (0): FIL2 in every mode.
inline constexpr std::uint8_t kNormalFilter = 2;

}  // namespace veltrona::catserver
