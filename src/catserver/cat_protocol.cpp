// Reading one client line and writing the answers, in the forms `rigctl -m 2` (Hamlib's "NET
// rigctl" rig) and direct scripts use: short letters or backslashed long names, an optional
// extended-response prefix, space-separated arguments.
#include "veltrona/catserver/cat_protocol.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

#include "veltrona/decimal.hpp"
#include "veltrona/radio_ranges.hpp"

namespace veltrona::catserver {

namespace {

enum class Op : std::uint8_t {
  SetFrequency,
  GetFrequency,
  SetMode,
  GetMode,
  SetVfo,
  GetVfo,
  SetSplit,
  GetSplit,
  SetPtt,
  GetPtt,
  SetLevel,
  GetLevel,
  SetFunc,
  GetFunc,
  DumpState,
  CheckVfo,
  GetPowerStatus,
  GetLockMode,
  Quit,
};

struct CommandSpec {
  char letter;  // 0: long name only
  std::string_view long_name;
  std::size_t arguments;
  Op op;
};

constexpr std::array<CommandSpec, 20> kCommands = {{
    {'F', "set_freq", 1, Op::SetFrequency},
    {'f', "get_freq", 0, Op::GetFrequency},
    {'M', "set_mode", 2, Op::SetMode},
    {'m', "get_mode", 0, Op::GetMode},
    {'V', "set_vfo", 1, Op::SetVfo},
    {'v', "get_vfo", 0, Op::GetVfo},
    {'S', "set_split_vfo", 2, Op::SetSplit},
    {'s', "get_split_vfo", 0, Op::GetSplit},
    {'T', "set_ptt", 1, Op::SetPtt},
    {'t', "get_ptt", 0, Op::GetPtt},
    {'L', "set_level", 2, Op::SetLevel},
    {'l', "get_level", 1, Op::GetLevel},
    {'U', "set_func", 2, Op::SetFunc},
    {'u', "get_func", 1, Op::GetFunc},
    {0, "dump_state", 0, Op::DumpState},
    {0, "chk_vfo", 0, Op::CheckVfo},
    {0, "get_powerstat", 0, Op::GetPowerStatus},
    {0, "get_lock_mode", 0, Op::GetLockMode},
    {'q', "quit", 0, Op::Quit},
    {'Q', "quit", 0, Op::Quit},
}};

const CommandSpec* find_by_letter(char letter) {
  for (const CommandSpec& spec : kCommands)
    if (spec.letter != 0 && spec.letter == letter) return &spec;
  return nullptr;
}

const CommandSpec* find_by_name(std::string_view name) {
  for (const CommandSpec& spec : kCommands)
    if (spec.long_name == name) return &spec;
  return nullptr;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string_view> split_arguments(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i]))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_blank(text[i]))
      ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// Digits with an optional fraction (clients write "%f"), rounded to the nearest hertz.
std::optional<std::uint64_t> parse_hz(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > 12) return std::nullopt;
  for (char c : fraction)
    if (c < '0' || c > '9') return std::nullopt;
  auto hz = parse_unsigned(whole);
  if (!hz) return std::nullopt;
  if (!fraction.empty() && fraction.front() >= '5') ++*hz;
  return hz;
}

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

// "VFOA", "VFOB", or the current one; anything else is not a VFO of this radio.
std::optional<std::optional<std::uint8_t>> parse_vfo(std::string_view token) {
  if (token == "VFOA") return std::optional<std::uint8_t>(0);
  if (token == "VFOB") return std::optional<std::uint8_t>(1);
  // Built in place: copying an empty inner value trips GCC's uninitialised-use warning at -O3.
  if (token == "currVFO" || token == "VFO")
    return std::optional<std::optional<std::uint8_t>>(std::in_place);
  return std::nullopt;
}

ParsedLine refused(int code, ResponseForm form = {}) {
  return {CatRefusal{code}, std::move(form)};
}

