// Operating modes: one byte whose values are the radio's own CI-V mode codes (no 0x04).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltrona {

enum class Mode : std::uint8_t { Lsb = 0x00, Usb = 0x01, Am = 0x02, Cw = 0x03, Fm = 0x05 };

// "LSB", "USB", "AM", "CW", "FM": the form stored in the settings and the memory table.
constexpr std::string_view mode_text(Mode mode) {
  switch (mode) {
    case Mode::Lsb:
      return "LSB";
    case Mode::Usb:
      return "USB";
    case Mode::Am:
      return "AM";
    case Mode::Cw:
      return "CW";
    case Mode::Fm:
      return "FM";
  }
  return "USB";
}

// Exact, case-sensitive reading of one of the five texts; callers choose their own fallback.
constexpr std::optional<Mode> mode_from_text(std::string_view text) {
  if (text == "LSB") return Mode::Lsb;
  if (text == "USB") return Mode::Usb;
  if (text == "AM") return Mode::Am;
  if (text == "CW") return Mode::Cw;
  if (text == "FM") return Mode::Fm;
  return std::nullopt;
}

// The mode for a CI-V mode code, if it is one of the five the program handles.
constexpr std::optional<Mode> mode_from_code(std::uint8_t code) {
  switch (code) {
    case 0x00:
      return Mode::Lsb;
    case 0x01:
      return Mode::Usb;
    case 0x02:
      return Mode::Am;
    case 0x03:
      return Mode::Cw;
    case 0x05:
      return Mode::Fm;
    default:
      return std::nullopt;
  }
}

}  // namespace veltrona
