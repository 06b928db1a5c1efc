// The messages between the interface and the link worker: RadioCommand (interface -> worker)
// and LinkEvent (worker -> interface). The variant index of each alternative is its fixed
// message number, which the worker's handler table and the decoder rely on.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "veltrona/mode.hpp"

namespace veltrona::comm {

// One complete scope picture: amplitude bytes 0..160, lowest frequency first.
using ScopeSweep = std::vector<std::uint8_t>;

namespace command {
struct SetFrequency {
  std::uint64_t hz;
  bool operator==(const SetFrequency&) const = default;
};
struct SetMode {
  Mode mode;
  std::uint8_t filter;
  bool operator==(const SetMode&) const = default;
};
struct SetDataMode {
  bool on;
  bool operator==(const SetDataMode&) const = default;
};
struct SetPtt {
  bool on;
  bool operator==(const SetPtt&) const = default;
};
struct SelectVfo {
  std::uint8_t vfo;  // 0 = A, anything else = B
  bool operator==(const SelectVfo&) const = default;
};
struct SwapVfo {
  bool operator==(const SwapVfo&) const = default;
};
struct EqualizeVfo {
  bool operator==(const EqualizeVfo&) const = default;
};
struct SetSplit {
  bool on;
  bool operator==(const SetSplit&) const = default;
};
struct SetAfGain {
  std::uint8_t level;
  bool operator==(const SetAfGain&) const = default;
};
struct SetRfGain {
  std::uint8_t level;
  bool operator==(const SetRfGain&) const = default;
};
struct SetSquelch {
  std::uint8_t level;
  bool operator==(const SetSquelch&) const = default;
};
struct SetMicGain {
  std::uint8_t level;
  bool operator==(const SetMicGain&) const = default;
};
struct SetRfPower {
  std::uint8_t level;
  bool operator==(const SetRfPower&) const = default;
};
struct SetCompLevel {
  std::uint8_t level;
  bool operator==(const SetCompLevel&) const = default;
};
struct SetMonitorLevel {
  std::uint8_t level;
  bool operator==(const SetMonitorLevel&) const = default;
};
struct SetPreamp {
  std::uint8_t value;  // 0 = off, 1 = AMP1, 2 = AMP2
  bool operator==(const SetPreamp&) const = default;
};
struct SetAttenuator {
  bool on;
  bool operator==(const SetAttenuator&) const = default;
};
struct SetAgc {
  std::uint8_t value;  // 1 = FAST, 2 = MID, 3 = SLOW
  bool operator==(const SetAgc&) const = default;
};
struct SetTuner {
  bool on;
  bool operator==(const SetTuner&) const = default;
};
struct SetNoiseBlanker {
  bool on;
  bool operator==(const SetNoiseBlanker&) const = default;
};
struct SetNoiseReduction {
  bool on;
  bool operator==(const SetNoiseReduction&) const = default;
};
struct SetNoiseBlankerLevel {
  std::uint8_t level;
  bool operator==(const SetNoiseBlankerLevel&) const = default;
};
struct SetNoiseReductionLevel {
  std::uint8_t level;
  bool operator==(const SetNoiseReductionLevel&) const = default;
};
struct SetScope {
  bool on;
  bool operator==(const SetScope&) const = default;
};
struct SetPower {
  bool on;
  bool operator==(const SetPower&) const = default;
};
struct SetUsbRxLevel {
  std::uint8_t level;
  bool operator==(const SetUsbRxLevel&) const = default;
};
struct SetUsbTxLevel {
  std::uint8_t level;
  bool operator==(const SetUsbTxLevel&) const = default;
};
struct Stop {
  bool operator==(const Stop&) const = default;
};
}  // namespace command

using RadioCommand =
    std::variant<command::SetFrequency, command::SetMode, command::SetDataMode, command::SetPtt,
                 command::SelectVfo, command::SwapVfo, command::EqualizeVfo, command::SetSplit,
                 command::SetAfGain, command::SetRfGain, command::SetSquelch, command::SetMicGain,
                 command::SetRfPower, command::SetCompLevel, command::SetMonitorLevel,
                 command::SetPreamp, command::SetAttenuator, command::SetAgc, command::SetTuner,
                 command::SetNoiseBlanker, command::SetNoiseReduction,
                 command::SetNoiseBlankerLevel, command::SetNoiseReductionLevel, command::SetScope,
                 command::SetPower, command::SetUsbRxLevel, command::SetUsbTxLevel, command::Stop>;

static_assert(std::variant_size_v<RadioCommand> == 28);

namespace event {
struct Frequency {
  std::uint64_t hz;
  bool operator==(const Frequency&) const = default;
};
struct Mode {
  veltrona::Mode mode;
  std::uint8_t filter;
  bool data;
  bool operator==(const Mode&) const = default;
};
struct ActiveVfo {
  std::uint8_t vfo;
  bool operator==(const ActiveVfo&) const = default;
};
struct Split {
  bool on;
  bool operator==(const Split&) const = default;
};
struct Meter {
  std::uint8_t meter;  // meter: the 15 sub-command
  std::uint8_t reading;
  bool operator==(const Meter&) const = default;
};
struct Transmitting {
  bool on;
  bool operator==(const Transmitting&) const = default;
};
struct AfGain {
  std::uint8_t level;
  bool operator==(const AfGain&) const = default;
};
struct RfGain {
  std::uint8_t level;
  bool operator==(const RfGain&) const = default;
};
struct Squelch {
  std::uint8_t level;
  bool operator==(const Squelch&) const = default;
};
struct RfPower {
  std::uint8_t level;
  bool operator==(const RfPower&) const = default;
};
struct MicGain {
  std::uint8_t level;
  bool operator==(const MicGain&) const = default;
};
struct CompLevel {
  std::uint8_t level;
  bool operator==(const CompLevel&) const = default;
};
struct MonitorLevel {
  std::uint8_t level;
  bool operator==(const MonitorLevel&) const = default;
};
struct Preamp {
  std::uint8_t value;
  bool operator==(const Preamp&) const = default;
};
struct Attenuator {
  bool on;
  bool operator==(const Attenuator&) const = default;
};
struct Agc {
  std::uint8_t value;
  bool operator==(const Agc&) const = default;
};
struct Tuner {
  bool on;
  bool operator==(const Tuner&) const = default;
};
struct NoiseBlanker {
  bool on;
  bool operator==(const NoiseBlanker&) const = default;
};
struct NoiseReduction {
  bool on;
  bool operator==(const NoiseReduction&) const = default;
};
struct NoiseBlankerLevel {
  std::uint8_t level;
  bool operator==(const NoiseBlankerLevel&) const = default;
};
struct NoiseReductionLevel {
  std::uint8_t level;
  bool operator==(const NoiseReductionLevel&) const = default;
};
struct Scope {
  ScopeSweep sweep;
  bool operator==(const Scope&) const = default;
};
struct UsbRxLevel {
  std::uint8_t level;
  bool operator==(const UsbRxLevel&) const = default;
};
struct UsbTxLevel {
  std::uint8_t level;
  bool operator==(const UsbTxLevel&) const = default;
};
struct LinkLost {
  std::string reason;
  bool operator==(const LinkLost&) const = default;
};
}  // namespace event

using LinkEvent =
    std::variant<event::Frequency, event::Mode, event::ActiveVfo, event::Split, event::Meter,
                 event::Transmitting, event::AfGain, event::RfGain, event::Squelch, event::RfPower,
                 event::MicGain, event::CompLevel, event::MonitorLevel, event::Preamp,
                 event::Attenuator, event::Agc, event::Tuner, event::NoiseBlanker,
                 event::NoiseReduction, event::NoiseBlankerLevel, event::NoiseReductionLevel,
                 event::Scope, event::UsbRxLevel, event::UsbTxLevel, event::LinkLost>;

static_assert(std::variant_size_v<LinkEvent> == 25);

}  // namespace veltrona::comm
