// Reading one client line and writing the answers, in the forms `rigctl -m 2` (Hamlib's "NET
// rigctl" rig) and direct scripts use: short letters or backslashed long names, an optional
// extended-response prefix, space-separated arguments, several commands on a line.
#include "veltrona/catserver/cat_protocol.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "veltrona/decimal.hpp"
#include "veltrona/radio_ranges.hpp"
#include "veltrona/tuning_steps.hpp"

namespace veltrona::catserver {

namespace {

// Every command the parser knows maps to one of these, and build_action turns it and its arguments
// into an action or a refusal.
enum class Op : std::uint8_t {
  SetFrequency,
  GetFrequency,
  SetMode,
  GetMode,
  SetVfo,
  GetVfo,
  SetSplit,
  GetSplit,
  SetSplitFrequency,
  GetSplitFrequency,
  SetSplitMode,
  GetSplitMode,
  SetPtt,
  GetPtt,
  SetLevel,
  GetLevel,
  SetFunc,
  GetFunc,
  SetRit,
  GetRit,
  SetXit,
  GetXit,
  SetTuningStep,
  GetTuningStep,
  SendMorse,
  VfoOperation,
  DumpState,
  CheckVfo,
  GetPowerStatus,
  GetLockMode,
  GetVfoInfo,
  GetRigInfo,
  Quit,
};

// A command whose one argument is the rest of the line, spaces and all.
constexpr std::size_t kRestOfLine = static_cast<std::size_t>(-1);

// One row of the command table. `arguments` is the exact number of blank-separated words the
// command takes, or kRestOfLine for a single argument made of the remainder of the line.
struct CommandSpec {
  char letter;  // 0: long name only
  std::string_view long_name;
  std::size_t arguments;
  Op op;
};

// Letters are matched case-sensitively, so 'F' sets and 'f' reads. Rows with letter 0 are
// reachable only as backslashed names. Quit appears twice so that both 'q' and 'Q' work; a lookup
// by name finds the first of the two rows, which has the same Op.
constexpr std::array<CommandSpec, 34> kCommands = {{
    {'F', "set_freq", 1, Op::SetFrequency},
    {'f', "get_freq", 0, Op::GetFrequency},
    {'M', "set_mode", 2, Op::SetMode},
    {'m', "get_mode", 0, Op::GetMode},
    {'V', "set_vfo", 1, Op::SetVfo},
    {'v', "get_vfo", 0, Op::GetVfo},
    {'S', "set_split_vfo", 2, Op::SetSplit},
    {'s', "get_split_vfo", 0, Op::GetSplit},
    {'I', "set_split_freq", 1, Op::SetSplitFrequency},
    {'i', "get_split_freq", 0, Op::GetSplitFrequency},
    {'X', "set_split_mode", 2, Op::SetSplitMode},
    {'x', "get_split_mode", 0, Op::GetSplitMode},
    {'T', "set_ptt", 1, Op::SetPtt},
    {'t', "get_ptt", 0, Op::GetPtt},
    {'L', "set_level", 2, Op::SetLevel},
    {'l', "get_level", 1, Op::GetLevel},
    {'U', "set_func", 2, Op::SetFunc},
    {'u', "get_func", 1, Op::GetFunc},
    {'J', "set_rit", 1, Op::SetRit},
    {'j', "get_rit", 0, Op::GetRit},
    {'Z', "set_xit", 1, Op::SetXit},
    {'z', "get_xit", 0, Op::GetXit},
    {'N', "set_ts", 1, Op::SetTuningStep},
    {'n', "get_ts", 0, Op::GetTuningStep},
    {'b', "send_morse", kRestOfLine, Op::SendMorse},
    {'G', "vfo_op", 1, Op::VfoOperation},
    {0, "dump_state", 0, Op::DumpState},
    {0, "chk_vfo", 0, Op::CheckVfo},
    {0, "get_powerstat", 0, Op::GetPowerStatus},
    {0, "get_lock_mode", 0, Op::GetLockMode},
    {0, "get_vfo_info", 1, Op::GetVfoInfo},
    {0, "get_rig_info", 0, Op::GetRigInfo},
    {'q', "quit", 0, Op::Quit},
    {'Q', "quit", 0, Op::Quit},
}};

// A linear scan; rows whose letter is 0 are skipped so that no input character can select a
// name-only command.
const CommandSpec* find_by_letter(char letter) {
  for (const CommandSpec& spec : kCommands)
    if (spec.letter != 0 && spec.letter == letter) return &spec;
  return nullptr;
}

// The name must match the whole word exactly: \get_freq finds get_freq, while \get_fre finds
// nothing and the line ends with kNotImplemented.
const CommandSpec* find_by_name(std::string_view name) {
  for (const CommandSpec& spec : kCommands)
    if (spec.long_name == name) return &spec;
  return nullptr;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front()))
    text.remove_prefix(1);
  return text;
}

