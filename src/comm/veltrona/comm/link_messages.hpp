// The messages between the interface and the link worker: RadioCommand (interface -> worker)
// and LinkEvent (worker -> interface). The variant index of each alternative is its fixed
// message number, which the worker's handler table and the decoder rely on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/mode.hpp"

namespace veltrona::comm {

// One complete scope picture: amplitude bytes 0..160, lowest frequency first.
using ScopeSweep = std::vector<std::uint8_t>;

// The meters the program reads, by the 15 sub-command that reads each.
enum class MeterKind : std::uint8_t {
  SMeter = 0x02,
  RfPower = 0x11,
  Swr = 0x12,
  Alc = 0x13,
  Compression = 0x14,
  Voltage = 0x15,  // Vd, the final amplifier's drain voltage
  Current = 0x16,  // Id, its drain current
};

// The meter a 15 reply names: one of the kinds above, or a sub-command the program does not read.
class MeterId {
 public:
  constexpr MeterId(MeterKind kind) : sub_command_(static_cast<std::uint8_t>(kind)) {}
  // Not explicit: a reading names its meter by whatever byte the radio sent.
  constexpr MeterId(std::uint8_t sub_command) : sub_command_(sub_command) {}

  constexpr std::uint8_t sub_command() const { return sub_command_; }
  constexpr bool is(MeterKind kind) const {
    return sub_command_ == static_cast<std::uint8_t>(kind);
  }
  bool operator==(const MeterId&) const = default;