CatAction build_action(Op op, const std::vector<std::string_view>& args) {
  const CatRefusal bad{kInvalidArgument};
  switch (op) {
    case Op::SetFrequency: {
      const auto hz = parse_hz(args[0]);
      if (!hz || !kFrequencyRange.holds(*hz)) return bad;
      return CatSet{set::Frequency{*hz}};
    }
    case Op::SetMode: {
      const auto mode = parse_mode(args[0]);
      const auto passband = parse_signed(args[1], -1, 1'000'000);
      if (!mode || !passband) return bad;
      std::optional<std::uint8_t> filter;
      if (*passband > 0) filter = nearest_filter(mode->first, *passband);
      return CatSet{set::ModeAndData{mode->first, mode->second, filter}};
    }
    case Op::SetVfo: {
      const auto vfo = parse_vfo(args[0]);
      if (!vfo) return bad;
      return CatSet{set::Vfo{*vfo}};
    }
    case Op::SetSplit: {
      if ((args[0] != "0" && args[0] != "1") || (!parse_vfo(args[1]) && args[1] != "TX"))
        return bad;
      return CatSet{set::Split{args[0] == "1"}};
    }
    case Op::SetPtt: {
      const auto ptt = parse_unsigned(args[0], 3);
      if (!ptt) return bad;
      return CatSet{set::Ptt{*ptt != 0}};
    }
    case Op::SetLevel: {
      const LevelInfo* info = find_level(args[0]);
      const auto value = parse_double(args[1]);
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
      return CatSet{set::Switch{info->which, *status != 0}};
    }
    case Op::GetFunc: {
      const SwitchInfo* info = find_switch(args[0]);
      if (!info) return bad;
      CatRead read{ReadKind::Switch};
      read.which = info->which;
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
    case Op::GetPtt:
      return CatRead{ReadKind::Ptt};
    case Op::DumpState:
      return CatRead{ReadKind::DumpState};
    case Op::CheckVfo:
      return CatRead{ReadKind::CheckVfo};
    case Op::GetPowerStatus:
      return CatRead{ReadKind::PowerStatus};
    case Op::GetLockMode:
      return CatRead{ReadKind::LockMode};
    case Op::Quit:
      return CatQuit{};
  }
  return CatRefusal{kNotImplemented};
}

std::string join(const std::vector<std::string_view>& args) {
  std::string out;
  for (std::string_view arg : args) {
    if (!out.empty()) out += ' ';
    out += arg;
  }
  return out;
}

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

std::string hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", value);
  return text;
}

// The client's mode bits: AM, CW, USB, LSB, FM, and the data variants PKTLSB, PKTUSB, PKTFM.
constexpr unsigned long long kAm = 1ull << 0, kCw = 1ull << 1, kUsb = 1ull << 2, kLsb = 1ull << 3,
                             kFm = 1ull << 5, kPktLsb = 1ull << 10, kPktUsb = 1ull << 11,
                             kPktFm = 1ull << 12;
constexpr unsigned long long kAllModes = kAm | kCw | kUsb | kLsb | kFm | kPktLsb | kPktUsb | kPktFm;

std::string build_dump_state() {
  unsigned long long get_levels = 0, set_levels = 0, funcs = 0;
  for (const LevelInfo& info : level_table()) {
    get_levels |= 1ull << info.bit;
    if (info.settable) set_levels |= 1ull << info.bit;
  }
  for (const SwitchInfo& info : switch_table())
    funcs |= 1ull << info.bit;
  const std::string modes = hex(kAllModes);
  std::string out;
  auto line = [&out](const std::string& text) { out += text + '\n'; };
  line("1");  // protocol version
  line("2");  // the "NET rigctl" model
  line("0");  // ITU region
  // The receive range is the radio's tuning range.
  line(std::to_string(kFrequencyRange.lowest) + ".000000 " +
       std::to_string(kFrequencyRange.highest) + ".000000 " + modes + " -1 -1 0x3 0x1");
  line("0 0 0 0 0 0 0");
  line("1800000.000000 54000000.000000 " + modes + " 2000 100000 0x3 0x1");
  line("0 0 0 0 0 0 0");
  line(modes + " 1");
  line("0 0");
  const std::pair<unsigned long long, Mode> groups[] = {
      {kUsb | kLsb | kPktUsb | kPktLsb, Mode::Usb},
      {kCw, Mode::Cw},
      {kAm, Mode::Am},
      {kFm | kPktFm, Mode::Fm}};
  for (const auto& [bits, mode] : groups)
    for (int width : filter_widths(mode))
      line(hex(bits) + " " + std::to_string(width));
  line("0 0");
  line("0");    // max RIT
  line("0");    // max XIT
  line("0");    // max IF shift
  line("0");    // announces
  line("1 2");  // preamp stages
  line("20");   // attenuator, dB
  line(hex(funcs));
  line(hex(funcs));
  line(hex(get_levels));
  line(hex(set_levels));
  line("0");
  line("0");
  line("done");
  return out;
}

