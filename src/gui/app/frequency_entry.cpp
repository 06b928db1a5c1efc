// Reading a typed frequency: the unit, the decimal mark or the grouping, then the number.
#include "veltrona/app/frequency_entry.hpp"

#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/radio_ranges.hpp"

namespace veltrona::app {

namespace {

constexpr std::uint64_t kHzPerKhz = 1'000;
constexpr std::uint64_t kHzPerMhz = 1'000'000;
// Digits alone below this count MHz ("14"); up to the radio's limit in kHz, kHz ("7074").
constexpr std::uint64_t kFirstBareKhz = 75;
constexpr std::uint64_t kLastBareKhz = kFrequencyRange.highest / kHzPerKhz;
// More digits than any frequency of the radio has (and few enough to compute without overflow).
constexpr std::size_t kMaxWholeDigits = 12;
constexpr std::size_t kMaxFractionDigits = 9;

Error unreadable(std::string_view typed) {
  return fail("Fréquence illisible : « " + std::string(typed) + " »");
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool all_digits(std::string_view text) {
  for (char c : text)
    if (!is_digit(c)) return false;
  return !text.empty();
}

// The unit written after the number, taken off its end; the Hz it counts, or 0 for none.
std::uint64_t take_unit(std::string_view& text) {
  struct Unit {
    std::string_view name;  // lower case
    std::uint64_t hz;
  };
  // Longest first: "khz" before "hz".
  static constexpr std::array<Unit, 5> kUnits = {
      {{"khz", kHzPerKhz}, {"mhz", kHzPerMhz}, {"hz", 1}, {"k", kHzPerKhz}, {"m", kHzPerMhz}}};
  for (const Unit& unit : kUnits) {
    if (text.size() < unit.name.size()) continue;
    const std::string_view end = text.substr(text.size() - unit.name.size());
    bool same = true;
    for (std::size_t i = 0; i < end.size(); ++i)
      same &= std::tolower(static_cast<unsigned char>(end[i])) == unit.name[i];
    if (!same) continue;
    text = trim(text.substr(0, text.size() - unit.name.size()));
    return unit.hz;
  }
  return 0;
}

// "whole[.,]fraction" counting `unit` Hz each; nothing when it is not such a number or not a
// whole number of Hz.
struct Reading {
  std::optional<std::uint64_t> hz;
  bool finer_than_hz = false;
};
Reading decimal(std::string_view number, std::uint64_t unit) {
  const std::size_t mark = number.find_first_of(".,");
  const std::string_view whole = number.substr(0, mark);
  const std::string_view fraction =
      mark == std::string_view::npos ? std::string_view() : number.substr(mark + 1);
  if (!all_digits(whole) || whole.size() > kMaxWholeDigits) return {};
  if (mark != std::string_view::npos &&
      (!all_digits(fraction) || fraction.size() > kMaxFractionDigits))
    return {};
  std::uint64_t hz = *parse_unsigned(whole) * unit;
  if (!fraction.empty()) {
    std::uint64_t denominator = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i)
      denominator *= 10;
    const std::uint64_t scaled = *parse_unsigned(fraction) * unit;
    if (scaled % denominator != 0) return {std::nullopt, true};
    hz += scaled / denominator;
  }
  return {hz};
}

// Digits alone: MHz, kHz or Hz by their size.
std::uint64_t bare_digits(std::uint64_t value) {
  if (value < kFirstBareKhz) return value * kHzPerMhz;
  if (value <= kLastBareKhz) return value * kHzPerKhz;
  return value;
}

// "14.074.000", "14 074 000": groups of three after the first; the digits joined, or nothing.
std::optional<std::string> ungrouped(std::string_view number, char separator) {
  std::string digits;
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t end = number.find(separator, start);
    const std::string_view group = number.substr(start, end - start);
    const bool fits = first ? group.size() >= 1 && group.size() <= 3 : group.size() == 3;
    if (!fits || !all_digits(group)) return std::nullopt;
    digits += group;
    if (end == std::string_view::npos) return digits;
    start = end + 1;
  }
}

}  // namespace

Result<std::uint64_t> parse_frequency_entry(std::string_view typed) {
  std::string_view number = trim(typed);
  if (number.empty()) return fail("Tapez une fréquence (par exemple 7.074, 7074 ou 7074,5 k)");
  const std::uint64_t unit = take_unit(number);
  const auto count = [number](char c) {
    std::size_t n = 0;
    for (char x : number)
      n += x == c ? 1 : 0;
    return n;
  };
  const std::size_t points = count('.'), commas = count(','), spaces = count(' ');

  Reading reading;
  if (unit != 0) {
    if (points + commas <= 1 && spaces == 0) reading = decimal(number, unit);
  } else if (spaces > 0 || points >= 2) {
    const bool by_spaces = spaces > 0;
    if (commas == 0 && (by_spaces ? points == 0 : true)) {
      const auto digits = ungrouped(number, by_spaces ? ' ' : '.');
      if (digits && digits->size() <= kMaxWholeDigits)
        reading.hz = bare_digits(*parse_unsigned(*digits));
    }
  } else if (points + commas == 1) {
    reading = decimal(number, kHzPerMhz);
  } else if (all_digits(number) && number.size() <= kMaxWholeDigits) {
    reading.hz = bare_digits(*parse_unsigned(number));
  }

  if (reading.finer_than_hz)
    return fail("Fréquence plus fine que le hertz : « " + std::string(trim(typed)) + " »");
  if (!reading.hz) return unreadable(trim(typed));
  if (!kFrequencyRange.holds(*reading.hz))
    return fail("Hors de la plage de la radio (30 kHz à 74,8 MHz) : « " + std::string(trim(typed)) +
                " »");
  return *reading.hz;
}

void enter_typed_frequency(ControllerApp& app) {
  const auto hz = parse_frequency_entry(app.frequency_entry.typed);
  if (!hz) {
    app.frequency_entry.refusal = hz.error();
    return;
  }
  app.set_frequency(static_cast<std::int64_t>(*hz));
  app.frequency_entry = {};
}

}  // namespace veltrona::app
