// A control's value into the frame that sets it, and out of the radio's report of it.
#include "veltrona/comm/radio_controls.hpp"

namespace veltrona::comm {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The bytes between the first `offset` bytes and the closing FD.
Bytes field_from(Bytes frame, std::size_t offset) {
  return frame.subspan(offset, frame.size() - 1 - offset);
}

bool reports(const RadioControl& row, Bytes frame) {
  const std::size_t length = frame.size();
  if (frame[4] != row.command) return false;
  switch (row.form) {
    case WireForm::LevelAfterSub:
      return length >= 8 && frame[5] == row.sub;
    case WireForm::MenuLevel:
      return length >= 11 && frame[5] == 0x05 && frame[6] == 0x00 && frame[7] == row.sub;
    case WireForm::ByteAfterSub:
      return length >= 7 && frame[5] == row.sub;
    case WireForm::BcdAfterSub:
      return length == 8 && frame[5] == row.sub;
    case WireForm::ByteAsSub:
      return length >= 7;
  }
  return false;
}

// Nothing when the value lies outside what the radio takes for the row.
std::optional<std::uint8_t> reported_value(const RadioControl& row, Bytes frame) {
  std::optional<std::uint8_t> value;
  switch (row.form) {
    case WireForm::LevelAfterSub:
      value = read_level(field_from(frame, 6));
      break;
    case WireForm::MenuLevel:
      value = read_level(field_from(frame, 8));
      break;
    case WireForm::ByteAfterSub:
      // In a 7-byte frame this is the closing FD, which no row takes.
      if (row.kind == ValueKind::Switch) return frame[6] == 0x01 ? 1 : 0;
      value = frame[6];
      break;
    case WireForm::BcdAfterSub:
      value = read_level(field_from(frame, 6));
      break;
    case WireForm::ByteAsSub:
      return frame[5] == row.on_byte ? 1 : 0;
  }
  if (!value || !control_range(row).holds(*value)) return std::nullopt;
  return value;
}

}  // namespace

ControlFrame control_set_frame(const RadioControl& row, std::uint8_t value) {
  ControlFrame frame = control_poll_frame(row);
  frame.length -= 1;  // the value goes before the closing FD
  auto put = [&frame](std::uint8_t byte) { frame.bytes[frame.length++] = byte; };
  const bool on = value != 0;
  switch (row.form) {
    case WireForm::LevelAfterSub:
    case WireForm::MenuLevel:
      for (std::uint8_t byte : encode_level(value))
        put(byte);
      break;
    case WireForm::ByteAfterSub:
      put(row.kind == ValueKind::Switch ? (on ? 0x01 : 0x00) : value);
      break;
    case WireForm::BcdAfterSub:
      put(static_cast<std::uint8_t>((value / 10 % 10) << 4 | value % 10));
      break;
    case WireForm::ByteAsSub:
      put(on ? row.on_byte : 0x00);
      break;
  }
  put(END_OF_MESSAGE);
  return frame;
}

std::optional<ControlReading> read_control_report(std::span<const std::uint8_t> frame) {
  if (frame.size() < MIN_FRAME_LENGTH) return std::nullopt;
  for (const RadioControl& row : RADIO_CONTROLS) {
    if (!reports(row, frame)) continue;
    const auto value = reported_value(row, frame);
    if (!value) return std::nullopt;
    return ControlReading{&row, *value};
  }
  return std::nullopt;
}

}  // namespace veltrona::comm
