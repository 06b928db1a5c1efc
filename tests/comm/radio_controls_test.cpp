// Every row of the control table, through the simulated IC-7300: the set frame it builds changes
// the radio's own value, and the radio's answer to the row's poll decodes back to the same value
// in the same field.
#include "veltrona/comm/radio_controls.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/link_messages.hpp"
#include "veltrona/comm/response_decoder.hpp"
#include "veltrona/comm/serial_port.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace veltrona::comm {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The simulated radio's own record of each control, read without going through our table.
int radio_value(const sim::RadioState& s, ControlId id) {
  // Each case reads the simulator's own field, so a wrong set frame shows here even if the poll's
  // decoding shares the same mistake. Filter width comes from the active VFO's width index, and an
  // absent index becomes -1, which never equals a sent value of 0..255.
  switch (id) {
    case ControlId::Split:
      return s.split;
    case ControlId::AfGain:
      return s.af_gain;
    case ControlId::RfGain:
      return s.rf_gain;
    case ControlId::Squelch:
      return s.squelch;
    case ControlId::MicGain:
      return s.mic_gain;
    case ControlId::RfPower:
      return s.rf_power;
    case ControlId::CompLevel:
      return s.comp_level;
    case ControlId::MonitorLevel:
      return s.monitor_level;
    case ControlId::Preamp:
      return s.preamp;
    case ControlId::Attenuator:
      return s.attenuator;
    case ControlId::Agc:
      return s.agc;
    case ControlId::Tuner:
      return s.tuner;
    case ControlId::NoiseBlanker:
      return s.noise_blanker;
    case ControlId::NoiseReduction:
      return s.noise_reduction;
    case ControlId::NoiseBlankerLevel:
      return s.noise_blanker_level;
    case ControlId::NoiseReductionLevel:
      return s.noise_reduction_level;
    case ControlId::UsbRxLevel:
      return s.usb_rx_level;
    case ControlId::UsbTxLevel:
      return s.usb_tx_level;
    case ControlId::PbtInner:
      return s.pbt_inner;
    case ControlId::PbtOuter:
      return s.pbt_outer;
    case ControlId::FilterWidth:
      return s.active().width_index.value_or(-1);
    case ControlId::ManualNotch:
      return s.manual_notch;
    case ControlId::NotchPosition:
      return s.notch_position;
    case ControlId::AutoNotch:
      return s.auto_notch;
    case ControlId::KeyerSpeed:
      return s.keyer_speed;
    case ControlId::CwPitch:
      return s.cw_pitch;
    case ControlId::BreakIn:
      return s.break_in;
  }
  // Reached only for an id no case lists. -1 matches no `int{value}`, so such a row fails the
  // check.
  return -1;
}

// Values worth sending: both ends of the range and one inside whose BCD digits all differ.
std::vector<std::uint8_t> values_for(const RadioControl& row) {
  // For a Choice row with lowest 1 and highest 3 this gives {1, 2, 3, 1}. The last entry sets the
  // value back down from the top. The Switch list 1, 0, 1 flips the value at every step, so a set
  // that did nothing shows up as a mismatch.
  switch (row.kind) {
    case ValueKind::Level:
      return {0, 137, 255};
    case ValueKind::Choice:
      return {row.lowest, static_cast<std::uint8_t>((row.lowest + row.highest) / 2), row.highest,
              row.lowest};
    case ValueKind::Switch:
      return {1, 0, 1};
  }
  return {};
}

// Owns a simulated radio and a serial port opened on it. If either fails to start, the failure is
// recorded and ready() stays false. The test must check ready() first, because exchange()
// dereferences the port without checking it.
class Radio {
 public:
  Radio() {
    auto started = sim::SimulatedRadio::start();
    if (!started) {
      ADD_FAILURE() << started.error();
      return;
    }
    radio_ = std::move(started.value());
    auto opened = SerialPort::open(radio_->port_path(), 115200);
    if (!opened) {
      ADD_FAILURE() << opened.error();
      return;
    }
    port_.emplace(std::move(opened.value()));
  }

