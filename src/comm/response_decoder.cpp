// The decoder of the radio's replies and reports: a straight chain of tests on the command
// byte and the frame length, first match wins, plus the scope division reassembly.
#include "veltrona/comm/response_decoder.hpp"

#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/mode.hpp"

namespace veltrona::comm {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The bytes between the first `offset` bytes and the closing FD.
Bytes field_from(Bytes frame, std::size_t offset) {
  return frame.subspan(offset, frame.size() - 1 - offset);
}

std::optional<LinkEvent> decode_frequency_report(Bytes field, VfoSlot vfo) {
  const std::uint64_t hz = decode_frequency(field.first<5>());
  if (!kFrequencyRange.holds(hz)) return std::nullopt;
  return event::Frequency{hz, vfo};
}

// 04 / 01: mode filter. The data flag is not in these frames.
std::optional<LinkEvent> decode_mode_report(Bytes frame) {
  const auto mode = mode_from_code(frame[5]);
  if (!mode) return std::nullopt;
  const std::uint8_t filter = frame[6];
  if (!kFilterRange.holds(filter)) return std::nullopt;
  return event::Mode{*mode, filter, std::nullopt};
}

std::optional<VfoSlot> vfo_slot(std::uint8_t byte) {
  if (byte == 0x00) return VfoSlot::Selected;
  if (byte == 0x01) return VfoSlot::Unselected;
  return std::nullopt;
}

// 26 slot mode data filter: either VFO's mode with its data flag.
std::optional<LinkEvent> decode_vfo_mode_report(Bytes frame) {
  const auto vfo = vfo_slot(frame[5]);
  const auto mode = mode_from_code(frame[6]);
  if (!vfo || !mode || frame[7] > 0x01 || !kFilterRange.holds(frame[8])) return std::nullopt;
  return event::Mode{*mode, frame[8], frame[7] == 0x01, *vfo};
}

std::optional<LinkEvent> decode_transmit_report(Bytes frame, bool& worker_transmitting) {
  const bool on = frame[6] == 0x01;
  worker_transmitting = on;
  return event::Transmitting{on};
}

// The division after `division` in the radio's BCD count: 09 is followed by 10.
std::uint8_t division_after(std::uint8_t division) {
  return (division & 0x0F) == 0x09 ? static_cast<std::uint8_t>(division + 0x07)
                                   : static_cast<std::uint8_t>(division + 1);
}

// Division 01: FE FE E0 94 27 00 00 01 11, the scope mode (00 centre, 01 fixed, 02 scroll in
// centre, 03 scroll in fixed), two frequencies (centre and ± span, or lower and upper edge),
// the out-of-range flag, FD.
std::optional<event::ScopeGeometry> read_geometry(Bytes frame) {
  if (frame.size() != 22 || frame[9] > 0x03) return std::nullopt;
  const std::uint64_t first = decode_frequency(frame.subspan<10, 5>());
  const std::uint64_t second = decode_frequency(frame.subspan<15, 5>());
  event::ScopeGeometry geometry;
  geometry.out_of_range = frame[20] == 0x01;
  geometry.fixed = frame[9] == 0x01 || frame[9] == 0x03;
  if (geometry.fixed) {
    if (first >= second) return std::nullopt;
    geometry.lowest_hz = first;
    geometry.highest_hz = second;
    return geometry;
  }
  if (second == 0 || second > first || second > 0xFFFF'FFFFu) return std::nullopt;
  geometry.half_span_hz = static_cast<std::uint32_t>(second);
  geometry.lowest_hz = first - second;
  geometry.highest_hz = first + second;
  return geometry;
}

// A sweep is divisions 01 to 11 in order; one that misses a division (a frame lost on the
// line) would join two sweeps' points into a picture of another width, so it is dropped and
// the next division 01 starts afresh.
std::optional<LinkEvent> gather_scope_division(Bytes frame, DecoderState& state) {
  if (frame[5] != 0x00) return std::nullopt;
  std::vector<std::uint8_t>& sweep = state.sweep_buffer;
  const std::uint8_t division = frame[7];
  if (division == 0x01) {
    sweep.clear();
    state.next_division = 0x02;
    state.geometry = read_geometry(frame);
    return std::nullopt;
  }
  if (division < 0x02 || division > 0x11) return std::nullopt;
  if (division != state.next_division) {
    sweep.clear();
    state.next_division = 0;
    return std::nullopt;
  }
  if (frame.size() > 9) {
    const Bytes payload = field_from(frame, 9);
    if (sweep.size() + payload.size() > MAX_SWEEP_BUFFER) {
      sweep.clear();
      state.next_division = 0;
      return std::nullopt;
    }
    sweep.insert(sweep.end(), payload.begin(), payload.end());
  }
  state.next_division = division_after(division);
  if (division != 0x11) return std::nullopt;
  state.next_division = 0;
  if (sweep.empty()) return std::nullopt;
  return event::Scope{sweep, state.geometry};
}

}  // namespace

std::optional<LinkEvent> decode_frame(std::span<const std::uint8_t> frame, DecoderState& state) {
  const std::size_t length = frame.size();
  if (length < MIN_FRAME_LENGTH) return std::nullopt;
  const std::uint8_t command = frame[4];

  if (length >= 9 && command == 0x27) return gather_scope_division(frame, state);
  if (command == 0x03) {
    if (length >= 11) return decode_frequency_report(frame.subspan(5), VfoSlot::Selected);
    return std::nullopt;
  }
  if (length >= 11 && command == 0x00)
    return decode_frequency_report(frame.subspan(5), VfoSlot::Selected);
  if (command == 0x04) {
    if (length >= 8) return decode_mode_report(frame);
    return std::nullopt;
  }
  if (length >= 8 && command == 0x01) return decode_mode_report(frame);
  if (length == 12 && command == 0x25) {
    const auto vfo = vfo_slot(frame[5]);
    if (!vfo) return std::nullopt;
    return decode_frequency_report(frame.subspan(6), *vfo);
  }
  if (length == 10 && command == 0x26) return decode_vfo_mode_report(frame);
  if (length >= 7 && command == 0x07) {
    if (frame[5] == 0x00) return event::ActiveVfo{0};
    if (frame[5] == 0x01) return event::ActiveVfo{1};
    return std::nullopt;
  }
  if (length >= 8 && command == 0x15) {
    const auto reading = read_level(field_from(frame, 6));
    if (!reading) return std::nullopt;
    return event::Meter{frame[5], *reading};
  }
  if (length >= 7 && command == 0x1C && frame[5] == 0x00)
    return decode_transmit_report(frame, state.worker_transmitting);
  // The levels and switches: split, attenuator, 14 levels, 16 functions, the USB levels, tuner.
  if (const auto reading = read_control_report(frame))
    return control_report(reading->row->id, reading->value);
  return std::nullopt;
}

}  // namespace veltrona::comm