// The next blank-separated word of `text`, taken off its front.
std::string_view take_word(std::string_view& text) {
  // Leading blanks are dropped first, so for "  14074000 USB" the word is "14074000" and `text` is
  // left as " USB". An all-blank `text` gives an empty word, which callers treat as a missing
  // argument.
  text = skip_blanks(text);
  std::size_t end = 0;
  while (end < text.size() && !is_blank(text[end]))
    ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// Digits with an optional fraction (clients write "%f"), rounded to the nearest hertz.
std::optional<std::uint64_t> parse_hz(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // At most 12 whole digits are taken, which keeps the value far below the 64-bit limit. An empty
  // whole part such as ".5" is refused, while an empty fraction such as "7000." is accepted.
  if (whole.empty() || whole.size() > 12) return std::nullopt;
  for (char c : fraction)
    if (c < '0' || c > '9') return std::nullopt;
  auto hz = parse_unsigned(whole);
  if (!hz) return std::nullopt;
  // Only the first fractional digit decides the rounding: "14074000.6" gives 14074001, but
  // "14074000.49" gives 14074000.
  if (!fraction.empty() && fraction.front() >= '5') ++*hz;
  return hz;
}

// Tokens are matched exactly and case-sensitively. The second member says whether the data variant
// was asked for, and "FM-D" is taken as a synonym of PKTFM.
std::optional<std::pair<Mode, bool>> parse_mode(std::string_view token) {
  struct Entry {
    std::string_view token;
    Mode mode;
    bool data;
  };
  static constexpr std::array<Entry, 9> kModes = {{{"USB", Mode::Usb, false},
                                                   {"LSB", Mode::Lsb, false},
                                                   {"CW", Mode::Cw, false},
                                                   {"AM", Mode::Am, false},
                                                   {"FM", Mode::Fm, false},
                                                   {"PKTUSB", Mode::Usb, true},
                                                   {"PKTLSB", Mode::Lsb, true},
                                                   {"PKTFM", Mode::Fm, true},
                                                   {"FM-D", Mode::Fm, true}}};
  for (const Entry& entry : kModes)
    if (entry.token == token) return std::pair{entry.mode, entry.data};
  return std::nullopt;
}

// A passband as clients give it: -1 keeps the filter, 0 asks for the normal one, a width
// chooses the nearest filter. Nothing when it is not a passband at all.
std::optional<std::optional<std::uint8_t>> parse_passband(Mode mode, std::string_view text) {
  // The outer optional tells whether the text was a passband at all; the inner one tells whether a
  // filter change is asked for. Building with in_place yields a present outer value holding an
  // empty inner one.
  const auto passband = parse_signed(text, -1, 1'000'000);
  if (!passband) return std::nullopt;
  if (*passband < 0) return std::optional<std::optional<std::uint8_t>>(std::in_place);
  if (*passband == 0) return std::optional<std::uint8_t>(kNormalFilter);
  return std::optional<std::uint8_t>(nearest_filter(mode, *passband));
}

// "VFOA", "VFOB", or the current one; anything else is not a VFO of this radio.
std::optional<std::optional<std::uint8_t>> parse_vfo(std::string_view token) {
  // The nesting is the same as for the passband: an empty outer value rejects the token, an empty
  // inner value means whichever VFO is selected, and 0 and 1 are VFO A and VFO B.
  if (token == "VFOA") return std::optional<std::uint8_t>(0);
  if (token == "VFOB") return std::optional<std::uint8_t>(1);
  // Built in place: copying an empty inner value trips GCC's uninitialised-use warning at -O3.
  if (token == "currVFO" || token == "VFO")
    return std::optional<std::optional<std::uint8_t>>(std::in_place);
  return std::nullopt;
}

// Checks the arguments of one command and turns them into a set, a read, a quit or a refusal.
CatAction build_action(Op op, const std::vector<std::string_view>& args) {
  const CatRefusal bad{kInvalidArgument};
  // A number the radio cannot take is its refusal; a word that is no number is the client's.
  const auto frequency = [&](std::string_view text) -> std::variant<std::uint64_t, CatRefusal> {
    const auto hz = parse_hz(text);
    if (!hz) return bad;
    if (!kFrequencyRange.holds(*hz)) return CatRefusal{kRejected};
    return *hz;
  };
  switch (op) {
    case Op::SetFrequency:
    case Op::SetSplitFrequency: {
      const auto hz = frequency(args[0]);
      // The lambda's refusal passes through unchanged, so an unreadable value answers
      // kInvalidArgument and an out-of-range one answers kRejected.
      if (const auto* refusal = std::get_if<CatRefusal>(&hz)) return *refusal;
      const std::uint64_t value = std::get<std::uint64_t>(hz);
      if (op == Op::SetFrequency) return CatSet{set::Frequency{value}};
      return CatSet{set::SplitFrequency{value}};
    }
    case Op::SetMode:
    case Op::SetSplitMode: {
      const auto mode = parse_mode(args[0]);
      if (!mode) return bad;
      // The mode is parsed first because the nearest filter for a given width depends on it.
      const auto filter = parse_passband(mode->first, args[1]);
      if (!filter) return bad;
      if (op == Op::SetMode) return CatSet{set::ModeAndData{mode->first, mode->second, *filter}};
      return CatSet{set::SplitMode{mode->first, mode->second, *filter}};
    }
    case Op::SetVfo: {
      const auto vfo = parse_vfo(args[0]);
      if (!vfo) return bad;
      return CatSet{set::Vfo{*vfo}};
    }
    case Op::SetSplit: {
      // Only the on/off flag is kept. The second argument, a VFO name or "TX", is checked for form
      // but does not go into the action.
      if ((args[0] != "0" && args[0] != "1") || (!parse_vfo(args[1]) && args[1] != "TX"))
        return bad;
      return CatSet{set::Split{args[0] == "1"}};
    }
    case Op::SetPtt: {
      const auto ptt = parse_unsigned(args[0], 3);
      if (!ptt) return bad;
      // Any accepted value other than 0 keys the transmitter.
      return CatSet{set::Ptt{*ptt != 0}};
    }
    case Op::SetLevel: {
      const LevelInfo* info = find_level(args[0]);
      const auto value = parse_double(args[1]);
      // Both the level name and the number are checked before from_client converts the client's
      // scale to the program's; a value that from_client cannot convert is also refused as
      // invalid.
      if (!info || !value) return bad;
      const auto program_value = from_client(*info, *value);
      if (!program_value) return bad;
      return CatSet{set::Level{info->level, *program_value}};
    }
    case Op::GetLevel: {
      const LevelInfo* info = find_level(args[0]);
      if (!info) return bad;
      return CatRead{ReadKind::Level, info->level};
    }
    case Op::SetFunc: {
      const SwitchInfo* info = find_switch(args[0]);
      const auto status = parse_signed(args[1], INT32_MIN, INT32_MAX);
      if (!info || !status) return bad;
      // Any non-zero integer turns the switch on, so "1" and "-3" both do.
      return CatSet{set::Switch{info->which, *status != 0}};
    }
    case Op::GetFunc: {
      const SwitchInfo* info = find_switch(args[0]);
      if (!info) return bad;
      CatRead read{ReadKind::Switch};
      read.which = info->which;
      return read;
    }
    case Op::SetRit:
    case Op::SetXit: {
      // RIT and XIT both set the same single offset, and the reads of RIT and XIT both answer
      // rit_offset.
      const auto hz = parse_signed(args[0], -kMaxRitOffset, kMaxRitOffset);
      if (!hz) return bad;
      return CatSet{set::Offset{static_cast<int>(*hz)}};
    }
    case Op::SetTuningStep: {
      const auto hz = parse_unsigned(args[0]);
      // Only a step listed exactly in kTuningSteps is taken; it is the same list that dump_state
      // publishes.
      if (!hz || std::ranges::find(kTuningSteps, *hz) == kTuningSteps.end()) return bad;
      return CatSet{set::TuningStep{*hz}};
    }
    case Op::SendMorse: {
      if (args[0].empty()) return bad;
      return CatSet{set::Morse{std::string(args[0])}};
    }
    case Op::VfoOperation: {
      // Of the client's operations the program carries out the tuner's start; the others
      // (copy, exchange, memory and band steps) are the client's to know, not this radio's here.
      if (args[0] == "TUNE") return CatSet{set::TuneStart{}};
      static constexpr std::array<std::string_view, 12> kOtherOperations = {
          "CPY",  "XCHG",    "FROM_VFO",  "TO_VFO", "MCL",   "UP",
          "DOWN", "BAND_UP", "BAND_DOWN", "LEFT",   "RIGHT", "TOGGLE"};
      // Known operations other than TUNE get kNotAvailable, so a client can tell them apart from
      // an unknown word, which gets kInvalidArgument.
      if (std::ranges::find(kOtherOperations, args[0]) != kOtherOperations.end())
        return CatRefusal{kNotAvailable};
      return bad;
    }
    case Op::GetVfoInfo: {
      const auto vfo = parse_vfo(args[0]);
      if (!vfo) return bad;
      CatRead read{ReadKind::VfoInfo};
      read.vfo = *vfo;
      return read;
    }
    case Op::GetFrequency:
      return CatRead{ReadKind::Frequency};
    case Op::GetMode:
      return CatRead{ReadKind::Mode};
    case Op::GetVfo:
      return CatRead{ReadKind::Vfo};
    case Op::GetSplit:
      return CatRead{ReadKind::Split};
    case Op::GetSplitFrequency:
      return CatRead{ReadKind::SplitFrequency};
    case Op::GetSplitMode:
      return CatRead{ReadKind::SplitMode};
    case Op::GetPtt:
      return CatRead{ReadKind::Ptt};
    case Op::GetRit:
      return CatRead{ReadKind::Rit};
    case Op::GetXit:
      return CatRead{ReadKind::Xit};
    case Op::GetTuningStep:
      return CatRead{ReadKind::TuningStep};
    case Op::DumpState:
      return CatRead{ReadKind::DumpState};
    case Op::CheckVfo:
      return CatRead{ReadKind::CheckVfo};
    case Op::GetPowerStatus:
      return CatRead{ReadKind::PowerStatus};
    case Op::GetLockMode:
      return CatRead{ReadKind::LockMode};
    case Op::GetRigInfo:
      return CatRead{ReadKind::RigInfo};
    case Op::Quit:
      return CatQuit{};
  }
  // Reached only for a value outside the enumerators, because every Op is handled above.
  return CatRefusal{kNotImplemented};
}

// Rebuilds the arguments with single spaces, so {"USB", "2400"} becomes "USB 2400"; the extended
// form echoes this text after the command name.
std::string join(const std::vector<std::string_view>& args) {
  std::string out;
  for (std::string_view arg : args) {
    if (!out.empty()) out += ' ';
    out += arg;
  }
  return out;
}

// Integer scales are printed with %d after the converted value is truncated; other scales are
// printed with six decimals, such as 0.500000.
std::string format_value(const LevelInfo& info, std::uint8_t value) {
  char text[32];
  const double client = to_client(info, value);
  if (is_integer_scale(info.scale)) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(client));
  } else {
    std::snprintf(text, sizeof text, "%.6f", client);
  }
  return text;
}

