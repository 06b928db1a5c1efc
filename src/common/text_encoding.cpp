// UTF-8 validation and Windows-1252 decoding.
#include "veltrona/text_encoding.hpp"

#include <cstdint>

namespace veltrona {

// Walks one sequence at a time: an ASCII byte advances by one, and a lead byte sets the length and
// the first payload bits.
bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms, and 0xF5
    // and above because they go past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07u;
    } else {
      return false;
    }
    // A sequence cut off at the end of the text is invalid.
    if (i + length > n) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      // Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

namespace {
// Windows-1252 bytes 0x80..0x9F; zero marks the five undefined positions.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, which is enough because every code passed in is below 0x10000:
// either a byte or a table entry.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}
}  // namespace

std::string windows1252_to_utf8(std::string_view bytes) {
  std::string out;
  // The reserve is only a starting size; the string grows as needed.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto c = static_cast<std::uint8_t>(ch);
    std::uint32_t code = c;
    // Bytes 0x00..0x7F and 0xA0..0xFF keep their value as the code point, so 0xE9 becomes C3 A9;
    // the five undefined positions stay as C1 controls.
    if (c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] != 0) code = kHighControls[c - 0x80];
    append_utf8(out, code);
  }
  return out;
}

std::string decode_external_text(std::string_view bytes) {
  // A text that is valid UTF-8, plain ASCII included, is kept as it is; otherwise every byte is
  // read as Windows-1252, even the parts that were UTF-8.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return windows1252_to_utf8(bytes);
}

}  // namespace veltrona
