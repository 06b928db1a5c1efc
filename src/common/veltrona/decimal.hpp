// Strict decimal number reading and writing shared by the settings, the CSV files and the
// schedule: an optional leading '+', digits only, within the type's range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrona {

// Optional single '+', then one or more ASCII digits and nothing else, at most `max`.
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max = UINT64_MAX);

// As parse_unsigned, with an optional '-' as well; within [min, max].
std::optional<std::int64_t> parse_signed(std::string_view text, std::int64_t min, std::int64_t max);

// The standard decimal floating-point reading: optional sign, digits with an optional point,
// optional exponent, "inf"/"infinity"/"nan" in any case. The whole text must be used.
std::optional<double> parse_double(std::string_view text);
std::optional<float> parse_float(std::string_view text);

// The shortest decimal text that reads back as the same float, never with an exponent and
// without a fractional part when the value is whole: 25.0 -> "25", 2.5 -> "2.5".
std::string format_float_shortest(float value);

// kHz text as a frequency in Hz: kHz x 1000 in double precision, fraction dropped, negative or
// not-a-number giving 0, saturating at the largest 64-bit value.
std::uint64_t khz_to_hz(double khz);

// White space trimmed from both ends (space, tab, CR, LF, vertical tab, form feed).
std::string_view trim(std::string_view text);

}  // namespace veltrona