// Lowercase hexadecimal with a 0x prefix, so 7215 becomes "0x1c2f"; 24 characters hold any 64-bit
// value.
std::string hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", value);
  return text;
}

// The client's mode bits: AM, CW, USB, LSB, FM, and the data variants PKTLSB, PKTUSB, PKTFM.
constexpr unsigned long long kAm = 1ull << 0, kCw = 1ull << 1, kUsb = 1ull << 2, kLsb = 1ull << 3,
                             kFm = 1ull << 5, kPktLsb = 1ull << 10, kPktUsb = 1ull << 11,
                             kPktFm = 1ull << 12;
// Its value is 7215 (0x1c2f), and kAllModes & ~kAm is 0x1c2e, which covers every mode except AM.
constexpr unsigned long long kAllModes = kAm | kCw | kUsb | kLsb | kFm | kPktLsb | kPktUsb | kPktFm;
// The client's VFO bits: VFO A and VFO B.
constexpr const char* kVfoBits = "0x3";

// The IC-7300's transmit bands (its European ranges), in Hz, and the last one's lower power.
struct TransmitBand {
  // `lowest` and `highest` bound the band in Hz. The power fields give the top output in
  // milliwatts (100 000 mW being 100 W), first for the modes other than AM and then for AM.
  std::uint64_t lowest, highest;
  int highest_milliwatts, highest_am_milliwatts;
};
constexpr std::array<TransmitBand, 12> kTransmitBands = {{
    {1'810'000, 2'000'000, 100'000, 25'000},
    {3'500'000, 3'800'000, 100'000, 25'000},
    {5'351'500, 5'366'500, 100'000, 25'000},
    {7'000'000, 7'200'000, 100'000, 25'000},
    {10'100'000, 10'150'000, 100'000, 25'000},
    {14'000'000, 14'350'000, 100'000, 25'000},
    {18'068'000, 18'168'000, 100'000, 25'000},
    {21'000'000, 21'450'000, 100'000, 25'000},
    {24'890'000, 24'990'000, 100'000, 25'000},
    {28'000'000, 29'700'000, 100'000, 25'000},
    {50'000'000, 54'000'000, 100'000, 25'000},
    {70'000'000, 70'500'000, 50'000, 12'500},
}};

