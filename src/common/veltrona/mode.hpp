// Operating modes: one byte whose values are the radio's own CI-V mode codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltrona {

enum class Mode : std::uint8_t {
  Lsb = 0x00,
  Usb = 0x01,
  Am = 0x02,
  Cw = 0x03,
  Rtty = 0x04,
  Fm = 0x05,
  CwR = 0x07,
  RttyR = 0x08,
};

// "LSB", "USB", "AM", "CW", "RTTY", "FM", "CW-R", "RTTY-R": the form shown, and stored in the
// settings and the memory table.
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
    case Mode::Rtty:
      return "RTTY";
    case Mode::Fm:
      return "FM";
    case Mode::CwR:
      return "CW-R";
    case Mode::RttyR:
      return "RTTY-R";
  }
  return "USB";
}

// Exact, case-sensitive reading of one of the texts; callers choose their own fallback.
constexpr std::optional<Mode> mode_from_text(std::string_view text) {
  if (text == "LSB") return Mode::Lsb;
  if (text == "USB") return Mode::Usb;
  if (text == "AM") return Mode::Am;
  if (text == "CW") return Mode::Cw;
  if (text == "FM") return Mode::Fm;
  if (text == "RTTY") return Mode::Rtty;
  if (text == "CW-R") return Mode::CwR;
  if (text == "RTTY-R") return Mode::RttyR;
  return std::nullopt;
}

// The mode for a CI-V mode code, if it is one the IC-7300 has.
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
    case 0x04:
      return Mode::Rtty;
    case 0x05:
      return Mode::Fm;
    case 0x07:
      return Mode::CwR;
    case 0x08:
      return Mode::RttyR;
    default:
      return std::nullopt;
  }
}

// The radio's data mode (USB audio in place of the microphone) exists in SSB, AM and FM only;
// it refuses it in CW and RTTY.
constexpr bool takes_data_mode(Mode mode) {
  return mode == Mode::Lsb || mode == Mode::Usb || mode == Mode::Am || mode == Mode::Fm;
}

}  // namespace veltrona
