// UTF-8 validation and the Windows-1252 reading of everything else.
#include "veltrona/text_encoding.hpp"

#include <gtest/gtest.h>

namespace veltrona {
namespace {

TEST(Utf8, ValidAndInvalidSequences) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"Rádio Clube do Pará", true},
      {"✈️ 📻", true},
      {"R\xE1"
       "dio",
       false},                      // Latin-1 á
      {"\xC0\xAF", false},          // overlong '/'
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE2\x82", false},          // cut short
      {"\x80", false},              // a lone continuation byte
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Windows1252, AccentsAndTheHighControlsBecomeTheirCharacters) {
  EXPECT_EQ(windows1252_to_utf8("R\xE1"
                                "dio Clube do Par\xE1"),
            "Rádio Clube do Pará");
  EXPECT_EQ(windows1252_to_utf8("\x80 \x92 \x9C"), "€ ’ œ");
  EXPECT_EQ(windows1252_to_utf8("\x81"), "\xC2\x81");  // undefined: the C1 control
  EXPECT_EQ(decode_external_text("déjà"), "déjà");
  EXPECT_EQ(decode_external_text("d\xE9j\xE0"), "déjà");
}

}  // namespace
}  // namespace veltrona
