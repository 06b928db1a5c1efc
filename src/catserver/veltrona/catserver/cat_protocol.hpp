// The rigctld text protocol, one line at a time: reading a client's line into a read, a set or
// a refusal, and writing the answers in the plain form or the extended ("+" and separator)
// form. Pure functions: no sockets, no threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "veltrona/catserver/rig_controls.hpp"
#include "veltrona/mode.hpp"

namespace veltrona::catserver {

// The client's status codes ("RPRT n").
inline constexpr int kOk = 0;
inline constexpr int kInvalidArgument = -1;
inline constexpr int kNotImplemented = -4;
inline constexpr int kTimedOut = -5;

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
struct Ptt {
  bool on;
  bool operator==(const Ptt&) const = default;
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
                            set::Level, set::Switch>;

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
};
struct CatRead {
  ReadKind kind;
  CatLevel level = CatLevel::AfGain;          // for ReadKind::Level
  CatSwitch which = CatSwitch::NoiseBlanker;  // for ReadKind::Switch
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

// One line, without its '\n' (a trailing '\r' is allowed). Never fails: a line it cannot take
// is a refusal with the code to answer.
ParsedLine parse_line(std::string_view line);

// The full answer to a read, from the published state.
std::string answer_read(const CatRead& read, const ResponseForm& form, const CatSnapshot& state);
// The answer to a set or a refusal: "RPRT n", echoed first in the extended form.
std::string answer_status(const ResponseForm& form, int code);

// The capability block clients read when they connect.
const std::string& dump_state_text();

// The client's token for a mode with its data flag: "USB", "PKTUSB", ...
std::string_view mode_token(Mode mode, bool data);

}  // namespace veltrona::catserver
