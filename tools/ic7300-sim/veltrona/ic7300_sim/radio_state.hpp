// What the simulated IC-7300 remembers: both VFOs, the selected VFO, split, the eleven levels,
// the switches, RIT and delta TX, the CW messages sent, transmit, power and the scope output. Plain
// values, CI-V codes as they travel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace veltrona::sim {

struct VfoState {
  std::uint64_t frequency_hz = 14'074'000;
  std::uint8_t mode_code = 0x01;  // CI-V operating-mode code: 00 LSB, 01 USB, 02 AM, 03 CW, ...
  std::uint8_t filter = 1;        // 1..3
  bool data_mode = false;
  // Passband width of the selected filter as 1A 03 numbers it (SSB/CW/RTTY: 0..9 are 50..500 Hz
  // in 50 Hz steps, 10..40 are 600..3600 Hz in 100 Hz steps; AM: 0..49 are 200..10 000 Hz in
  // 200 Hz steps); absent: the filter's own width for the mode.
  std::optional<std::uint8_t> width_index;

  bool operator==(const VfoState&) const = default;
};

struct RadioState {
  std::array<VfoState, 2> vfo{};
  std::uint8_t active_vfo = 0;  // 0 = A, 1 = B
  bool split = false;

  std::uint8_t af_gain = 128;
  std::uint8_t rf_gain = 255;
  std::uint8_t squelch = 0;
  std::uint8_t rf_power = 128;
  std::uint8_t mic_gain = 128;
  std::uint8_t comp_level = 0;
  std::uint8_t monitor_level = 0;
  std::uint8_t noise_blanker_level = 128;
  std::uint8_t noise_reduction_level = 128;
  std::uint8_t usb_rx_level = 128;
  std::uint8_t usb_tx_level = 128;
  std::uint8_t keyer_speed = 85;  // 14 0C: 0 = 6 WPM .. 255 = 48 WPM; 85 is 20 WPM
  std::uint8_t cw_pitch = 128;    // 14 09: 0 = 300 Hz .. 255 = 900 Hz; 128 is 600 Hz

  std::uint8_t preamp = 0;  // 0 off, 1 AMP1, 2 AMP2
  std::uint8_t agc = 2;     // 1 FAST, 2 MID, 3 SLOW
  bool attenuator = false;
  bool tuner = false;
  bool tuning = false;  // a tuner start (1C 01 02) is in progress
  bool noise_blanker = false;
  bool noise_reduction = false;
  bool compressor = false;    // 16 44: speech compressor
  std::uint8_t break_in = 1;  // 16 47: 00 off, 01 semi, 02 full

  // The passband: twin PBT (14 07 inner, 14 08 outer; 128 is the centre), the manual notch
  // (16 48) and its position (14 0D), the automatic notch (16 41).
  std::uint8_t pbt_inner = 128;
  std::uint8_t pbt_outer = 128;
  bool manual_notch = false;
  std::uint8_t notch_position = 128;
  bool auto_notch = false;

  int rit_offset_hz = 0;  // 21 00: the one offset of RIT and delta TX, -9999..9999 Hz
  bool rit = false;       // 21 01
  bool delta_tx = false;  // 21 02
  std::string cw_sent;    // 17: every CW message the keyer took, one after the other

  bool transmitting = false;
  bool powered_on = true;
  bool scope_on = false;                      // 27 10
  bool scope_output = false;                  // 27 11: waveform data sent over CI-V
  bool scope_fixed = false;                   // 27 14: centre mode (00) or fixed mode (01)
  std::uint32_t scope_half_span_hz = 25'000;  // 27 15: the centre mode's span, ± this
  // The fixed mode's edges.
  std::uint64_t scope_fixed_lower_hz = 14'000'000, scope_fixed_upper_hz = 14'100'000;

  bool operator==(const RadioState&) const = default;

  VfoState& active() { return vfo[active_vfo & 1]; }
  const VfoState& active() const { return vfo[active_vfo & 1]; }
};

}  // namespace veltrona::sim
