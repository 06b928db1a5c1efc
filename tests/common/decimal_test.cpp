// Strict number reading and shortest float writing.
#include "veltrona/decimal.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace veltrona {
namespace {

// parse_unsigned accepts one optional plus and then decimal digits, with leading zeros allowed.
// Spaces, a second sign, a minus or a decimal point are refused, as is any value above max,
// including max 0. The last two cases show that one past UINT64_MAX is refused rather than
// wrapped.
TEST(ParseUnsigned, AcceptsAPlusAndDigitsWithinTheLimitOnly) {
  struct Case {
    const char* text;
    std::uint64_t max;
    std::optional<std::uint64_t> value;
  };
  const Case cases[] = {
      {"0", 255, 0},
      {"+7", 255, 7},
      {"007", 255, 7},
      {"255", 255, 255},
      {"256", 255, {}},
      {"-5", 255, {}},
      {"", 255, {}},
      {"+", 255, {}},
      {" 7", 255, {}},
      {"7 ", 255, {}},
      {"7.0", 255, {}},
      {"++7", 255, {}},
      {"4", 3, {}},
      {"3", 3, 3},
      {"9", 0, {}},
      {"0", 0, 0},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_unsigned(c.text, c.max), c.value) << c.text;
}

TEST(ParseSigned, HonoursBothBounds) {
  EXPECT_EQ(parse_signed("-5", -10, 10), -5);
  EXPECT_EQ(parse_signed("+5", -10, 10), 5);
  EXPECT_EQ(parse_signed("-11", -10, 10), std::nullopt);
  EXPECT_EQ(parse_signed("11", -10, 10), std::nullopt);
  // INT32_MIN itself is accepted, while 2147483648, one above INT32_MAX, is refused.
  EXPECT_EQ(parse_signed("-2147483648", INT32_MIN, INT32_MAX), INT32_MIN);
  EXPECT_EQ(parse_signed("2147483648", INT32_MIN, INT32_MAX), std::nullopt);
  EXPECT_EQ(parse_signed("-9223372036854775808", INT64_MIN, INT64_MAX), INT64_MIN);
  EXPECT_EQ(parse_signed("-1", 0, 10), std::nullopt);
  // "-0" has the value 0, which lies inside [0, 10], so the minus sign alone does not make it
  // refused.
  EXPECT_EQ(parse_signed("-0", 0, 10), 0);
}

// Leading-dot decimals, exponents, inf and NaN are read. Surrounding spaces, hexadecimal and the
// empty string are refused.
TEST(ParseFloat, StandardDecimalFormsOnly) {
  EXPECT_EQ(parse_float("25"), 25.0f);
  EXPECT_EQ(parse_float("-2.5e1"), -25.0f);
  EXPECT_EQ(parse_float(".5"), 0.5f);
  EXPECT_TRUE(std::isinf(*parse_float("inf")));
  EXPECT_TRUE(std::isnan(*parse_float("NaN")));
  EXPECT_EQ(parse_float(" 1"), std::nullopt);
  EXPECT_EQ(parse_float("1 "), std::nullopt);
  EXPECT_EQ(parse_float("0x10"), std::nullopt);
  EXPECT_EQ(parse_float(""), std::nullopt);
  EXPECT_EQ(parse_double("15300.5"), 15300.5);
}

// A value out of range yields infinity or zero rather than an empty optional, and a doubled sign
// is still refused.
TEST(ParseFloat, OutOfRangeReadsAsTheStandardReadingDoes) {
  EXPECT_TRUE(std::isinf(*parse_float("1e39")));
  EXPECT_LT(*parse_float("-1e39"), 0.0f);
  EXPECT_EQ(parse_float("1e-50"), 0.0f);
  EXPECT_EQ(parse_float("0.00000000000000000000000000000000000000000000000001"), 0.0f);
  EXPECT_TRUE(std::isinf(*parse_double("123456789e400")));
  EXPECT_EQ(parse_double("+2.5"), 2.5);
  EXPECT_EQ(parse_double("+-2.5"), std::nullopt);
}

// The program may run with a French numeric locale, whose decimal mark is a comma: numbers in
// the settings, the schedule and the CSV files are still read and written with a point.
TEST(DecimalNumbers, TheProcessLocaleChangesNothing) {
  // The current LC_NUMERIC name is copied into a std::string before it changes, because a later
  // setlocale call may overwrite the text setlocale returned. The destructor puts that locale back
  // on every exit, including FAIL and ASSERT.
  struct RestoreLocale {
    std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ~RestoreLocale() { std::setlocale(LC_NUMERIC, before.c_str()); }
  } restore;
  // A missing locale counts as a failure rather than a skip.
  if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
    FAIL() << "the locale fr_FR.UTF-8 is not installed (scripts/setup.sh generates it)";
  }
  // The locale must really use a comma; otherwise the checks below would pass without testing
  // anything.
  ASSERT_EQ(*std::localeconv()->decimal_point, ',') << "the French locale is in force";
  EXPECT_EQ(parse_float("2.5"), 2.5f);
  EXPECT_EQ(parse_float("2,5"), std::nullopt);
  EXPECT_EQ(parse_double("15300.5"), 15300.5);
  EXPECT_EQ(parse_float("-2.5e1"), -25.0f);
  EXPECT_EQ(format_float_shortest(2.5f), "2.5");
  EXPECT_EQ(format_float_shortest(-0.025f), "-0.025");
}

// Output never has an exponent, even for 3e10 or 1e-30, and it has only as many digits as
// parse_float needs to give back the same float.
TEST(FormatFloatShortest, NoExponentNoNeedlessFraction) {
  EXPECT_EQ(format_float_shortest(25.0f), "25");
  EXPECT_EQ(format_float_shortest(1.0f), "1");
  EXPECT_EQ(format_float_shortest(2.5f), "2.5");
  EXPECT_EQ(format_float_shortest(0.1f), "0.1");
  EXPECT_EQ(format_float_shortest(1e-7f), "0.0000001");
  for (float value : {0.1f, 1.0f / 3.0f, 123456.78f, -0.025f, 3e10f, 1e-30f}) {
    const std::string text = format_float_shortest(value);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(parse_float(text), value) << text;
  }
}

// Kilohertz are multiplied by 1000 and the fraction dropped: 15300.5 becomes 15300500 Hz, and
// 0.0001 becomes 0.1 Hz, which truncates to 0. Negative and NaN inputs give 0, and a value too
// large for uint64 gives its maximum.
TEST(KhzToHz, TruncatesAndSaturates) {
  EXPECT_EQ(khz_to_hz(6070), 6'070'000u);
  EXPECT_EQ(khz_to_hz(15300.5), 15'300'500u);
  EXPECT_EQ(khz_to_hz(0.0001), 0u);
  EXPECT_EQ(khz_to_hz(-1), 0u);
  EXPECT_EQ(khz_to_hz(std::numeric_limits<double>::quiet_NaN()), 0u);
  EXPECT_EQ(khz_to_hz(1e30), std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace veltrona
