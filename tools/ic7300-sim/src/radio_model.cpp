// Command by command, what the IC-7300 does with a frame addressed to it: polls are answered
// with the value, settings are carried out and acknowledged with FB, and anything it does not
// understand (or a value out of range) gets FA.
#include "radio_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace veltrona::sim {

namespace {

// The one-byte answers ok() and ng() send after the addresses: FB when a command is carried out or
// accepted, FA when it is refused.
constexpr std::uint8_t OK = 0xFB;
constexpr std::uint8_t NG = 0xFA;
// Commands 05 and 25 refuse any frequency outside 30 kHz..74.8 MHz with FA, and the VFO keeps its
// old value.
constexpr std::uint64_t LOWEST_HZ = 30'000;
constexpr std::uint64_t HIGHEST_HZ = 74'800'000;

// True only when both nibbles are 0..9, so 0x45 passes and 0x4A fails. Callers check this before
// from_bcd_byte, which would otherwise read a malformed byte as 0.
bool is_bcd(std::uint8_t byte) {
  return (byte >> 4) <= 9 && (byte & 0x0F) <= 9;
}

// Two BCD bytes 0000..0255; anything else is refused.
std::optional<std::uint8_t> strict_level(std::span<const std::uint8_t> bytes) {
  return level_from_digits(bytes);
}

// How the IC-7300 reports its meters: the reading for a physical value, on straight lines
// between the radio's calibration points.
struct MeterPoint {
  // In the unit of the table that holds the point; raw is the 0..255 reading the radio reports for
  // it.
  double value;  // watts, SWR, volts, amperes, dB
  int raw;
};
// Each table must rise in value, because raw_for takes the first point that is not below the value
// as the segment's upper end.
constexpr MeterPoint POWER_POINTS[] = {{0, 0},    {5, 21},    {10, 43},  {15, 65},  {20, 83},
                                       {25, 95},  {30, 105},  {35, 114}, {40, 124}, {50, 143},
                                       {75, 183}, {100, 213}, {120, 255}};
constexpr MeterPoint SWR_POINTS[] = {{1.0, 0}, {1.5, 48}, {2.0, 80}, {3.0, 120}, {6.0, 240}};
constexpr MeterPoint COMP_POINTS[] = {{0, 0}, {15, 130}, {30, 241}};
constexpr MeterPoint VD_POINTS[] = {{0, 0}, {10, 13}, {16, 241}};
constexpr MeterPoint ID_POINTS[] = {{0, 0}, {10, 97}, {15, 146}, {25, 241}};

template <std::size_t N>
int raw_for(const MeterPoint (&points)[N], double value) {
  // Readings are clamped to the table's ends: below the first point gives its raw, above the last
  // gives the last raw. Example: POWER_POINTS at 12.5 W falls between {10, 43} and {15, 65}, so 43
  // + 2.5 / 5 * 22 = 54.
  if (value <= points[0].value) return points[0].raw;
  for (std::size_t i = 1; i < N; ++i) {
    if (value <= points[i].value) {
      const auto& a = points[i - 1];
      const auto& b = points[i];
      return static_cast<int>(
          std::lround(a.raw + (value - a.value) / (b.value - a.value) * (b.raw - a.raw)));
    }
  }
  // Reached only when the value lies above every point.
  return points[N - 1].raw;
}

// The half spans the radio's centre mode offers (27 15).
constexpr std::uint32_t OFFERED_HALF_SPANS[] = {2'500,  5'000,   10'000,  25'000,
                                                50'000, 100'000, 250'000, 500'000};

// Accepts codes 00..05, 07 and 08; 06 and anything above 08 are refused by 06 and 26.
bool is_known_mode(std::uint8_t code) {
  return code <= 0x05 || code == 0x07 || code == 0x08;
}

std::uint8_t to_bcd_byte(unsigned value) {
  return two_digits(value);
}

// value_or(0) turns a byte that is not BCD into 0, so callers check is_bcd first where that
// matters.
unsigned from_bcd_byte(std::uint8_t byte) {
  return from_two_digits(byte).value_or(0);
}

// The passband numbers of 1A 03: how far they go in a mode (FM has fixed filters: none), and
// each filter's own width in it.
std::optional<std::uint8_t> highest_width_index(std::uint8_t mode_code) {
  // A nullopt makes handle refuse 1A 03 in that mode altogether, whether it is a read or a write.
  switch (mode_code) {
    case 0x02:
      return 49;  // AM: 200..10 000 Hz
    case 0x05:
      return std::nullopt;  // FM
    default:
      return 40;  // SSB, CW, RTTY: 50..3600 Hz
  }
}

std::uint8_t default_width_index(const VfoState& vfo) {
  // The filter number is clamped to 1..3 and made zero-based, so a stray filter value still
  // indexes the tables. Example: USB without data mode on filter 2 gives index 1, so 28.
  const std::size_t filter = std::clamp<std::uint8_t>(vfo.filter, 1, 3) - 1u;
  constexpr std::uint8_t ssb[] = {34, 28, 22};     // 3.0, 2.4, 1.8 kHz
  constexpr std::uint8_t ssb_data[] = {16, 9, 4};  // 1.2 kHz, 500, 250 Hz
  constexpr std::uint8_t cw[] = {16, 9, 4};        // 1.2 kHz, 500, 250 Hz
  constexpr std::uint8_t rtty[] = {28, 9, 4};      // 2.4 kHz, 500, 250 Hz
  constexpr std::uint8_t am[] = {44, 29, 14};      // 9, 6, 3 kHz
  // FM never reaches this switch, because 1A 03 is refused first for it. The default branch
  // therefore covers the remaining codes, such as 03 and 07, with the CW widths.
  switch (vfo.mode_code) {
    case 0x00:
    case 0x01:
      return vfo.data_mode ? ssb_data[filter] : ssb[filter];
    case 0x02:
      return am[filter];
    case 0x04:
    case 0x08:
      return rtty[filter];
    default:
      return cw[filter];
  }
}

// The characters the CW keyer sends (17); anything else is refused.
bool is_morse_character(std::uint8_t c) {
  // Digits and letters of either case are accepted as well as these signs; the space lets a
  // message hold several words.
  constexpr std::string_view signs = "/?.-,:'()=+\"@ ^";
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         signs.find(static_cast<char>(c)) != std::string_view::npos;
}

// 21 00's offset: 10 Hz|1 Hz and 1 kHz|100 Hz as BCD pairs, then 00 up or 01 down.
std::array<std::uint8_t, 3> offset_bytes(int hz) {
  // Example: -1234 Hz gives size 1234, so the bytes are 0x34, 0x12, 01. Any digit above the
  // thousands is dropped by the % 10.
  const int size = hz < 0 ? -hz : hz;
  return {static_cast<std::uint8_t>((size / 10 % 10) << 4 | size % 10),
          static_cast<std::uint8_t>((size / 1000 % 10) << 4 | size / 100 % 10),
          static_cast<std::uint8_t>(hz < 0 ? 0x01 : 0x00)};
}

// Data modes exist for SSB, AM and FM only.
bool takes_data_mode(std::uint8_t mode_code) {
  // Codes 00..02 and 05. Command 06 uses it to clear data mode when another mode is chosen; 26 and
  // 1A 06 use it to refuse turning data mode on.
  return mode_code <= 0x02 || mode_code == 0x05;
}

}  // namespace