std::string range_line(std::uint64_t lowest, std::uint64_t highest, unsigned long long modes,
                       int low_power, int high_power, const char* antennas) {
  return std::to_string(lowest) + ".000000 " + std::to_string(highest) + ".000000 " + hex(modes) +
         " " + std::to_string(low_power) + " " + std::to_string(high_power) + " " + kVfoBits + " " +
         antennas;
}

// Builds the dump_state text: the positional lines, then, with `with_key_values`, the key=value
// lines ending in "done".
std::string build_dump_state(bool with_key_values) {
  // Each level and switch contributes the bit its table gives. Every level is readable, but only
  // the settable ones enter set_levels.
  unsigned long long get_levels = 0, set_levels = 0, funcs = 0;
  for (const LevelInfo& info : level_table()) {
    get_levels |= 1ull << info.bit;
    if (info.settable) set_levels |= 1ull << info.bit;
  }
  for (const SwitchInfo& info : switch_table())
    funcs |= 1ull << info.bit;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + '\n'; };
  line("1");     // protocol version
  line("3073");  // the IC-7300, as Hamlib numbers it
  line("0");     // ITU region
  // The receive range is the radio's tuning range.
  line(range_line(kFrequencyRange.lowest, kFrequencyRange.highest, kAllModes, -1, -1, "0x0"));
  // Ends the receive range list; each list of ranges closes with a line of seven zeros.
  line("0 0 0 0 0 0 0");
  // Every band appears twice: once for the non-AM modes from 2 W, and once for AM from 1 W up to
  // its lower limit. The transmit list therefore has 24 lines before its terminator.
  for (const TransmitBand& band : kTransmitBands)
    line(range_line(band.lowest, band.highest, kAllModes & ~kAm, 2'000, band.highest_milliwatts,
                    "0x1"));
  for (const TransmitBand& band : kTransmitBands)
    line(range_line(band.lowest, band.highest, kAm, 1'000, band.highest_am_milliwatts, "0x1"));
  line("0 0 0 0 0 0 0");
  // One line per tuning step, valid in every mode; the list is closed by "0 0".
  for (std::uint64_t step : kTuningSteps)
    line(hex(kAllModes) + " " + std::to_string(step));
  line("0 0");
  // The normal passband of each mode first: a client asking for it gets FIL2.
  const std::pair<unsigned long long, Mode> groups[] = {
      {kUsb | kLsb | kPktUsb | kPktLsb, Mode::Usb},
      {kCw, Mode::Cw},
      {kAm, Mode::Am},
      {kFm | kPktFm, Mode::Fm}};
  for (const auto& [bits, mode] : groups) {
    const std::array<int, 3> widths = filter_widths(mode);
    // `widths` is indexed from 0 while filters are numbered from 1, hence filter - 1. Each group
    // lists its normal filter, then filter 3, then filter 1.
    for (std::size_t filter : {std::size_t{kNormalFilter}, std::size_t{3}, std::size_t{1}})
      line(hex(bits) + " " + std::to_string(widths[filter - 1]));
  }
  line("0 0");
  line(std::to_string(kMaxRitOffset));  // max RIT
  line(std::to_string(kMaxRitOffset));  // max XIT
  line("0");                            // max IF shift
  line("0");                            // announces
  line("1 2 ");                         // preamp stages
  line("20 ");                          // attenuator, dB
  // The same switch mask is given as readable and as settable, followed by the level masks for
  // reading and for setting.
  line(hex(funcs));
  line(hex(funcs));
  line(hex(get_levels));
  line(hex(set_levels));
  line("0");
  line("0");
  if (!with_key_values) return out;
  // What Hamlib's network client reads to drive the radio without switching its VFO: the
  // frequency and mode of either VFO can be set directly (split goes through I and X), the
  // selected VFO is not read back, and keying is the radio's own.
  line("vfo_ops=0x800");  // TUNE
  line("ptt_type=0x1");
  line("targetable_vfo=0x3");
  line("has_set_vfo=1");
  line("has_get_vfo=0");
  line("has_set_freq=1");
  line("has_get_freq=1");
  line("has_set_conf=0");
  line("has_get_conf=0");
  line("has_power2mW=0");
  line("has_mW2power=0");
  // A set is answered within the server's answer limit (2 s); the client waits this plus 0.5 s.
  line("timeout=2500");
  line("rig_model=3073");
  line("rigctld_version=Veltrona");
  line("agc_levels=2=FAST 5=MEDIUM 3=SLOW");
  line("done");
  return out;
}

std::string_view vfo_token(std::uint8_t vfo) {
  // Any value other than 0 names VFO B.
  return vfo == 0 ? "VFOA" : "VFOB";
}

int passband_of(Mode mode, std::uint8_t filter) {
  const auto widths = filter_widths(mode);
  // A filter outside 1..3 falls back to the first width, so filter 0 reports widths[0].
  return widths[(filter >= 1 && filter <= 3) ? filter - 1 : 0];
}

// The standard CRC-32 (as zlib computes it) that closes the rig information.
std::uint32_t crc32(std::string_view text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : text) {
    crc ^= static_cast<unsigned char>(c);
    // For each bit, the CRC shifts right and, when the dropped bit was 1, XORs in the reflected
    // polynomial. The value 0u - (crc & 1u) is either all ones or zero, so this mask makes the
    // choice without a branch.
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string rig_info(const CatSnapshot& state) {
  // In split the other VFO transmits: with VFO A selected and split on, tx_vfo is 1; without split
  // it is the selected VFO.
  const std::uint8_t tx_vfo = state.split ? (state.active_vfo == 0 ? 1 : 0) : state.active_vfo;
  std::string out;
  for (std::uint8_t vfo : {std::uint8_t{0}, std::uint8_t{1}}) {
    const bool selected = vfo == state.active_vfo;
    // The selected VFO reports the main mode, data flag and filter; the other VFO reports the
    // other_* fields.
    const Mode mode = selected ? state.mode : state.other_mode;
    const bool data = selected ? state.data_mode : state.other_data_mode;
    const std::uint8_t filter = selected ? state.filter : state.other_filter;
    out += "VFO=" + std::string(vfo_token(vfo)) +
           " Freq=" + std::to_string(vfo == 0 ? state.frequency_a : state.frequency_b) +
           " Mode=" + std::string(mode_token(mode, data)) +
           " Width=" + std::to_string(passband_of(mode, filter)) + " RX=" + (selected ? "1" : "0") +
           " TX=" + (vfo == tx_vfo ? "1" : "0") + "\n";
  }
  out += std::string("Split=") + (state.split ? "1" : "0") + " SatMode=0\n";
  out += "Rig=IC-7300\nApp=Veltrona\nVersion=1\n";
  // The checksum covers every line built so far, trailing newline included, and is appended as
  // "CRC=" followed by lowercase hex.
  out += hex(crc32(out)).insert(0, "CRC=") + "\n";
  return out;
}

// The protocol's refusal of a whole line, answered in the plain form.
ParsedLine refused(int code, ResponseForm form = {}) {
  return {CatRefusal{code}, std::move(form)};
}

}  // namespace

// RTTY and the reversed modes have no data variant here, and a value outside the enumerators reads
// as "USB".
std::string_view mode_token(Mode mode, bool data) {
  switch (mode) {
    case Mode::Usb:
      return data ? "PKTUSB" : "USB";
    case Mode::Lsb:
      return data ? "PKTLSB" : "LSB";
    case Mode::Fm:
      return data ? "PKTFM" : "FM";
    case Mode::Cw:
      return "CW";
    case Mode::Am:
      return "AM";
    case Mode::Rtty:
      return "RTTY";
    case Mode::CwR:
      return "CWR";
    case Mode::RttyR:
      return "RTTYR";
  }
  return "USB";
}

const std::string& dump_state_text(bool with_key_values) {
  // Both texts are built on the first call, whichever form it asks for. C++ initialises
  // function-local statics only once, even when several callers arrive at the same time.
  static const std::string plain = build_dump_state(false);
  static const std::string full = build_dump_state(true);
  return with_key_values ? full : plain;
}

std::vector<ParsedLine> parse_commands(std::string_view line) {
  // The CR of a CRLF ending is dropped before the length and character checks, so it neither
  // counts toward the length nor trips the control-character test.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxLineLength) return {refused(kInvalidArgument)};
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    // Control characters other than tab, DEL, and any byte of 128 or more each refuse the whole
    // line before any command runs.
    if ((byte < 0x20 && c != '\t') || byte >= 0x7F) return {refused(kInvalidArgument)};
  }
  line = skip_blanks(line);
  // Blank lines and comments yield a single CatIgnore, so callers always get at least one result.
  if (line.empty() || line.front() == '#') return {{CatIgnore{}, {}}};

  ResponseForm form;
  const char first = line.front();
  // A '+' asks for the extended form with newline separators. Any other punctuation character asks
  // for it with itself as separator, so ";f" answers on one line split by ';'. A backslash starts
  // a long name, and '?', '_' and '#' are also never taken as a prefix.
  if (first == '+' || (std::ispunct(static_cast<unsigned char>(first)) && first != '\\' &&
                       first != '?' && first != '_' && first != '#')) {
    form.extended = true;
    form.separator = first == '+' ? '\n' : first;
    line.remove_prefix(1);
  }
  // A prefix with nothing after it is refused, and the refusal is answered in the form the prefix
  // asked for.
  if (skip_blanks(line).empty()) return {refused(kNotImplemented, form)};

  std::vector<ParsedLine> commands;
  for (line = skip_blanks(line); !line.empty(); line = skip_blanks(line)) {
    const CommandSpec* spec = nullptr;
    // A long name runs to the next blank, while a short command is one character. Letters can
    // therefore follow each other without spaces: "fm" reads the frequency and then the mode.
    if (line.front() == '\\') {
      line.remove_prefix(1);
      spec = find_by_name(take_word(line));
    } else {
      spec = find_by_letter(line.front());
      line.remove_prefix(1);
    }
    // An unknown command ends the line, and the commands before it stay in the result. In "F
    // 14074000 15000000" the surplus word is read as command '1' and refused here.
    if (spec == nullptr) {
      commands.push_back(refused(kNotImplemented, form));
      break;
    }
    ResponseForm command_form = form;
    command_form.command_name = std::string(spec->long_name);
    std::vector<std::string_view> args;
    // The rest of the line, trimmed at both ends, is the single argument; an empty rest gives no
    // argument and is refused below.
    if (spec->arguments == kRestOfLine) {
      std::string_view text = skip_blanks(line);
      while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
      if (!text.empty()) args.push_back(text);
      line = {};
    } else {
      for (std::size_t i = 0; i < spec->arguments; ++i) {
        const std::string_view word = take_word(line);
        // A missing word stops the loop early, and the count check below refuses the command.
        if (word.empty()) break;
        args.push_back(word);
      }
    }
    command_form.arguments = join(args);
    const std::size_t wanted = spec->arguments == kRestOfLine ? 1 : spec->arguments;
    // Too few words is an invalid argument. The echoed arguments are kept so that the extended
    // refusal names them.
    if (args.size() != wanted) {
      commands.push_back(refused(kInvalidArgument, std::move(command_form)));
      break;
    }
    CatAction action = build_action(spec->op, args);
    const bool refusal = std::holds_alternative<CatRefusal>(action);
    commands.push_back({std::move(action), std::move(command_form)});
    // A refused command stops the line, so no later command on it runs after a failure.
    if (refusal) break;
  }
  return commands;
}

