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
struct SetFrequency { std::uint64_t hz; };
struct SetMode { Mode mode; std::uint8_t filter; };
struct SetDataMode { bool on; };
struct SetPtt { bool on; };
struct SelectVfo { std::uint8_t vfo; };  // 0 = A, anything else = B
struct SwapVfo {};
struct EqualizeVfo {};
struct SetSplit { bool on; };
struct SetAfGain { std::uint8_t level; };
struct SetRfGain { std::uint8_t level; };
struct SetSquelch { std::uint8_t level; };
struct SetMicGain { std::uint8_t level; };
struct SetRfPower { std::uint8_t level; };
struct SetCompLevel { std::uint8_t level; };
struct SetMonitorLevel { std::uint8_t level; };
struct SetPreamp { std::uint8_t value; };  // 0 = off, 1 = AMP1, 2 = AMP2
struct SetAttenuator { bool on; };
struct SetAgc { std::uint8_t value; };  // 1 = FAST, 2 = MID, 3 = SLOW
struct SetTuner { bool on; };
struct SetNoiseBlanker { bool on; };
struct SetNoiseReduction { bool on; };
struct SetNoiseBlankerLevel { std::uint8_t level; };
struct SetNoiseReductionLevel { std::uint8_t level; };
struct SetScope { bool on; };
struct SetPower { bool on; };
struct SetUsbRxLevel { std::uint8_t level; };
struct SetUsbTxLevel { std::uint8_t level; };
struct Stop {};
}  // namespace command

using RadioCommand = std::variant<
    command::SetFrequency, command::SetMode, command::SetDataMode, command::SetPtt,
    command::SelectVfo, command::SwapVfo, command::EqualizeVfo, command::SetSplit,
    command::SetAfGain, command::SetRfGain, command::SetSquelch, command::SetMicGain,
    command::SetRfPower, command::SetCompLevel, command::SetMonitorLevel, command::SetPreamp,
    command::SetAttenuator, command::SetAgc, command::SetTuner, command::SetNoiseBlanker,
    command::SetNoiseReduction, command::SetNoiseBlankerLevel, command::SetNoiseReductionLevel,
    command::SetScope, command::SetPower, command::SetUsbRxLevel, command::SetUsbTxLevel,
    command::Stop>;

static_assert(std::variant_size_v<RadioCommand> == 28);

namespace event {
struct Frequency { std::uint64_t hz; };
struct Mode { veltrona::Mode mode; std::uint8_t filter; bool data; };
struct ActiveVfo { std::uint8_t vfo; };
struct Split { bool on; };
struct Meter { std::uint8_t meter; std::uint8_t reading; };  // meter: the 15 sub-command
struct Transmitting { bool on; };
struct AfGain { std::uint8_t level; };
struct RfGain { std::uint8_t level; };
struct Squelch { std::uint8_t level; };
struct RfPower { std::uint8_t level; };
struct MicGain { std::uint8_t level; };
struct CompLevel { std::uint8_t level; };
struct MonitorLevel { std::uint8_t level; };
struct Preamp { std::uint8_t value; };
struct Attenuator { bool on; };
struct Agc { std::uint8_t value; };
struct Tuner { bool on; };
struct NoiseBlanker { bool on; };
struct NoiseReduction { bool on; };
struct NoiseBlankerLevel { std::uint8_t level; };
struct NoiseReductionLevel { std::uint8_t level; };
struct Scope { ScopeSweep sweep; };
struct UsbRxLevel { std::uint8_t level; };
struct UsbTxLevel { std::uint8_t level; };
struct LinkLost { std::string reason; };
}  // namespace event

using LinkEvent = std::variant<
    event::Frequency, event::Mode, event::ActiveVfo, event::Split, event::Meter,
    event::Transmitting, event::AfGain, event::RfGain, event::Squelch, event::RfPower,
    event::MicGain, event::CompLevel, event::MonitorLevel, event::Preamp, event::Attenuator,
    event::Agc, event::Tuner, event::NoiseBlanker, event::NoiseReduction,
    event::NoiseBlankerLevel, event::NoiseReductionLevel, event::Scope, event::UsbRxLevel,
    event::UsbTxLevel, event::LinkLost>;

static_assert(std::variant_size_v<LinkEvent> == 25);

}  // namespace veltrona::comm