// The frame is FE FE, destination, source, the head bytes, the tail bytes, then FD. A single OK
// byte with no tail gives 4 + 1 + 0 + 1 = 6 bytes.
Frame radio_frame(std::uint8_t destination, std::uint8_t source,
                  std::initializer_list<std::uint8_t> head, std::span<const std::uint8_t> tail) {
  // Sized once and filled in place: GCC 12 at -O3 misreads an insert after an initializer list.
  Frame frame(4 + head.size() + tail.size() + 1);
  frame[0] = FE;
  frame[1] = FE;
  frame[2] = destination;
  frame[3] = source;
  auto next = std::copy(head.begin(), head.end(), frame.begin() + 4);
  next = std::copy(tail.begin(), tail.end(), next);
  *next = FD;
  return frame;
}

// band_ and noise_ are both built from settings.seed.
RadioModel::RadioModel(const RadioState& initial, const ModelSettings& settings)
    : state_(initial), settings_(settings), band_(settings.seed), noise_(settings.seed) {}

void RadioModel::pin_meter(std::uint8_t meter, std::optional<std::uint8_t> reading) {
  // A pinned reading replaces the computed one in meter_reading, and nullopt removes the pin. A
  // pin on an unknown meter has no effect, since meter_reading returns before it looks at pins.
  pinned_meters_[meter] = reading;
}