std::string_view vfo_token(std::uint8_t vfo) {
  return vfo == 0 ? "VFOA" : "VFOB";
}

}  // namespace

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

const std::string& dump_state_text() {
  static const std::string text = build_dump_state();
  return text;
}

ParsedLine parse_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxLineLength) return refused(kInvalidArgument);
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte >= 0x7F) return refused(kInvalidArgument);
  }
  while (!line.empty() && is_blank(line.front()))
    line.remove_prefix(1);
  if (line.empty() || line.front() == '#') return {CatIgnore{}, {}};

  ResponseForm form;
  const char first = line.front();
  if (first == '+' || (std::ispunct(static_cast<unsigned char>(first)) && first != '\\' &&
                       first != '?' && first != '_' && first != '#')) {
    form.extended = true;
    form.separator = first == '+' ? '\n' : first;
    line.remove_prefix(1);
  }
  if (line.empty()) return refused(kNotImplemented, form);

  const CommandSpec* spec = nullptr;
  std::string_view rest;
  if (line.front() == '\\') {
    line.remove_prefix(1);
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end]))
      ++end;
    spec = find_by_name(line.substr(0, end));
    rest = line.substr(end);
  } else {
    spec = find_by_letter(line.front());
    rest = line.substr(1);
  }
  if (spec == nullptr) return refused(kNotImplemented, form);

  const std::vector<std::string_view> args = split_arguments(rest);
  form.command_name = std::string(spec->long_name);
  form.arguments = join(args);
  if (args.size() != spec->arguments) return refused(kInvalidArgument, std::move(form));
  return {build_action(spec->op, args), std::move(form)};
}

std::string answer_read(const CatRead& read, const ResponseForm& form, const CatSnapshot& state) {
  std::vector<std::pair<std::string_view, std::string>> values;
  switch (read.kind) {
    case ReadKind::Frequency:
      values.emplace_back("Frequency", std::to_string(state.frequency()));
      break;
    case ReadKind::Mode: {
      const auto widths = filter_widths(state.mode);
      const int width = widths[(state.filter >= 1 && state.filter <= 3) ? state.filter - 1 : 0];
      values.emplace_back("Mode", std::string(mode_token(state.mode, state.data_mode)));
      values.emplace_back("Passband", std::to_string(width));
      break;
    }
    case ReadKind::Vfo:
      values.emplace_back("VFO", std::string(vfo_token(state.active_vfo)));
      break;
    case ReadKind::Split: {
      const std::uint8_t tx = state.split ? (state.active_vfo == 0 ? 1 : 0) : state.active_vfo;
      values.emplace_back("Split", state.split ? "1" : "0");
      values.emplace_back("TX VFO", std::string(vfo_token(tx)));
      break;
    }
    case ReadKind::Ptt:
      values.emplace_back("PTT", state.linked && state.ptt ? "1" : "0");
      break;
    case ReadKind::Level: {
      const LevelInfo& info = level_table()[static_cast<std::size_t>(read.level)];
      // A meter's last reading is not served as if it were fresh once the radio is gone.
      if (!info.settable && !state.linked) return answer_status(form, kTimedOut);
      values.emplace_back("Level Value", format_value(info, state.level(read.level)));
      break;
    }
    case ReadKind::Switch:
      values.emplace_back("Func Status", state.switch_on(read.which) ? "1" : "0");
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
    case ReadKind::DumpState:
      if (!form.extended) return dump_state_text();
      return form.command_name + ":" + form.separator + dump_state_text() + "RPRT 0\n";
  }
  std::string out;
  if (!form.extended) {
    for (const auto& value : values)
      out += value.second + '\n';
    return out;
  }
  out = form.command_name + ":";
  if (!form.arguments.empty()) out += " " + form.arguments;
  out += form.separator;
  for (const auto& [key, value] : values) {
    out += key;
    out += ": ";
    out += value;
    out += form.separator;
  }
  return out + "RPRT 0\n";
}

std::string answer_status(const ResponseForm& form, int code) {
  std::string out;
  if (form.extended && !form.command_name.empty()) {
    out = form.command_name + ":";
    if (!form.arguments.empty()) out += " " + form.arguments;
    out += form.separator;
  }
  return out + "RPRT " + std::to_string(code) + "\n";
}

}  // namespace veltrona::catserver