ParsedLine parse_line(std::string_view line) {
  std::vector<ParsedLine> commands = parse_commands(line);
  // parse_commands never returns an empty vector, so front() is valid; any commands after the
  // first are dropped.
  return std::move(commands.front());
}

std::string answer_read(const CatRead& read, const ResponseForm& form, const CatSnapshot& state,
                        const ClientFacts& client) {
  // Each value with its label in the extended form; a value without one stands alone there.
  std::vector<std::pair<std::string_view, std::string>> values;
  const std::uint8_t tx_vfo = state.split ? (state.active_vfo == 0 ? 1 : 0) : state.active_vfo;
  switch (read.kind) {
    case ReadKind::Frequency:
      values.emplace_back("Frequency", std::to_string(state.frequency()));
      break;
    case ReadKind::Mode:
      values.emplace_back("Mode", std::string(mode_token(state.mode, state.data_mode)));
      values.emplace_back("Passband", std::to_string(passband_of(state.mode, state.filter)));
      break;
    case ReadKind::Vfo:
      values.emplace_back("VFO", std::string(vfo_token(state.active_vfo)));
      break;
    case ReadKind::Split:
      values.emplace_back("Split", state.split ? "1" : "0");
      values.emplace_back("TX VFO", std::string(vfo_token(tx_vfo)));
      break;
    case ReadKind::SplitFrequency:
      values.emplace_back("TX Frequency", std::to_string(state.other_frequency()));
      break;
    case ReadKind::SplitMode:
      values.emplace_back("TX Mode",
                          std::string(mode_token(state.other_mode, state.other_data_mode)));
      values.emplace_back("TX Passband",
                          std::to_string(passband_of(state.other_mode, state.other_filter)));
      break;
    case ReadKind::Ptt:
      // PTT reads 1 only while the radio is linked and keyed.
      values.emplace_back("PTT", state.linked && state.ptt ? "1" : "0");
      break;
    case ReadKind::Level: {
      // read.level indexes level_table directly, so the table's positions must match the level
      // values that find_level hands out.
      const LevelInfo& info = level_table()[static_cast<std::size_t>(read.level)];
      // A meter's last reading is not served as if it were fresh once the radio is gone.
      if (!info.settable && !state.linked) return answer_status(form, kTimedOut);
      values.emplace_back("", format_value(info, state.level(read.level)));
      break;
    }
    case ReadKind::Switch:
      values.emplace_back("", state.switch_on(read.which) ? "1" : "0");
      break;
    case ReadKind::Rit:
      values.emplace_back("RIT", std::to_string(state.rit_offset));
      break;
    case ReadKind::Xit:
      values.emplace_back("XIT", std::to_string(state.rit_offset));
      break;
    case ReadKind::TuningStep:
      values.emplace_back("Tuning Step", std::to_string(state.tuning_step));
      break;
    case ReadKind::VfoInfo: {
      // When no VFO is given, or "currVFO" is given, the selected VFO is used.
      const std::uint8_t vfo = read.vfo.value_or(state.active_vfo);
      const bool selected = vfo == state.active_vfo;
      const Mode mode = selected ? state.mode : state.other_mode;
      const std::uint8_t filter = selected ? state.filter : state.other_filter;
      values.emplace_back("Freq", std::to_string(vfo == 0 ? state.frequency_a : state.frequency_b));
      values.emplace_back("Mode", std::string(mode_token(
                                      mode, selected ? state.data_mode : state.other_data_mode)));
      values.emplace_back("Width", std::to_string(passband_of(mode, filter)));
      values.emplace_back("Split", state.split ? "1" : "0");
      values.emplace_back("SatMode", "0");
      break;
    }
    case ReadKind::RigInfo:
      values.emplace_back("", rig_info(state));
      break;
    case ReadKind::CheckVfo:
      values.emplace_back("ChkVFO", "0");
      break;
    case ReadKind::PowerStatus:
      values.emplace_back("Power Status", "1");
      break;
    case ReadKind::LockMode:
      values.emplace_back("Locked", "0");
      break;
    case ReadKind::DumpState: {
      // The key=value tail is added only when client.checked_vfo is set.
      const std::string& text = dump_state_text(client.checked_vfo);
      if (!form.extended) return text;
      // The extended form is the name, the separator, the whole text, then one status line.
      return form.command_name + ":" + form.separator + text + "RPRT 0\n";
    }
  }
  std::string out;
  // The plain form is the values alone, one per line, so f answers "14074000\n".
  if (!form.extended) {
    for (const auto& value : values)
      out += value.second + '\n';
    // rigctld closes this one with a status line even in the plain form.
    if (read.kind == ReadKind::LockMode) out += "RPRT 0\n";
    return out;
  }
  // rigctld's extended forms of these two: the value alone, or the status on a line of its own.
  if (read.kind == ReadKind::CheckVfo) return "ChkVFO: 0\n";
  // For power status the last separator becomes a newline, so with ';' the answer is
  // "get_powerstat:;Power Status: 1\nRPRT 0\n".
  const char before_status = read.kind == ReadKind::PowerStatus ? '\n' : form.separator;
  // The extended layout is name, colon, echoed arguments and separator, then each "key: value" or
  // bare value followed by the separator, then the status. For +f at 14074000 Hz this gives
  // "get_freq:\nFrequency: 14074000\nRPRT 0\n".
  out = form.command_name + ":";
  if (!form.arguments.empty()) out += " " + form.arguments;
  out += form.separator;
  for (const auto& [key, value] : values) {
    if (!key.empty()) {
      out += key;
      out += ": ";
    }
    out += value;
    out += form.separator;
  }
  if (before_status != form.separator) out.back() = before_status;
  return out + "RPRT 0\n";
}

std::string answer_status(const ResponseForm& form, int code) {
  std::string out;
  // The header is written only in the extended form and only once a command was identified. A line
  // refused before that point, such as an unknown command, gets the bare "RPRT code" line.
  if (form.extended && !form.command_name.empty()) {
    out = form.command_name + ":";
    if (!form.arguments.empty()) out += " " + form.arguments;
    out += form.separator;
  }
  return out + "RPRT " + std::to_string(code) + "\n";
}

}  // namespace veltrona::catserver