// handle calls this first with the frame's time. Boot completion and the end of a tune are
// therefore noticed only when a frame arrives, and a finished tune leaves the tuner switched on.
void RadioModel::advance(Clock::time_point now) {
  if (booting_ && now >= booted_at_) booting_ = false;
  if (state_.tuning && now >= tuning_done_) {
    state_.tuning = false;
    state_.tuner = true;
  }
}

// Command 14 reads and writes through the returned pointer into state_. nullptr marks an unknown
// sub-command, which handle answers with FA.
std::uint8_t* RadioModel::level_for(std::uint8_t sub_command) {
  switch (sub_command) {
    case 0x01:
      return &state_.af_gain;
    case 0x02:
      return &state_.rf_gain;
    case 0x03:
      return &state_.squelch;
    case 0x06:
      return &state_.noise_reduction_level;
    case 0x09:
      return &state_.cw_pitch;
    case 0x0A:
      return &state_.rf_power;
    case 0x0B:
      return &state_.mic_gain;
    case 0x0C:
      return &state_.keyer_speed;
    case 0x0E:
      return &state_.comp_level;
    case 0x12:
      return &state_.noise_blanker_level;
    case 0x15:
      return &state_.monitor_level;
    // The passband.
    case 0x07:
      return &state_.pbt_inner;
    case 0x08:
      return &state_.pbt_outer;
    case 0x0D:
      return &state_.notch_position;
    default:
      return nullptr;
  }
}

std::optional<std::uint8_t> RadioModel::meter_reading(std::uint8_t meter) {
  const bool tx = state_.transmitting;
  // Every reading except the S meter is its centre plus -2..+2 of jitter, clamped to 0..255.
  // Transmit meters read 0 while receiving.
  std::uniform_int_distribution<int> jitter(-2, 2);
  const auto around = [&](int centre) {
    return static_cast<std::uint8_t>(std::clamp(centre + jitter(noise_), 0, 255));
  };
  std::optional<std::uint8_t> reading;
  switch (meter) {
    case 0x02:
      reading = tx ? 0 : band_.s_meter(state_.active().frequency_hz, noise_);
      break;
    case 0x11:  // forward power: the setting's share of 100 W
      // Example: rf_power 128 is 50.2 W, which lies between {50, 143} and {75, 183}, so about 143,
      // then jitter.
      reading = tx ? around(raw_for(POWER_POINTS, state_.rf_power * 100.0 / 255.0)) : 0;
      break;
    case 0x12:  // about 1.3:1 into the antenna
      reading = tx ? around(raw_for(SWR_POINTS, 1.3)) : 0;
      break;
    case 0x13:  // ALC within its zone (0..120)
      // Integer arithmetic caps this at half the zone: mic_gain 255 gives 255 * 120 / 255 / 2 =
      // 60.
      reading = tx ? around(state_.mic_gain * 120 / 255 / 2) : 0;
      break;
    case 0x14:  // compression up to 30 dB with the compressor level
      // comp_level 255 gives 15 dB, which is raw 130 before jitter.
      reading = tx && state_.comp_level > 0
                    ? around(raw_for(COMP_POINTS, state_.comp_level * 30.0 / 255.0 / 2))
                    : 0;
      break;
    case 0x15:  // drain voltage: 13.8 V from the supply
      // This is the only meter read both transmitting and receiving, at 13.2 V or 13.8 V.
      reading = around(raw_for(VD_POINTS, tx ? 13.2 : 13.8));
      break;
    case 0x16:  // drain current: about 0.5 A receiving, more with the power transmitting
      // Example: rf_power 255 gives 21 A, between {15, 146} and {25, 241}, so 146 + 6 / 10 * 95 =
      // 203.
      reading = around(raw_for(ID_POINTS, tx ? 1.0 + state_.rf_power * 20.0 / 255.0 : 0.5));
      break;
    default:
      return std::nullopt;
  }
  // The pin is applied after around() has already drawn from noise_, so pinning does not change
  // how much noise is consumed.
  if (pinned_meters_[meter]) reading = pinned_meters_[meter];
  return reading;
}