 private:
  std::uint8_t sub_command_;
};

namespace command {
// Sets one of the radio's levels or switches (see the control table).
template <ControlId Id>
struct SetControl {
  static constexpr ControlId id = Id;
  ControlValue<Id> value;
  bool operator==(const SetControl&) const = default;
};
using SetSplit = SetControl<ControlId::Split>;
using SetAfGain = SetControl<ControlId::AfGain>;
using SetRfGain = SetControl<ControlId::RfGain>;
using SetSquelch = SetControl<ControlId::Squelch>;
using SetMicGain = SetControl<ControlId::MicGain>;
using SetRfPower = SetControl<ControlId::RfPower>;
using SetCompLevel = SetControl<ControlId::CompLevel>;
using SetMonitorLevel = SetControl<ControlId::MonitorLevel>;
using SetPreamp = SetControl<ControlId::Preamp>;
using SetAttenuator = SetControl<ControlId::Attenuator>;
using SetAgc = SetControl<ControlId::Agc>;
using SetTuner = SetControl<ControlId::Tuner>;
using SetNoiseBlanker = SetControl<ControlId::NoiseBlanker>;
using SetNoiseReduction = SetControl<ControlId::NoiseReduction>;
using SetNoiseBlankerLevel = SetControl<ControlId::NoiseBlankerLevel>;
using SetNoiseReductionLevel = SetControl<ControlId::NoiseReductionLevel>;
using SetUsbRxLevel = SetControl<ControlId::UsbRxLevel>;
using SetUsbTxLevel = SetControl<ControlId::UsbTxLevel>;

struct SetFrequency {
  std::uint64_t hz;
  bool operator==(const SetFrequency&) const = default;
};
struct SetMode {
  Mode mode;
  std::uint8_t filter;
  bool operator==(const SetMode&) const = default;
};
// The radio takes the data flag with the filter to use in data mode: the selected VFO's.
struct SetDataMode {
  bool on;
  std::uint8_t filter = 1;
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
struct SetScope {
  bool on;
  bool operator==(const SetScope&) const = default;
};
struct SetPower {
  bool on;
  bool operator==(const SetPower&) const = default;
};
struct Stop {
  bool operator==(const Stop&) const = default;
};
// The VFO that is not selected (the one split transmits on), set without selecting it.
struct SetOtherVfoFrequency {
  std::uint64_t hz;
  bool operator==(const SetOtherVfoFrequency&) const = default;
};
struct SetOtherVfoMode {
  Mode mode;
  bool data;
  std::uint8_t filter;
  bool operator==(const SetOtherVfoMode&) const = default;
};
// The offset RIT and delta-TX share, -9999..9999 Hz, and each one's switch.
struct SetRitOffset {
  int hz;
  bool operator==(const SetRitOffset&) const = default;
};
struct SetRit {
  bool on;
  bool operator==(const SetRit&) const = default;
};
struct SetXit {
  bool on;
  bool operator==(const SetXit&) const = default;
};
// One message for the radio's CW keyer: at most 30 of the characters it sends (cw_message.hpp).
struct SendMorse {
  std::string text;
  bool operator==(const SendMorse&) const = default;
};
// The centre mode's span, as ± this many Hz (27 15 00): one the radio offers.
struct SetScopeSpan {
  std::uint32_t half_span_hz;
  bool operator==(const SetScopeSpan&) const = default;
};
// Starts the antenna tuner's matching (1C 01 02): the radio transmits a carrier until it is done.
struct StartTune {
  bool operator==(const StartTune&) const = default;
};
// Ends the keyer's message at once (17 FF); what it had not yet sent is dropped.
struct StopMorse {
  bool operator==(const StopMorse&) const = default;
};
}  // namespace command

// The controls after the first eighteen take message numbers after the other messages, in the
// table's order: a row added to the control table has its command and its report without more.
inline constexpr std::size_t FIRST_LATE_CONTROL = static_cast<std::size_t>(ControlId::PbtInner);

template <class Variant, template <ControlId> class Message, class Indexes>
struct WithLateControls;
template <class... Alternatives, template <ControlId> class Message, std::size_t... I>
struct WithLateControls<std::variant<Alternatives...>, Message, std::index_sequence<I...>> {
  using type =
      std::variant<Alternatives..., Message<static_cast<ControlId>(FIRST_LATE_CONTROL + I)>...>;
};
template <class Variant, template <ControlId> class Message>
using with_late_controls = typename WithLateControls<
    Variant, Message, std::make_index_sequence<RADIO_CONTROLS.size() - FIRST_LATE_CONTROL>>::type;

using RadioCommand = with_late_controls<
    std::variant<command::SetFrequency, command::SetMode, command::SetDataMode, command::SetPtt,
                 command::SelectVfo, command::SwapVfo, command::EqualizeVfo, command::SetSplit,
                 command::SetAfGain, command::SetRfGain, command::SetSquelch, command::SetMicGain,
                 command::SetRfPower, command::SetCompLevel, command::SetMonitorLevel,
                 command::SetPreamp, command::SetAttenuator, command::SetAgc, command::SetTuner,
                 command::SetNoiseBlanker, command::SetNoiseReduction,
                 command::SetNoiseBlankerLevel, command::SetNoiseReductionLevel, command::SetScope,
                 command::SetPower, command::SetUsbRxLevel, command::SetUsbTxLevel, command::Stop,
                 command::SetOtherVfoFrequency, command::SetOtherVfoMode, command::SetRitOffset,
                 command::SetRit, command::SetXit, command::SendMorse, command::SetScopeSpan,
                 command::StartTune, command::StopMorse>,
    command::SetControl>;

static_assert(std::variant_size_v<RadioCommand> == 37 + RADIO_CONTROLS.size() - FIRST_LATE_CONTROL);

namespace event {
// The radio's report of one of its levels or switches (see the control table).
template <ControlId Id>
struct ControlReport {
  static constexpr ControlId id = Id;
  ControlValue<Id> value;
  bool operator==(const ControlReport&) const = default;
};
using Split = ControlReport<ControlId::Split>;
using AfGain = ControlReport<ControlId::AfGain>;
using RfGain = ControlReport<ControlId::RfGain>;
using Squelch = ControlReport<ControlId::Squelch>;
using RfPower = ControlReport<ControlId::RfPower>;
using MicGain = ControlReport<ControlId::MicGain>;
using CompLevel = ControlReport<ControlId::CompLevel>;
using MonitorLevel = ControlReport<ControlId::MonitorLevel>;
using Preamp = ControlReport<ControlId::Preamp>;
using Attenuator = ControlReport<ControlId::Attenuator>;
using Agc = ControlReport<ControlId::Agc>;
using Tuner = ControlReport<ControlId::Tuner>;
using NoiseBlanker = ControlReport<ControlId::NoiseBlanker>;
using NoiseReduction = ControlReport<ControlId::NoiseReduction>;
using NoiseBlankerLevel = ControlReport<ControlId::NoiseBlankerLevel>;
using NoiseReductionLevel = ControlReport<ControlId::NoiseReductionLevel>;
using UsbRxLevel = ControlReport<ControlId::UsbRxLevel>;
using UsbTxLevel = ControlReport<ControlId::UsbTxLevel>;

// A VFO's frequency: the selected one's (03 and 25 00 replies, 00 reports) or the other's (25 01).
struct Frequency {
  std::uint64_t hz;
  VfoSlot vfo = VfoSlot::Selected;
  bool operator==(const Frequency&) const = default;
};
// A VFO's mode and filter, and its data flag where the frame tells it (26 replies do; 04
// replies and 01 reports do not).
struct Mode {
  veltrona::Mode mode;
  std::uint8_t filter;
  std::optional<bool> data;
  VfoSlot vfo = VfoSlot::Selected;
  bool operator==(const Mode&) const = default;
};
struct ActiveVfo {
  std::uint8_t vfo;
  bool operator==(const ActiveVfo&) const = default;
};
struct Meter {
  MeterId meter;
  std::uint8_t reading;
  bool operator==(const Meter&) const = default;
};
struct Transmitting {
  bool on;
  bool operator==(const Transmitting&) const = default;
};
// What the radio's scope shows, from the first division of a sweep: centre mode (the edges
// are the centre ± the span) or fixed mode (its own edges), and whether the picture lies
// outside the band.
struct ScopeGeometry {
  bool fixed = false;
  std::uint64_t lowest_hz = 0, highest_hz = 0;
  std::uint32_t half_span_hz = 0;  // centre mode's ± span; 0 in fixed mode
  bool out_of_range = false;
  bool operator==(const ScopeGeometry&) const = default;
};
struct Scope {
  ScopeSweep sweep;
  std::optional<ScopeGeometry> geometry = std::nullopt;  // none when division 01 was unreadable
  bool operator==(const Scope&) const = default;
};
// `detail`: the system's own words for the failure, when the reason says it in French.
struct LinkLost {
  std::string reason;
  std::string detail = {};
  bool operator==(const LinkLost&) const = default;
};
// The port's guardian could not be started: the link works, but a crash of the program while
// keyed would leave the radio transmitting.
struct GuardianUnavailable {
  std::string reason;
  bool operator==(const GuardianUnavailable&) const = default;
};
// The radio answered FA to a command the program wrote: what it refused, in the operator's
// words. The refused value is read back from the radio shortly after.
struct Refused {
  std::string what;
  bool operator==(const Refused&) const = default;
};
// The radio switched on by the program has booted and answers.
struct Awake {
  bool operator==(const Awake&) const = default;
};
// The offset RIT and delta-TX share (21 00), -9999..9999 Hz, and each one's switch (21 01, 21 02).
struct RitOffset {
  int hz;
  bool operator==(const RitOffset&) const = default;
};
struct Rit {
  bool on;
  bool operator==(const Rit&) const = default;
};
struct Xit {
  bool on;
  bool operator==(const Xit&) const = default;
};
// The antenna tuner is matching (1C 01 reads 02); it ends with the tuner's own report, 01 (on,
// matched) or 00 (it could not match and is out of line).
struct TunerTuning {
  bool operator==(const TunerTuning&) const = default;
};
}  // namespace event

using LinkEvent = with_late_controls<
    std::variant<event::Frequency, event::Mode, event::ActiveVfo, event::Split, event::Meter,
                 event::Transmitting, event::AfGain, event::RfGain, event::Squelch, event::RfPower,
                 event::MicGain, event::CompLevel, event::MonitorLevel, event::Preamp,
                 event::Attenuator, event::Agc, event::Tuner, event::NoiseBlanker,
                 event::NoiseReduction, event::NoiseBlankerLevel, event::NoiseReductionLevel,
                 event::Scope, event::UsbRxLevel, event::UsbTxLevel, event::LinkLost,
                 event::GuardianUnavailable, event::Refused, event::Awake, event::RitOffset,
                 event::Rit, event::Xit, event::TunerTuning>,
    event::ControlReport>;

static_assert(std::variant_size_v<LinkEvent> == 32 + RADIO_CONTROLS.size() - FIRST_LATE_CONTROL);

// The command that sets control `id` to `value`, and the event that reports it.
RadioCommand control_command(ControlId id, std::uint8_t value);
LinkEvent control_report(ControlId id, std::uint8_t value);

template <class T>
inline constexpr bool is_control_command = false;
template <ControlId Id>
inline constexpr bool is_control_command<command::SetControl<Id>> = true;

}  // namespace veltrona::comm
