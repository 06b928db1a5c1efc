// libFuzzer target: any bytes, cut into lines as the CAT server cuts a client's input, through
// the protocol's line reader (every command of a line); every read it gives is answered from a
// state drawn from the same bytes. Beyond "no crash": each line sits in a buffer of exactly its
// size (a read past it is caught), every value of a set lies in what the radio takes, a line over
// the limit is refused, the echo never outgrows the line, and every answer is a whole record ending
// in a line feed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "veltrona/catserver/cat_protocol.hpp"
#include "veltrona/radio_ranges.hpp"

namespace {

using namespace veltrona::catserver;
using veltrona::kFilterRange;
using veltrona::kFrequencyRange;
using veltrona::kVfoRange;

void require(bool condition) {
  if (!condition) std::abort();
}

void check_set(const CatSet& change) {
  if (const auto* f = std::get_if<set::Frequency>(&change)) require(kFrequencyRange.holds(f->hz));
  if (const auto* m = std::get_if<set::ModeAndData>(&change))
    require(!m->filter || kFilterRange.holds(*m->filter));
  if (const auto* v = std::get_if<set::Vfo>(&change)) require(!v->vfo || kVfoRange.holds(*v->vfo));
  if (const auto* f = std::get_if<set::SplitFrequency>(&change))
    require(kFrequencyRange.holds(f->hz));
  if (const auto* m = std::get_if<set::SplitMode>(&change))
    require(!m->filter || kFilterRange.holds(*m->filter));
  if (const auto* o = std::get_if<set::Offset>(&change))
    require(o->hz >= -kMaxRitOffset && o->hz <= kMaxRitOffset);
  if (const auto* m = std::get_if<set::Morse>(&change)) require(!m->text.empty());
  if (const auto* l = std::get_if<set::Level>(&change)) {
    const LevelInfo& info = level_table()[static_cast<std::size_t>(l->level)];
    require(info.settable);
    switch (l->level) {
      case CatLevel::Preamp:
        require(l->value <= 2);
        break;
      case CatLevel::Attenuator:
        require(l->value <= 1);
        break;
      case CatLevel::Agc:
        require(l->value >= 1 && l->value <= 3);
        break;
      default:
        break;
    }
  }
}

void check_answer(const std::string& answer) {
  require(!answer.empty() && answer.back() == '\n');
}

// A state the GUI thread could publish (its frequencies and filter within the radio's ranges),
// its readings taken from the input.
CatSnapshot state_from(const std::uint8_t* data, std::size_t size) {
  CatSnapshot state;
  auto byte = [&](std::size_t i) -> std::uint8_t { return size == 0 ? 0 : data[i % size]; };
  const std::uint64_t span = kFrequencyRange.highest - kFrequencyRange.lowest + 1;
  state.frequency_a = kFrequencyRange.lowest + (byte(0) * 65'537ull + byte(1) * 257ull) % span;
  state.frequency_b = kFrequencyRange.lowest + (byte(2) * 1'000'003ull) % span;
  state.active_vfo = byte(3) & 1;
  constexpr veltrona::Mode kModes[] = {veltrona::Mode::Lsb, veltrona::Mode::Usb, veltrona::Mode::Am,
                                       veltrona::Mode::Cw, veltrona::Mode::Fm};
  state.mode = kModes[byte(4) % 5];
  state.filter = static_cast<std::uint8_t>(1 + byte(5) % 3);
  state.data_mode = (byte(6) & 1) != 0;
  state.split = (byte(6) & 2) != 0;
  state.ptt = (byte(6) & 4) != 0;
  for (std::size_t i = 0; i < state.levels.size(); ++i)
    state.levels[i] = byte(7 + i);
  for (std::size_t i = 0; i < state.switches.size(); ++i)
    state.switches[i] = (byte(30 + i) & 1) != 0;
  return state;
}

void take_line(std::string_view line, const CatSnapshot& state) {
  // The line alone in a buffer of its size.
  auto exact = std::make_unique<char[]>(line.size());
  std::copy(line.begin(), line.end(), exact.get());
  const std::vector<ParsedLine> commands =
      parse_commands(std::string_view(exact.get(), line.size()));
  require(!commands.empty() && commands.size() <= line.size() + 1);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const ParsedLine& parsed = commands[i];
    require(parsed.form.command_name.size() <= line.size() + 32);
    require(parsed.form.arguments.size() <= line.size());
    // A refusal ends the line.
    if (std::holds_alternative<CatRefusal>(parsed.action)) require(i + 1 == commands.size());
    if (line.size() > kMaxLineLength + 1)
      require(std::holds_alternative<CatRefusal>(parsed.action));
    if (const auto* change = std::get_if<CatSet>(&parsed.action)) check_set(*change);
    if (const auto* read = std::get_if<CatRead>(&parsed.action)) {
      check_answer(answer_read(*read, parsed.form, state, ClientFacts{false}));
      check_answer(answer_read(*read, parsed.form, state, ClientFacts{true}));
    }
    if (const auto* refusal = std::get_if<CatRefusal>(&parsed.action))
      check_answer(answer_status(parsed.form, refusal->code));
    check_answer(answer_status(parsed.form, kOk));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CatSnapshot state = state_from(data, size);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    take_line(input.substr(0, end), state);
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
