// The radio's levels and switches, one row each: how the value travels on CI-V, the settings
// key and record field it lives in, its default and the label the interface shows. The worker's
// encoder, the decoder, the connection burst, the settings and the windows all read this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/radio_ranges.hpp"

namespace veltrona::comm {

// The lowest and highest frequency the radio tunes; what it reports outside is not believed.
inline constexpr std::uint64_t LOWEST_FREQUENCY = kFrequencyRange.lowest;
inline constexpr std::uint64_t HIGHEST_FREQUENCY = kFrequencyRange.highest;

// One per row of the table below, in the same order.
enum class ControlId : std::uint8_t {
  Split,
  AfGain,
  RfGain,
  Squelch,
  MicGain,
  RfPower,
  CompLevel,
  MonitorLevel,
  Preamp,
  Attenuator,
  Agc,
  Tuner,
  NoiseBlanker,
  NoiseReduction,
  NoiseBlankerLevel,
  NoiseReductionLevel,
  UsbRxLevel,
  UsbTxLevel,
  // The passband: twin PBT, the selected filter's width, the notches.
  PbtInner,
  PbtOuter,
  FilterWidth,
  ManualNotch,
  NotchPosition,
  AutoNotch,
  // The CW keyer.
  KeyerSpeed,
  CwPitch,
  BreakIn,
};

// The program's copy of every control's value. Each field bears its settings key's name; the
// defaults are the table's, given by the settings reader.
struct RadioControls {
  bool split_active = false;
  std::uint8_t af_gain = 0, rf_gain = 0, squelch = 0, mic_gain = 0, rf_power = 0, comp_level = 0,
               monitor_level = 0;
  std::uint8_t preamp = 0;  // 0 = off, 1 = AMP1, 2 = AMP2
  bool attenuator = false;
  std::uint8_t agc = 0;  // 1 = FAST, 2 = MID, 3 = SLOW
  bool tuner = false, noise_blanker = false, noise_reduction = false;
  std::uint8_t noise_blanker_level = 0, noise_reduction_level = 0;
  std::uint8_t usb_rx_level = 0, usb_tx_level = 0;
  std::uint8_t pbt_inner = 0, pbt_outer = 0;  // 128: the centre, no shift
  std::uint8_t filter_width = 0;              // the 1A 03 number, read per mode (filter_width.hpp)
  bool manual_notch = false;
  std::uint8_t notch_position = 0;
  bool auto_notch = false;
  std::uint8_t keyer_speed = 0, cw_pitch = 0;  // levels: see cw_scales.hpp
  std::uint8_t break_in = 0;                   // 0 = off, 1 = semi, 2 = full
};

enum class ValueKind : std::uint8_t {
  Level,   // 0..255 on the radio's scale
  Choice,  // a small number: one of the radio's settings
  Switch,  // on or off
};

// Where the value sits in the frame (FE FE address address command ... FD).
enum class WireForm : std::uint8_t {
  LevelAfterSub,  // command sub-command, then the level as two BCD bytes
  MenuLevel,      // 1A 05 00 menu-number, then the level as two BCD bytes
  ByteAfterSub,   // command sub-command, then one byte (a switch: 01 on, 00 off)
  ByteAsSub,      // command, then one byte in the sub-command's place (`on_byte` or 00)
  BcdAfterSub,    // command sub-command, then the value as one BCD byte (0..99)
};

struct RadioControl {
  ControlId id;
  std::string_view key;  // settings key, and the name of the record's field
  ValueKind kind;
  std::uint8_t lowest, highest;  // the values the radio takes
  std::uint8_t default_value;
  WireForm form;
  std::uint8_t command;
  std::uint8_t sub;               // sub-command; the menu number of a MenuLevel
  std::uint8_t on_byte;           // a ByteAsSub switch's "on" byte
  std::size_t settings_position;  // the key's place among the stored settings, from 1; 0: not
                                  // stored (the radio keeps it, per mode and filter)
  std::string_view label;         // where the interface shows the control by name
  std::uint8_t RadioControls::*number;
  bool RadioControls::*flag;
};

namespace control_rows {
using enum ControlId;
using enum ValueKind;
using enum WireForm;
using V = RadioControls;

constexpr RadioControl level(ControlId id, std::string_view key, std::uint8_t default_value,
                             std::uint8_t sub, std::size_t position, std::string_view label,
                             std::uint8_t V::*field) {
  return {id,   key, Level, 0,        255,   default_value, LevelAfterSub,
          0x14, sub, 0,     position, label, field,         nullptr};
}
constexpr RadioControl menu_level(ControlId id, std::string_view key, std::uint8_t default_value,
                                  std::uint8_t menu, std::size_t position, std::string_view label,
                                  std::uint8_t V::*field) {
  return {id,   key,  Level, 0,        255,   default_value, MenuLevel,
          0x1A, menu, 0,     position, label, field,         nullptr};
}
constexpr RadioControl choice(ControlId id, std::string_view key, std::uint8_t lowest,
                              std::uint8_t highest, std::uint8_t default_value, std::uint8_t sub,
                              std::size_t position, std::uint8_t V::*field,
                              std::string_view label = {}) {
  return {id,   key, Choice, lowest,   highest, default_value, ByteAfterSub,
          0x16, sub, 0,      position, label,   field,         nullptr};
}
constexpr RadioControl function_switch(ControlId id, std::string_view key, std::uint8_t command,
                                       std::uint8_t sub, std::size_t position, bool V::*field) {
  return {id, key, Switch, 0, 1, 0, ByteAfterSub, command, sub, 0x01, position, {}, nullptr, field};
}
constexpr RadioControl labelled_switch(ControlId id, std::string_view key, std::uint8_t command,
                                       std::uint8_t sub, std::size_t position,
                                       std::string_view label, bool V::*field) {
  return {id,      key, Switch, 0,        1,     0,       ByteAfterSub,
          command, sub, 0x01,   position, label, nullptr, field};
}
constexpr RadioControl bcd_choice(ControlId id, std::string_view key, std::uint8_t highest,
                                  std::uint8_t default_value, std::uint8_t command,
                                  std::uint8_t sub, std::size_t position, std::string_view label,
                                  std::uint8_t V::*field) {
  return {id,      key, Choice, 0,        highest, default_value, BcdAfterSub,
          command, sub, 0,      position, label,   field,         nullptr};
}
constexpr RadioControl sub_switch(ControlId id, std::string_view key, std::uint8_t command,
                                  std::uint8_t on_byte, std::size_t position, bool V::*field) {
  return {id, key, Switch, 0, 1, 0, ByteAsSub, command, 0, on_byte, position, {}, nullptr, field};
}

// In the order of the commands' message numbers. Columns: level(id, key, default, 14 sub-command,
// settings place, label, field); menu_level(id, key, default, 1A 05 00 menu number, ...);
// choice(id, key, lowest, highest, default, 16 sub-command, settings place, field);
// function_switch(id, key, command, sub-command, settings place, field), 01 on / 00 off;
// sub_switch(id, key, command, "on" byte, settings place, field), the byte or 00 after the command.
inline constexpr std::array RADIO_CONTROLS{
    sub_switch(Split, "split_active", 0x0F, 0x01, 35, &V::split_active),
    level(AfGain, "af_gain", 60, 0x01, 8, "Volume / AF Gain", &V::af_gain),
    level(RfGain, "rf_gain", 255, 0x02, 9, "Gain Réception RF", &V::rf_gain),
    level(Squelch, "squelch", 0, 0x03, 10, "Squelch", &V::squelch),
    level(MicGain, "mic_gain", 128, 0x0B, 11, "Gain Microphone", &V::mic_gain),
    level(RfPower, "rf_power", 255, 0x0A, 12, "Puissance Émission RF", &V::rf_power),
    level(CompLevel, "comp_level", 128, 0x0E, 13, "Niveau Compresseur", &V::comp_level),
    level(MonitorLevel, "monitor_level", 128, 0x15, 14, "Niveau Moniteur", &V::monitor_level),
    choice(Preamp, "preamp", 0, 2, 0, 0x02, 15, &V::preamp),
    sub_switch(Attenuator, "attenuator", 0x11, 0x20, 16, &V::attenuator),
    choice(Agc, "agc", 1, 3, 2, 0x12, 17, &V::agc),
    function_switch(Tuner, "tuner", 0x1C, 0x01, 18, &V::tuner),
    function_switch(NoiseBlanker, "noise_blanker", 0x16, 0x22, 19, &V::noise_blanker),
    function_switch(NoiseReduction, "noise_reduction", 0x16, 0x40, 20, &V::noise_reduction),
    level(NoiseBlankerLevel, "noise_blanker_level", 128, 0x12, 21, "Niveau Noise Blanker (NB)",
          &V::noise_blanker_level),
    level(NoiseReductionLevel, "noise_reduction_level", 128, 0x06, 22,
          "Niveau Noise Reduction (NR)", &V::noise_reduction_level),
    menu_level(UsbRxLevel, "usb_rx_level", 128, 0x60, 32, "Volume Carte Son USB (RX)",
               &V::usb_rx_level),
    menu_level(UsbTxLevel, "usb_tx_level", 128, 0x65, 33, "Modulation Carte Son USB (TX)",
               &V::usb_tx_level),
    // The passband. The width's number means 50 Hz..3.6 kHz in SSB, CW and RTTY (00..40) and
    // 200 Hz..10 kHz in AM (00..49); FM's filters are fixed and the radio refuses it there. It
    // belongs to the radio's filter and mode, so it is read, never stored.
    level(PbtInner, "pbt_inner", 128, 0x07, 48, "PBT intérieur", &V::pbt_inner),
    level(PbtOuter, "pbt_outer", 128, 0x08, 49, "PBT extérieur", &V::pbt_outer),
    bcd_choice(FilterWidth, "filter_width", 49, 0, 0x1A, 0x03, 0, "largeur du filtre",
               &V::filter_width),
    labelled_switch(ManualNotch, "manual_notch", 0x16, 0x48, 50, "NOTCH", &V::manual_notch),
    level(NotchPosition, "notch_position", 128, 0x0D, 51, "Position du notch", &V::notch_position),
    labelled_switch(AutoNotch, "auto_notch", 0x16, 0x41, 52, "AUTO NOTCH", &V::auto_notch),
    // The radio's own defaults: 20 WPM, a 600 Hz pitch; break-in off, so that no message keys
    // the transmitter before the operator chose it.
    level(KeyerSpeed, "keyer_speed", 85, 0x0C, 53, "Vitesse manipulateur", &V::keyer_speed),
    level(CwPitch, "cw_pitch", 128, 0x09, 54, "Tonalité CW (pitch)", &V::cw_pitch),
    choice(BreakIn, "break_in", 0, 2, 0, 0x47, 55, &V::break_in, "Break-in"),
};
}  // namespace control_rows

using control_rows::RADIO_CONTROLS;

constexpr bool rows_follow_their_ids() {
  for (std::size_t i = 0; i < RADIO_CONTROLS.size(); ++i) {
    if (static_cast<std::size_t>(RADIO_CONTROLS[i].id) != i) return false;
  }
  return true;
}
static_assert(rows_follow_their_ids(), "one row per ControlId, in the enumeration's order");

constexpr const RadioControl& control(ControlId id) {
  return RADIO_CONTROLS[static_cast<std::size_t>(id)];
}

// The row whose settings key (field name) is `key`.
constexpr const RadioControl* find_control(std::string_view key) {
  for (const RadioControl& row : RADIO_CONTROLS) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

// Whether the value is kept in the settings (and pushed at connection when the operator asks).
constexpr bool is_stored(const RadioControl& row) {
  return row.settings_position != 0;
}
constexpr std::size_t stored_control_count() {
  std::size_t count = 0;
  for (const RadioControl& row : RADIO_CONTROLS)
    count += is_stored(row) ? 1 : 0;
  return count;
}

// The values the radio takes for `row` (a switch: 0 and 1).
constexpr ValueRange control_range(const RadioControl& row) {
  return {row.lowest, row.highest};
}

// A switch reads as 0 or 1.
constexpr std::uint8_t control_value(const RadioControls& values, const RadioControl& row) {
  if (row.flag) return values.*row.flag ? 1 : 0;
  return values.*row.number;
}
// A switch is on for any value but 0.
constexpr void set_control_value(RadioControls& values, const RadioControl& row,
                                 std::uint8_t value) {
  if (row.flag) {
    values.*row.flag = value != 0;
  } else {
    values.*row.number = value;
  }
}

// Every field at its row's default.
constexpr RadioControls default_controls() {
  RadioControls values;
  for (const RadioControl& row : RADIO_CONTROLS)
    set_control_value(values, row, row.default_value);
  return values;
}

// The payload a command or report of this control carries.
template <ControlId Id>
using ControlValue = std::conditional_t<control(Id).kind == ValueKind::Switch, bool, std::uint8_t>;

// One frame to the radio, FE FE 94 E0 ... FD, at most 11 bytes.
struct ControlFrame {
  std::array<std::uint8_t, 11> bytes{};
  std::size_t length = 0;
  std::span<const std::uint8_t> view() const { return {bytes.data(), length}; }
};

// The frame that asks the radio for `row`'s value: the frame that sets it, without the value.
constexpr ControlFrame control_poll_frame(const RadioControl& row) {
  ControlFrame frame;
  auto put = [&frame](std::uint8_t byte) { frame.bytes[frame.length++] = byte; };
  for (std::uint8_t byte : {PREAMBLE, PREAMBLE, TRANSCEIVER_ADDRESS, CONTROLLER_ADDRESS})
    put(byte);
  put(row.command);
  if (row.form == WireForm::MenuLevel) {
    for (std::uint8_t byte : {std::uint8_t{0x05}, std::uint8_t{0x00}})
      put(byte);
  }
  if (row.form != WireForm::ByteAsSub) put(row.sub);
  put(END_OF_MESSAGE);
  return frame;
}

// The frame that sets `row` to `value` (a switch is on for any value but 0).
ControlFrame control_set_frame(const RadioControl& row, std::uint8_t value);
// The row and value a frame from the radio reports, if it reports one of the controls; a frame
// too short for its row's form, or a value outside the row's range, reports nothing.
struct ControlReading {
  const RadioControl* row;
  std::uint8_t value;
};
std::optional<ControlReading> read_control_report(std::span<const std::uint8_t> frame);

}  // namespace veltrona::comm
