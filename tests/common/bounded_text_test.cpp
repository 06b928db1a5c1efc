// Outside texts cut to their bound on a character boundary.
#include "veltrona/bounded_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "veltrona/text_encoding.hpp"

namespace veltrona {
namespace {

TEST(BoundedText, KeepsShortTextsAndCutsLongOnesOnACharacterBoundary) {
  const struct {
    std::string text;
    std::size_t bound;
    std::string expected;
  } cases[] = {
      {"COM3", 10, "COM3"},
      {"", 10, ""},
      {"0123456789", 10, "0123456789"},
      {"0123456789A", 10, "0123456…"},
      // "é" is two bytes: a cut through it backs up to before it.
      {"abcdeé12345", 9, "abcde…"},
      {"abcdeé12345", 10, "abcdeé…"},
      // "📻" is four bytes.
      {"ab📻cdefgh", 8, "ab…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string out = bounded_text(c.text, c.bound);
    EXPECT_EQ(out, c.expected);
    EXPECT_LE(out.size(), c.bound);
    EXPECT_TRUE(is_valid_utf8(out));
  }
}

TEST(BoundedText, TenMegabyteTextKeepsOnlyTheBound) {
  const std::string huge(10'000'000, 'x');
  const std::string out = bounded_text(huge);
  EXPECT_LE(out.size(), kMaxOutsideText);
  EXPECT_TRUE(out.ends_with("…"));
}

}  // namespace
}  // namespace veltrona
