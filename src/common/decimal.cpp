// Strict number parsing and shortest float formatting.
#include "veltrona/decimal.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace veltrona {

namespace {
// Overflow is caught before it happens: value*10+digit <= max holds exactly when value <=
// (max-digit)/10. With max 255, "255" passes, but at "256" the value 25 is above (255-6)/10 = 24
// and fails. Signs, spaces and an empty text are refused.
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
  // One leading '+' is accepted; "-0" is refused because '-' is not a digit.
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
  // The magnitude is read over the full unsigned range and checked against the bounds afterwards,
  // so 2^63, the size of INT64_MIN, can be held.
  const auto magnitude = parse_digits(text, std::numeric_limits<std::uint64_t>::max());
  if (!magnitude) return std::nullopt;
  // Zero, "-0" included, is accepted only when the range contains it.
  if (*magnitude == 0)
    return (min <= 0 && max >= 0) ? std::optional<std::int64_t>(0) : std::nullopt;
  if (!negative) {
    if (max < 0 || *magnitude > static_cast<std::uint64_t>(max)) return std::nullopt;
    return static_cast<std::int64_t>(*magnitude);
  }
  if (min >= 0) return std::nullopt;
  // Doing -(min+1)+1 in unsigned avoids negating INT64_MIN: min -128 gives 127+1 = 128.
  const std::uint64_t most_negative = static_cast<std::uint64_t>(-(min + 1)) + 1;
  if (*magnitude > most_negative) return std::nullopt;
  // Subtracting one before negating keeps the result in range: magnitude 128 gives -127-1 = -128,
  // and 2^63 gives INT64_MIN without overflow.
  return -static_cast<std::int64_t>(*magnitude - 1) - 1;
}

namespace {
// std::from_chars reads the same whatever the process locale (a French locale would take a
// comma for the decimal point with strtod). It takes no leading '+', no white space and no
// hexadecimal form in its general format; the '+' of the standard reading is allowed here.
// The power of ten of the leading significant digit of a decimal number text (unsigned).
std::int64_t decimal_magnitude(std::string_view number) {
  const auto exponent_at = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, exponent_at);
  std::int64_t exponent = 0;
  if (exponent_at != std::string_view::npos) {
    std::string_view digits = number.substr(exponent_at + 1);
    const bool below = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
      digits.remove_prefix(1);
    // At most 15 exponent digits are read, so the value stays far inside int64; missing digits
    // count as 0.
    const auto value = parse_digits(digits.substr(0, 15), UINT64_MAX).value_or(0);
    exponent = below ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  }
  const auto point = std::min(mantissa.find('.'), mantissa.size());
  const auto first = mantissa.find_first_of("123456789");
  // An all-zero mantissa has no leading digit; the lowest value makes the caller choose zero.
  if (first == std::string_view::npos) return std::numeric_limits<std::int64_t>::min();
  // Example: "123.4e5" has point 3, first 0, lead 2 and result 7; "0.005" has point 1, first 4 and
  // lead -3.
  const auto lead = first < point ? static_cast<std::int64_t>(point - first - 1)
                                  : -static_cast<std::int64_t>(first - point);
  return lead + exponent;
}

template <class Float>
std::optional<Float> parse_floating(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // A sign after the accepted '+' would otherwise reach from_chars, which takes a '-' and would
    // read "+-1" as -1.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  Float value{};
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value, std::chars_format::general);
  // Trailing characters, such as "1.5x" or "1 ", make the whole text fail.
  if (end != last) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // As the standard reading does: too large is infinite, too small is zero.
    const bool negative = text.front() == '-';
    const Float huge = std::numeric_limits<Float>::infinity();
    // The sign is taken from the text, and the magnitude decides the side: for double, "1e400" has
    // magnitude 400 and gives infinity, while "1e-400" gives zero.
    if (decimal_magnitude(negative ? text.substr(1) : text) > 0) return negative ? -huge : huge;
    return negative ? -Float{0} : Float{0};
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}
}  // namespace

std::optional<double> parse_double(std::string_view text) {
  return parse_floating<double>(text);
}

std::optional<float> parse_float(std::string_view text) {
  return parse_floating<float>(text);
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
  // NaN, zero and negative inputs all give 0.
  if (std::isnan(hz) || hz <= 0.0) return 0;
  // The literal rounds to 2^64 as a double, and converting a double at or above that to uint64 is
  // undefined, so such values saturate. Below it the fraction is dropped: 7.5 kHz gives 7500.
  if (hz >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(hz);
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(space);
  // A text made only of white space gives an empty view.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace veltrona