  bool ready() const { return radio_ && port_; }
  sim::SimulatedRadio& radio() { return *radio_; }

  // Writes `frame` and returns the first answer that is not a scope division.
  std::optional<Bytes> exchange(std::span<const std::uint8_t> frame) {
    // The answer is awaited for at most one second from here. After that, exchange() gives
    // nullopt, and the test's ASSERT stops the row.
    if (!port_->write_all(frame)) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    std::vector<std::uint8_t> chunk(256);
    while (std::chrono::steady_clock::now() < deadline) {
      // Only a Data outcome adds bytes. Any other outcome just goes round again until the
      // deadline.
      const auto got = port_->read(chunk);
      if (got.kind == ReadOutcome::Kind::Data)
        pending_.insert(pending_.end(), chunk.begin(),
                        chunk.begin() + static_cast<std::ptrdiff_t>(got.count));
      std::optional<Bytes> answer;
      // f[4] is the command byte after the two preambles and two addresses. Frames with command 27
      // (scope divisions) are passed over, and only the first other frame is kept as the answer.
      split_frames(pending_, [&](std::span<const std::uint8_t> f) {
        if (!answer && f[4] != 0x27) answer.emplace(f.begin(), f.end());
      });
      if (answer) return answer;
    }
    return std::nullopt;
  }

 private:
  std::unique_ptr<sim::SimulatedRadio> radio_;
  std::optional<SerialPort> port_;
  // Kept across calls, so bytes that arrive after one exchange stay here for the next.
  Bytes pending_;
};

TEST(ControlTable, EveryRowRoundTripsThroughTheRadio) {
  Radio radio;
  ASSERT_TRUE(radio.ready());
  // The radio's acknowledgement frame: command FB and nothing else.
  const Bytes ok{PREAMBLE, PREAMBLE, CONTROLLER_ADDRESS, TRANSCEIVER_ADDRESS, 0xFB, END_OF_MESSAGE};

  for (const RadioControl& row : RADIO_CONTROLS) {
    // The filter width's whole range, 00..49, is AM's (SSB's ends at 40).
    if (row.id == ControlId::FilterWidth) {
      // The state is copied, its active VFO's mode changed, and written back whole with
      // set_state().
      sim::RadioState am = radio.radio().state();
      am.active().mode_code = 0x02;
      radio.radio().set_state(am);
    }
    for (const std::uint8_t value : values_for(row)) {
      SCOPED_TRACE(testing::Message() << row.key << " = " << int{value});

      const auto acknowledged = radio.exchange(control_set_frame(row, value).view());
      ASSERT_TRUE(acknowledged.has_value());
      EXPECT_EQ(*acknowledged, ok);
      EXPECT_EQ(radio_value(radio.radio().state(), row.id), int{value});

      const auto reply = radio.exchange(control_poll_frame(row).view());
      ASSERT_TRUE(reply.has_value());
      DecoderState decoder;
      auto event = decode_frame(*reply, decoder);
      ASSERT_TRUE(event.has_value());
      EXPECT_EQ(*event, control_report(row.id, value));

      // The field is first set to something other than the expected value, so a decode that never
      // touched it cannot pass. A switch is flipped; any other value v becomes 255 - v, for
      // example 137 becomes 118. Because 255 is odd, 255 - v never equals v.
      RadioControls fields;
      const std::uint8_t other =
          row.kind == ValueKind::Switch ? (value ? 0 : 1) : static_cast<std::uint8_t>(255 - value);
      set_control_value(fields, row, other);
      std::visit(
          [&]<class Event>(const Event& e) {
            // Only event types with a static `id` carry a control value. That id picks the table
            // row through control(), which then writes the field.
            if constexpr (requires { Event::id; })
              set_control_value(fields, control(Event::id), e.value);
          },
          *event);
      EXPECT_EQ(control_value(fields, row), value);
    }
  }
}

}  // namespace
}  // namespace veltrona::comm