std::vector<Frame> RadioModel::handle(const IncomingFrame& incoming, Clock::time_point now) {
  const auto& f = incoming.bytes;
  const std::uint8_t me = settings_.address;
  // A frame needs at least FE FE, destination, source, command and FD. Shorter frames, or frames
  // for another address, get no answer at all, not even FA.
  if (f.size() < 6 || f[2] != me) return {};
  const std::uint8_t to = f[3];
  const std::uint8_t command = f[4];
  // data is everything between the command byte and the final FD; a 6-byte frame gives an empty
  // span.
  const std::span<const std::uint8_t> data(f.data() + 5, f.size() - 6);
  // This must run before the power and boot checks, so that a boot that has finished since the
  // last frame lets this one through.
  advance(now);

  if (!state_.powered_on) {
    // A long run of FE wakes the radio's controller, whatever frame follows it; awake, it
    // takes 18 01 with an ordinary preamble, then boots before it answers anything.
    if (incoming.preamble_length >= settings_.wake_preamble_bytes)
      listening_until_ = now + settings_.wake_listen_time;
    // The listening window is set before the wake check. A frame that is itself 18 01 with a long
    // enough preamble therefore wakes the radio at once.
    const bool wake =
        command == 0x18 && data.size() == 1 && data[0] == 0x01 && now <= listening_until_;
    if (!wake) return {};
    state_.powered_on = true;
    // A zero boot_time answers FB at once. Otherwise nothing is sent now, and every frame is
    // dropped until advance clears booting_.
    booting_ = settings_.boot_time.count() > 0;
    booted_at_ = now + settings_.boot_time;
    if (booting_) return {};
    return {radio_frame(to, me, {OK})};
  }
  // While booting, every frame is dropped silently.
  if (booting_) return {};

  // Replies go back to the frame's source (to), sent from this radio's own address.
  const auto ok = [&] { return std::vector<Frame>{radio_frame(to, me, {OK})}; };
  const auto ng = [&] { return std::vector<Frame>{radio_frame(to, me, {NG})}; };
  const auto answer = [&](std::initializer_list<std::uint8_t> head,
                          std::span<const std::uint8_t> tail = {}) {
    return std::vector<Frame>{radio_frame(to, me, head, tail)};
  };
  // Commands act on the selected VFO through this reference unless they name the unselected one.
  auto& vfo = state_.active();

  switch (command) {
    case 0x03:
      if (!data.empty()) return ng();
      return answer({0x03}, frequency_digits(vfo.frequency_hz));
    case 0x04:
      if (!data.empty()) return ng();
      return answer({0x04, vfo.mode_code, vfo.filter});
    case 0x05: {
      // When parsing fails or the value is out of range, the frame gets FA and the VFO is left
      // unchanged.
      const auto hz = frequency_from_digits(data);
      if (!hz || *hz < LOWEST_HZ || *hz > HIGHEST_HZ) return ng();
      vfo.frequency_hz = *hz;
      return ok();
    }
    case 0x06:
      if (data.empty() || data.size() > 2 || !is_known_mode(data[0])) return ng();
      // The optional filter byte must be 1..3.
      if (data.size() == 2 && (data[1] < 1 || data[1] > 3)) return ng();
      vfo.mode_code = data[0];
      if (data.size() == 2) vfo.filter = data[1];
      if (!takes_data_mode(vfo.mode_code)) vfo.data_mode = false;
      // Clearing the chosen width makes 1A 03 report the default for the new mode and filter.
      vfo.width_index.reset();
      return ok();
    case 0x07:
      // 07 alone selects VFO mode (the radio leaves memory mode); it reports nothing.
      if (data.empty()) return ok();
      if (data.size() != 1) return ng();
      switch (data[0]) {
        case 0x00:
        case 0x01:
          state_.active_vfo = data[0];
          return ok();
        case 0xA0:  // A = B: the selected VFO copied into the other one
          // (active_vfo + 1) & 1 picks the other VFO: 0 gives 1, 1 gives 0.
          state_.vfo[(state_.active_vfo + 1) & 1] = vfo;
          return ok();
        case 0xB0:  // A / B: the contents exchanged, the same VFO still selected
          // active_vfo is unchanged, so the selected VFO now holds what the other one held before.
          std::swap(state_.vfo[0], state_.vfo[1]);
          return ok();
        default:
          return ng();
      }
    case 0x17: {
      // A CW message of up to 30 characters, or FF alone to stop one; the keyer sends only
      // in CW.
      if (data.size() == 1 && data[0] == 0xFF) return ok();
      if (data.empty() || data.size() > 30 || vfo.mode_code != 0x03) return ng();
      if (!std::all_of(data.begin(), data.end(), is_morse_character)) return ng();
      // cw_sent only grows here; nothing in handle clears it.
      state_.cw_sent.append(data.begin(), data.end());
      return ok();
    }
    case 0x21: {
      // RIT and delta TX share one offset (00); each has its own switch (01, 02).
      if (data.empty() || data[0] > 0x02) return ng();
      if (data[0] == 0x00) {
        if (data.size() == 1) return answer({0x21, 0x00}, offset_bytes(state_.rit_offset_hz));
        if (data.size() != 4 || !is_bcd(data[1]) || !is_bcd(data[2]) || data[3] > 0x01) return ng();
        // Example: 21 00 34 12 01 gives 34 + 12 * 100 = 1234, downward, so -1234 Hz. offset_bytes
        // turns that back into the same three bytes, and the largest size is 9999.
        const int size = static_cast<int>(from_bcd_byte(data[1]) + from_bcd_byte(data[2]) * 100);
        state_.rit_offset_hz = data[3] == 0x01 ? -size : size;
        return ok();
      }
      // 21 01 selects rit and 21 02 selects delta_tx. A read reports 0 or 1; a write accepts only
      // 00 or 01.
      bool& on = data[0] == 0x01 ? state_.rit : state_.delta_tx;
      if (data.size() == 1) return answer({0x21, data[0], static_cast<std::uint8_t>(on)});
      if (data.size() != 2 || data[1] > 0x01) return ng();
      on = data[1] == 0x01;
      return ok();
    }
    case 0x19:
      // The transceiver's ID: its CI-V address.
      if (data.size() != 1 || data[0] != 0x00) return ng();
      return answer({0x19, 0x00, me});
    case 0x25: {
      // Frequency of the selected (00) or the unselected (01) VFO.
      if (data.empty() || data[0] > 0x01) return ng();
      // 25 00 targets the selected VFO and 25 01 the other one, using the same index rule as 07
      // A0.
      VfoState& target = data[0] == 0x00 ? vfo : state_.vfo[(state_.active_vfo + 1) & 1];
      if (data.size() == 1) return answer({0x25, data[0]}, frequency_digits(target.frequency_hz));
      const auto hz = frequency_from_digits(data.subspan(1));
      if (!hz || *hz < LOWEST_HZ || *hz > HIGHEST_HZ) return ng();
      target.frequency_hz = *hz;
      return ok();
    }
    case 0x26: {
      // Mode, data mode and filter of the selected (00) or the unselected (01) VFO.
      if (data.empty() || data[0] > 0x01) return ng();
      VfoState& target = data[0] == 0x00 ? vfo : state_.vfo[(state_.active_vfo + 1) & 1];
      if (data.size() == 1) {
        return answer({0x26, data[0], target.mode_code, static_cast<std::uint8_t>(target.data_mode),
                       target.filter});
      }
      // A write is 26, VFO, mode, data flag, and an optional filter. Data mode may be turned on
      // only for modes that have one.
      if (data.size() < 3 || data.size() > 4 || !is_known_mode(data[1]) || data[2] > 0x01)
        return ng();
      if (data[2] == 0x01 && !takes_data_mode(data[1])) return ng();
      if (data.size() == 4 && (data[3] < 1 || data[3] > 3)) return ng();
      target.mode_code = data[1];
      target.data_mode = data[2] == 0x01;
      if (data.size() == 4) target.filter = data[3];
      // As with 06, any chosen passband width is dropped when the mode or filter changes.
      target.width_index.reset();
      return ok();
    }
    case 0x0F:
      if (data.empty()) return answer({0x0F, static_cast<std::uint8_t>(state_.split)});
      if (data.size() != 1 || data[0] > 0x01) return ng();
      state_.split = data[0] == 0x01;
      return ok();
    case 0x11:
      if (data.empty())
        return answer({0x11, static_cast<std::uint8_t>(state_.attenuator ? 0x20 : 0)});
      if (data.size() != 1 || (data[0] != 0x00 && data[0] != 0x20)) return ng();
      state_.attenuator = data[0] == 0x20;
      return ok();
    case 0x14: {
      if (data.empty()) return ng();
      std::uint8_t* level = level_for(data[0]);
      if (level == nullptr) return ng();
      if (data.size() == 1) return answer({0x14, data[0]}, level_digits(*level));
      // A value that fails strict_level is refused, and the level is left unchanged.
      const auto value = strict_level(data.subspan(1));
      if (!value) return ng();
      *level = *value;
      return ok();
    }
    case 0x15: {
      if (data.size() != 1) return ng();
      const auto reading = meter_reading(data[0]);
      if (!reading) return ng();
      return answer({0x15, data[0]}, level_digits(*reading));
    }
    case 0x16: {
      if (data.empty() || data.size() > 2) return ng();
      // For each accepted sub-command exactly one of these pointers is set, so the read below
      // dereferences whichever one is non-null. Switches take 0..1, preamp and break_in 0..2, and
      // AGC 1..3.
      std::uint8_t* byte_value = nullptr;
      bool* switch_value = nullptr;
      std::uint8_t lowest = 0;
      std::uint8_t highest = 1;
      switch (data[0]) {
        case 0x02:
          byte_value = &state_.preamp;
          highest = 2;
          break;
        case 0x12:
          byte_value = &state_.agc;
          lowest = 1;
          highest = 3;
          break;
        case 0x22:
          switch_value = &state_.noise_blanker;
          break;
        case 0x40:
          switch_value = &state_.noise_reduction;
          break;
        case 0x44:
          switch_value = &state_.compressor;
          break;
        // The passband's notches.
        case 0x41:
          switch_value = &state_.auto_notch;
          break;
        case 0x48:
          switch_value = &state_.manual_notch;
          break;
        case 0x47:
          byte_value = &state_.break_in;
          highest = 2;
          break;
        default:
          return ng();
      }
      if (data.size() == 1) {
        const auto current =
            byte_value != nullptr ? *byte_value : static_cast<std::uint8_t>(*switch_value);
        return answer({0x16, data[0], current});
      }
      // For AGC lowest is 1, so 16 12 00 is refused.
      if (data[1] < lowest || data[1] > highest) return ng();
      if (byte_value != nullptr) *byte_value = data[1];
      if (switch_value != nullptr) *switch_value = data[1] == 0x01;
      return ok();
    }
    case 0x18:
      if (data.size() != 1 || data[0] > 0x01) return ng();
      // 18 00 also stops transmitting and tuning; the next frame then goes through the wake path.
      // 18 01 while already on is simply acknowledged.
      if (data[0] == 0x00) {
        state_.powered_on = false;
        state_.transmitting = false;
        state_.tuning = false;
      }
      return ok();
    case 0x1A:
      if (data.size() >= 3 && data[0] == 0x05 && data[1] == 0x00 &&
          (data[2] == 0x60 || data[2] == 0x65)) {
        // 1A 05 00 60 addresses the USB receive level and 1A 05 00 65 the USB transmit level; both
        // use the same BCD level format as command 14.
        std::uint8_t& level = data[2] == 0x60 ? state_.usb_rx_level : state_.usb_tx_level;
        if (data.size() == 3) return answer({0x1A, 0x05, 0x00, data[2]}, level_digits(level));
        const auto value = strict_level(data.subspan(3));
        if (!value) return ng();
        level = *value;
        return ok();
      }
      if (!data.empty() && data[0] == 0x03) {
        // Passband width of the selected filter; FM's filters are fixed.
        const auto highest = highest_width_index(vfo.mode_code);
        // Refused in FM, and whenever more than one byte follows 03.
        if (!highest || data.size() > 2) return ng();
        if (data.size() == 1) {
          return answer(
              {0x1A, 0x03, to_bcd_byte(vfo.width_index.value_or(default_width_index(vfo)))});
        }
        // The index byte is read as BCD, so 0x40 means 40, which is allowed in SSB, while 0x41 is
        // refused there.
        if (!is_bcd(data[1]) || from_bcd_byte(data[1]) > *highest) return ng();
        vfo.width_index = static_cast<std::uint8_t>(from_bcd_byte(data[1]));
        return ok();
      }
      if (!data.empty() && data[0] == 0x06) {
        if (data.size() == 1) {
          // The filter is reported only while data mode is on; otherwise the byte is 0.
          return answer({0x1A, 0x06, static_cast<std::uint8_t>(vfo.data_mode),
                         static_cast<std::uint8_t>(vfo.data_mode ? vfo.filter : 0)});
        }
        if (data.size() != 3 || data[1] > 0x01 || data[2] > 0x03) return ng();
        // Turning data mode on needs filter 1..3 and a mode that has data modes. Turning it off
        // only range-checks data[2] and leaves the filter alone.
        if (data[1] == 0x01 && (data[2] == 0x00 || !takes_data_mode(vfo.mode_code))) return ng();
        vfo.data_mode = data[1] == 0x01;
        if (vfo.data_mode) vfo.filter = data[2];
        vfo.width_index.reset();
        return ok();
      }
      return ng();
    case 0x1C:
      if (data.empty() || data.size() > 2) return ng();
      if (data[0] == 0x00) {
        if (data.size() == 1)
          return answer({0x1C, 0x00, static_cast<std::uint8_t>(state_.transmitting)});
        if (data[1] > 0x01) return ng();
        state_.transmitting = data[1] == 0x01;
        return ok();
      }
      if (data[0] == 0x01) {
        if (data.size() == 1) {
          // While a tune runs the report is 02; otherwise it is the tuner switch as 0 or 1.
          const std::uint8_t tuner = state_.tuning ? 0x02 : static_cast<std::uint8_t>(state_.tuner);
          return answer({0x1C, 0x01, tuner});
        }
        if (data[1] > 0x02) return ng();
        // 02 starts a tune with the tuner off. advance switches it on once tuning_done_ has
        // passed.
        state_.tuning = data[1] == 0x02;
        state_.tuner = data[1] == 0x01;
        if (state_.tuning) tuning_done_ = now + settings_.tuning_time;
        return ok();
      }
      return ng();
    case 0x27:
      if (data.empty()) return ng();
      if (data[0] == 0x10 || data[0] == 0x11) {
        if (data.size() > 2) return ng();
        // 27 10 sets scope_on and 27 11 sets scope_output; scope_streaming needs both to be on.
        bool& flag = data[0] == 0x10 ? state_.scope_on : state_.scope_output;
        if (data.size() == 1) return answer({0x27, data[0], static_cast<std::uint8_t>(flag)});
        if (data[1] > 0x01) return ng();
        flag = data[1] == 0x01;
        return ok();
      }
      if (data[0] == 0x14) {  // 27 14 00 mode: 00 centre, 01 fixed (scroll modes not modelled)
        if (data.size() < 2 || data[1] != 0x00 || data.size() > 3) return ng();
        if (data.size() == 2)
          return answer({0x27, 0x14, 0x00, static_cast<std::uint8_t>(state_.scope_fixed)});
        if (data[2] > 0x01) return ng();
        state_.scope_fixed = data[2] == 0x01;
        return ok();
      }
      if (data[0] == 0x15) {  // 27 15 00 span: the centre mode's ± span, one the radio offers
        if (data.size() < 2 || data[1] != 0x00) return ng();
        if (data.size() == 2)
          return answer({0x27, 0x15, 0x00}, frequency_digits(state_.scope_half_span_hz));
        const auto hz = frequency_from_digits(data.subspan(2));
        // Only an exact match with one of the offered half spans is accepted, so 30 kHz is
        // refused.
        if (!hz || std::find(std::begin(OFFERED_HALF_SPANS), std::end(OFFERED_HALF_SPANS), *hz) ==
                       std::end(OFFERED_HALF_SPANS))
          return ng();
        state_.scope_half_span_hz = static_cast<std::uint32_t>(*hz);
        return ok();
      }
      return ng();
    default:
      return ng();
  }
}

