// The lines the ic7300-sim executable reads on its standard input: what an operator (or a
// script) does on the radio's front panel, and the faults to switch on and off.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/result.hpp"

namespace veltrona::sim {

namespace script {
struct Nothing {};  // blank line or comment
struct TurnDial {
  std::int64_t delta_hz;
};
struct Tune {
  std::uint64_t hz;
};
struct ChangeMode {
  std::uint8_t mode_code;
  std::uint8_t filter;
};
struct KeyTransmitter {
  bool on;
};
struct SetFault {
  Fault fault;
  bool on;
};
struct PinMeter {
  std::uint8_t meter;
  std::optional<std::uint8_t> reading;
};
struct Sleep {
  std::uint32_t milliseconds;
};
struct ScopeCentre {
  std::optional<std::uint32_t> half_span_hz;  // none: the span stays
};
struct ScopeFixed {
  std::uint64_t lower_hz, upper_hz;
};
struct ShowState {};
struct Quit {};
}  // namespace script

using ScriptAction =
    std::variant<script::Nothing, script::TurnDial, script::Tune, script::ChangeMode,
                 script::KeyTransmitter, script::SetFault, script::PinMeter, script::Sleep,
                 script::ScopeCentre, script::ScopeFixed, script::ShowState, script::Quit>;

// "dial -500", "tune 7100000", "mode CW 2", "ptt on", "fault silent on", "meter 02 120",
// "meter 02 free", "scope centre 5000", "scope fixed 7000000 7300000", "sleep 250", "state",
// "quit"; "#" starts a comment.
Result<ScriptAction> parse_script_line(std::string_view line);

// The help text listing those lines.
std::string_view script_help();
// What the simulated radio does as a real IC-7300 would, one behaviour a line.
std::string_view behaviour_help();

}  // namespace veltrona::sim
