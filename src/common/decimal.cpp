// Strict number parsing and shortest float formatting.
#include "veltrona/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace veltrona {

namespace {
std::optional<std::uint64_t> parse_digits(std::string_view digits, std::uint64_t max) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (digit > max || value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}
}  // namespace

std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return parse_digits(text, max);
}

std::optional<std::int64_t> parse_signed(std::string_view text, std::int64_t min,
                                         std::int64_t max) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto magnitude = parse_digits(text, std::numeric_limits<std::uint64_t>::max());
  if (!magnitude) return std::nullopt;
  if (*magnitude == 0)
    return (min <= 0 && max >= 0) ? std::optional<std::int64_t>(0) : std::nullopt;
  if (!negative) {
    if (max < 0 || *magnitude > static_cast<std::uint64_t>(max)) return std::nullopt;
    return static_cast<std::int64_t>(*magnitude);
  }
  if (min >= 0) return std::nullopt;
  const std::uint64_t most_negative = static_cast<std::uint64_t>(-(min + 1)) + 1;
  if (*magnitude > most_negative) return std::nullopt;
  return -static_cast<std::int64_t>(*magnitude - 1) - 1;
}

namespace {
// strtod/strtof accept leading white space and hexadecimal forms; the decimal reading does not.
template <class Float, class Convert>
std::optional<Float> parse_floating(std::string_view text, Convert convert) {
  if (text.empty()) return std::nullopt;
  if (trim(text.substr(0, 1)).empty()) return std::nullopt;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) return std::nullopt;
  }
  const std::string owned(text);
  char* end = nullptr;
  const Float value = convert(owned.c_str(), &end);
  if (end != owned.c_str() + owned.size()) return std::nullopt;
  return value;
}
}  // namespace

std::optional<double> parse_double(std::string_view text) {
  return parse_floating<double>(text, [](const char* s, char** e) { return std::strtod(s, e); });
}

std::optional<float> parse_float(std::string_view text) {
  return parse_floating<float>(text, [](const char* s, char** e) { return std::strtof(s, e); });
}

std::string format_float_shortest(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[128];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::uint64_t khz_to_hz(double khz) {
  const double hz = khz * 1000.0;
  if (std::isnan(hz) || hz <= 0.0) return 0;
  if (hz >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(hz);
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace veltrona