Frame RadioModel::frequency_report() const {
  return radio_frame(EVERYONE, settings_.address, {0x00},
                     frequency_digits(state_.active().frequency_hz));
}

Frame RadioModel::mode_report() const {
  return radio_frame(EVERYONE, settings_.address,
                     {0x01, state_.active().mode_code, state_.active().filter});
}

bool RadioModel::scope_streaming() const {
  return awake() && state_.scope_on && state_.scope_output;
}

std::pair<std::uint64_t, std::uint64_t> RadioModel::scope_edges() const {
  // In fixed mode the stored edges are used as they are; neither is changed by 27 14 or 27 15
  // here.
  if (state_.scope_fixed) return {state_.scope_fixed_lower_hz, state_.scope_fixed_upper_hz};
  const std::uint64_t centre = state_.active().frequency_hz;
  const std::uint64_t half = state_.scope_half_span_hz;
  // The lower edge stops at 0 instead of wrapping. Example: a centre of 100 kHz with a ±250 kHz
  // span gives 0..350 kHz.
  return {centre > half ? centre - half : 0, centre + half};
}

// Division 1, the geometry header, is sent only when asked for. Divisions 2..11 then each carry
// the next 50 points of the sweep, and all frames go to CONTROLLER.
std::vector<Frame> RadioModel::scope_sweep(bool with_division_one) {
  constexpr unsigned LAST_DIVISION = 11;
  constexpr std::size_t POINTS_PER_DIVISION = 50;
  const std::uint8_t me = settings_.address;
  std::vector<Frame> frames;
  const auto [lowest_hz, highest_hz] = scope_edges();
  if (with_division_one) {
    // The sweep's geometry: centre mode (00) with its centre and ± span, or fixed mode (01)
    // with its lower and upper edges; then whether the picture is out of the band (00: no).
    const bool fixed = state_.scope_fixed;
    // The header is the mode byte, two frequency fields, then 00.
    std::vector<std::uint8_t> header{static_cast<std::uint8_t>(fixed ? 0x01 : 0x00)};
    const auto first = frequency_digits(fixed ? lowest_hz : state_.active().frequency_hz);
    const auto second = frequency_digits(fixed ? highest_hz : state_.scope_half_span_hz);
    header.insert(header.end(), first.begin(), first.end());
    header.insert(header.end(), second.begin(), second.end());
    header.push_back(0x00);
    frames.push_back(
        radio_frame(CONTROLLER, me, {0x27, 0x00, 0x00, 0x01, to_bcd_byte(LAST_DIVISION)}, header));
  }
  // Dividing by SCOPE_POINTS - 1 puts the first point on the lower edge and the last point on the
  // upper edge.
  const double step =
      static_cast<double>(highest_hz - lowest_hz) / static_cast<double>(SCOPE_POINTS - 1);
  std::vector<std::uint8_t> points(SCOPE_POINTS);
  for (std::size_t i = 0; i < SCOPE_POINTS; ++i) {
    const double hz = static_cast<double>(lowest_hz) + step * static_cast<double>(i);
    points[i] = band_.scope_point(static_cast<std::uint64_t>(hz), noise_);
  }
  for (unsigned division = 2; division <= LAST_DIVISION; ++division) {
    // Division 2 takes points 0..49 and division 3 takes 50..99. The final division takes fewer
    // when SCOPE_POINTS leaves less.
    const std::size_t first = (division - 2) * POINTS_PER_DIVISION;
    const std::size_t count = std::min(POINTS_PER_DIVISION, SCOPE_POINTS - first);
    frames.push_back(radio_frame(
        CONTROLLER, me, {0x27, 0x00, 0x00, to_bcd_byte(division), to_bcd_byte(LAST_DIVISION)},
        std::span<const std::uint8_t>(points).subspan(first, count)));
  }
  return frames;
}

}  // namespace veltrona::sim
