// The rigctld text protocol, one line at a time: reading a client's line into the reads, sets
// or refusals it holds (several commands may share a line), and writing the answers in the
// plain form or the extended ("+" and separator) form. Pure functions: no sockets, no threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "veltrona/catserver/rig_controls.hpp"
#include "veltrona/mode.hpp"

namespace veltrona::catserver {

// The client's status codes ("RPRT n").
inline constexpr int kOk = 0;
inline constexpr int kInvalidArgument = -1;
inline constexpr int kNotImplemented = -4;
inline constexpr int kTimedOut = -5;
inline constexpr int kRejected = -9;       // the radio would refuse it (out of its range, ...)
inline constexpr int kNotAvailable = -11;  // the client cannot have it now
inline constexpr int kBusy = -14;          // the server is full: the connection is refused

// The RIT and XIT offset the radio takes, in Hz either way.
inline constexpr int kMaxRitOffset = 9'999;

// A line longer than this (without its line end) is refused whole.
inline constexpr std::size_t kMaxLineLength = 256;

// What a client may change; values already in the program's units and checked.
namespace set {
struct Frequency {
  std::uint64_t hz;
  bool operator==(const Frequency&) const = default;
};
struct ModeAndData {
  Mode mode;
  bool data;
  std::optional<std::uint8_t> filter;  // nothing: keep the current filter
  bool operator==(const ModeAndData&) const = default;
};
struct Vfo {
  std::optional<std::uint8_t> vfo;  // nothing: the current one ("currVFO")
  bool operator==(const Vfo&) const = default;
};
struct Split {
  bool on;
  bool operator==(const Split&) const = default;
};
// The other VFO (the one the radio transmits on in split) and its mode.
struct SplitFrequency {
  std::uint64_t hz;
  bool operator==(const SplitFrequency&) const = default;
};
struct SplitMode {
  Mode mode;
  bool data;
  std::optional<std::uint8_t> filter;  // nothing: keep its filter
  bool operator==(const SplitMode&) const = default;
};
// The radio has one offset for RIT and XIT (its "delta TX"), switched on apart.
struct Offset {
  int hz;
  bool operator==(const Offset&) const = default;
};
struct TuningStep {
  std::uint64_t hz;
  bool operator==(const TuningStep&) const = default;
};
// For the radio's CW keyer, as the client wrote it: the program checks it against the keyer's
// characters and cuts it into the radio's frames, as it does the CW window's messages.
struct Morse {
  std::string text;
  bool operator==(const Morse&) const = default;
};
struct Ptt {
  bool on;
  bool operator==(const Ptt&) const = default;
};
// The "TUNE" operation: the antenna tuner matches (the radio transmits a carrier meanwhile).
struct TuneStart {
  bool operator==(const TuneStart&) const = default;
};
struct Level {
  CatLevel level;
  std::uint8_t value;
  bool operator==(const Level&) const = default;
};
struct Switch {
  CatSwitch which;
  bool on;
  bool operator==(const Switch&) const = default;
};
}  // namespace set
using CatSet = std::variant<set::Frequency, set::ModeAndData, set::Vfo, set::Split, set::Ptt,
                            set::Level, set::Switch, set::SplitFrequency, set::SplitMode,
                            set::Offset, set::TuningStep, set::Morse, set::TuneStart>;

enum class ReadKind : std::uint8_t {
  Frequency,
  Mode,
  Vfo,
  Split,
  Ptt,
  Level,
  Switch,
  DumpState,
  CheckVfo,
  PowerStatus,
  LockMode,
  SplitFrequency,
  SplitMode,
  Rit,
  Xit,
  TuningStep,
  VfoInfo,
  RigInfo,
};
struct CatRead {
  ReadKind kind;
  CatLevel level = CatLevel::AfGain;               // for ReadKind::Level
  CatSwitch which = CatSwitch::NoiseBlanker;       // for ReadKind::Switch
  std::optional<std::uint8_t> vfo = std::nullopt;  // for ReadKind::VfoInfo; nothing: current
  bool operator==(const CatRead&) const = default;
};

struct CatQuit {
  bool operator==(const CatQuit&) const = default;
};
struct CatIgnore {  // a blank line or a comment: no answer
  bool operator==(const CatIgnore&) const = default;
};
struct CatRefusal {
  int code;
  bool operator==(const CatRefusal&) const = default;
};
using CatAction = std::variant<CatRead, CatSet, CatQuit, CatIgnore, CatRefusal>;

// How the answer is written: plain, or extended with a record separator ('\n' for '+').
struct ResponseForm {
  bool extended = false;
  char separator = '\n';
  std::string command_name;  // long name, for the extended echo
  std::string arguments;     // as the client wrote them, for the extended echo
};

struct ParsedLine {
  CatAction action;
  ResponseForm form;
};

// One line, without its '\n' (a trailing '\r' is allowed): its commands in order ("fmv" is
// three reads). Never fails: a command it cannot take is a refusal with the code to answer,
// and ends the line. A blank line or a comment is one CatIgnore.
std::vector<ParsedLine> parse_commands(std::string_view line);
// The line's first command.
ParsedLine parse_line(std::string_view line);

// What one connection has told the server about itself.
struct ClientFacts {
  // It asked \chk_vfo, as Hamlib's network client does first: it reads the key=value lines
  // at the end of the capability block. A client that did not ask is not sent them, since an
  // older reader would take them for the answers to its next commands.
  bool checked_vfo = false;
};

// The full answer to a read, from the published state.
std::string answer_read(const CatRead& read, const ResponseForm& form, const CatSnapshot& state,
                        const ClientFacts& client = {});
// The answer to a set or a refusal: "RPRT n", echoed first in the extended form.
std::string answer_status(const ResponseForm& form, int code);

// The capability block clients read when they connect, with or without its key=value lines.
const std::string& dump_state_text(bool with_key_values);

// The client's token for a mode with its data flag: "USB", "PKTUSB", ...
std::string_view mode_token(Mode mode, bool data);

}  // namespace veltrona::catserver
