// The decoding of the radio's frames into events, and the reassembly of scope sweeps.
#include "veltrona/comm/response_decoder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrona::comm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// FE FE E0 94, the given body, FD.
Bytes reply(std::initializer_list<std::uint8_t> body) {
  // Replies carry E0 94 in the address bytes, the order opposite to the frames the other tests
  // send to the radio.
  Bytes frame{0xFE, 0xFE, 0xE0, 0x94};
  frame.insert(frame.end(), body);
  frame.push_back(0xFD);
  return frame;
}

// An empty `expected` means the frame must give no event at all.
struct DecodeCase {
  std::string name;
  Bytes frame;
  std::optional<LinkEvent> expected;
};

TEST(DecodeFrame, TurnsEachReplyIntoItsEvent) {
  using namespace event;
  // Destination 00 rather than E0, yet it still decodes. The frequency is BCD, least significant
  // byte first: 00 40 07 14 00 reads as 14 07 40 00, which is 14,074,000 Hz.
  const Bytes broadcast_frequency{0xFE, 0xFE, 0x00, 0x94, 0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD};
  const DecodeCase cases[] = {
      {"frequency", reply({0x03, 0x00, 0x40, 0x07, 0x14, 0x00}), Frequency{14'074'000}},
      {"frequency 0 Hz dropped", reply({0x03, 0x00, 0x00, 0x00, 0x00, 0x00}), std::nullopt},
      {"frequency at the upper bound", reply({0x03, 0x00, 0x00, 0x80, 0x74, 0x00}),
       Frequency{74'800'000}},
      {"frequency above the upper bound", reply({0x03, 0x01, 0x00, 0x80, 0x74, 0x00}),
       std::nullopt},
      {"frequency at the lower bound", reply({0x03, 0x00, 0x00, 0x03, 0x00, 0x00}),
       Frequency{30'000}},
      {"frequency below the lower bound", reply({0x03, 0x99, 0x99, 0x02, 0x00, 0x00}),
       std::nullopt},
      {"short frequency reply ignored", reply({0x03, 0x00, 0x40, 0x07}), std::nullopt},
      {"unsolicited frequency report", broadcast_frequency, Frequency{14'074'000}},
      {"mode and filter carry no data flag", reply({0x04, 0x01, 0x02}),
       Mode{veltrona::Mode::Usb, 2, std::nullopt}},
      {"LSB filter 3", reply({0x04, 0x00, 0x03}), Mode{veltrona::Mode::Lsb, 3, std::nullopt}},
      {"RTTY", reply({0x04, 0x04, 0x01}), Mode{veltrona::Mode::Rtty, 1, std::nullopt}},
      {"CW-R", reply({0x04, 0x07, 0x02}), Mode{veltrona::Mode::CwR, 2, std::nullopt}},
      {"RTTY-R", reply({0x04, 0x08, 0x03}), Mode{veltrona::Mode::RttyR, 3, std::nullopt}},
      {"filter 0 dropped", reply({0x04, 0x01, 0x00}), std::nullopt},
      {"filter 4 dropped", reply({0x04, 0x01, 0x04}), std::nullopt},
      {"mode code 06 (none on the radio) dropped", reply({0x04, 0x06, 0x01}), std::nullopt},
      {"selected VFO's frequency", reply({0x25, 0x00, 0x00, 0x40, 0x07, 0x14, 0x00}),
       Frequency{14'074'000, VfoSlot::Selected}},
      {"other VFO's frequency", reply({0x25, 0x01, 0x00, 0x20, 0x05, 0x07, 0x00}),
       Frequency{7'052'000, VfoSlot::Unselected}},
      {"VFO 02 dropped", reply({0x25, 0x02, 0x00, 0x20, 0x05, 0x07, 0x00}), std::nullopt},
      {"other VFO's frequency out of range dropped",
       reply({0x25, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}), std::nullopt},
      {"selected VFO's mode with data on", reply({0x26, 0x00, 0x01, 0x01, 0x02}),
       Mode{veltrona::Mode::Usb, 2, true, VfoSlot::Selected}},
      {"other VFO in CW-R FIL2", reply({0x26, 0x01, 0x07, 0x00, 0x02}),
       Mode{veltrona::Mode::CwR, 2, false, VfoSlot::Unselected}},
      {"data flag 02 dropped", reply({0x26, 0x00, 0x03, 0x02, 0x01}), std::nullopt},
      {"filter 4 in a 26 reply dropped", reply({0x26, 0x01, 0x01, 0x00, 0x04}), std::nullopt},
      {"short mode reply ignored", reply({0x04, 0x01}), std::nullopt},
      {"unsolicited mode report", reply({0x01, 0x02, 0x01}),
       Mode{veltrona::Mode::Am, 1, std::nullopt}},
      {"VFO A", reply({0x07, 0x00}), ActiveVfo{0}},
      {"VFO B", reply({0x07, 0x01}), ActiveVfo{1}},
      {"other VFO reply ignored", reply({0x07, 0xB0}), std::nullopt},
      {"split on", reply({0x0F, 0x01}), Split{true}},
      {"split off", reply({0x0F, 0x00}), Split{false}},
      {"S-meter", reply({0x15, 0x02, 0x01, 0x20}), Meter{0x02, 120}},
      {"SWR meter", reply({0x15, 0x12, 0x00, 0x48}), Meter{0x12, 48}},
      {"S-meter 0300 dropped", reply({0x15, 0x02, 0x03, 0x00}), std::nullopt},
      {"attenuator on", reply({0x11, 0x20}), Attenuator{true}},
      {"attenuator off", reply({0x11, 0x00}), Attenuator{false}},
      {"AF gain", reply({0x14, 0x01, 0x02, 0x55}), AfGain{255}},
      {"RF gain", reply({0x14, 0x02, 0x00, 0x00}), RfGain{0}},
      {"squelch", reply({0x14, 0x03, 0x00, 0x10}), Squelch{10}},
      {"NR level", reply({0x14, 0x06, 0x00, 0x77}), NoiseReductionLevel{77}},
      {"RF power", reply({0x14, 0x0A, 0x01, 0x28}), RfPower{128}},
      {"mic gain", reply({0x14, 0x0B, 0x00, 0x50}), MicGain{50}},
      {"comp level", reply({0x14, 0x0E, 0x01, 0x00}), CompLevel{100}},
      {"NB level", reply({0x14, 0x12, 0x02, 0x00}), NoiseBlankerLevel{200}},
      {"monitor level", reply({0x14, 0x15, 0x00, 0x01}), MonitorLevel{1}},
      {"long level field above 255 dropped", reply({0x14, 0x01, 0x01, 0x00, 0x00}), std::nullopt},
      {"level 0256 dropped", reply({0x14, 0x01, 0x02, 0x56}), std::nullopt},
      {"level with a non-decimal digit dropped", reply({0x14, 0x02, 0x00, 0x1A}), std::nullopt},
      {"unlisted level ignored", reply({0x14, 0x07, 0x01, 0x28}), std::nullopt},
      {"short level reply ignored", reply({0x14, 0x01}), std::nullopt},
      {"preamp", reply({0x16, 0x02, 0x02}), Preamp{2}},
      {"AGC", reply({0x16, 0x12, 0x03}), Agc{3}},
      {"noise blanker on", reply({0x16, 0x22, 0x01}), NoiseBlanker{true}},
      {"noise reduction off", reply({0x16, 0x40, 0x00}), NoiseReduction{false}},
      {"7-byte 16 frame (FD as the value) dropped", reply({0x16, 0x02}), std::nullopt},
      {"preamp 3 dropped", reply({0x16, 0x02, 0x03}), std::nullopt},
      {"AGC 0 dropped", reply({0x16, 0x12, 0x00}), std::nullopt},
      {"AGC 9 dropped", reply({0x16, 0x12, 0x09}), std::nullopt},
      {"AGC FAST", reply({0x16, 0x12, 0x01}), Agc{1}},
      {"unlisted function ignored", reply({0x16, 0x44, 0x01}), std::nullopt},
      {"USB audio output level", reply({0x1A, 0x05, 0x00, 0x60, 0x01, 0x28}), UsbRxLevel{128}},
      {"USB modulation level", reply({0x1A, 0x05, 0x00, 0x65, 0x00, 0x50}), UsbTxLevel{50}},
      {"other menu ignored", reply({0x1A, 0x05, 0x00, 0x61, 0x01, 0x28}), std::nullopt},
      {"other 1A sub-command ignored", reply({0x1A, 0x06, 0x00, 0x60, 0x01, 0x28}), std::nullopt},
      {"transmitting", reply({0x1C, 0x00, 0x01}), Transmitting{true}},
      {"receiving", reply({0x1C, 0x00, 0x00}), Transmitting{false}},
      {"tuner on", reply({0x1C, 0x01, 0x01}), Tuner{true}},
      {"tuning in progress is not on", reply({0x1C, 0x01, 0x02}), Tuner{false}},
      {"OK changes nothing", reply({0xFB}), std::nullopt},
      {"NG changes nothing", reply({0xFA}), std::nullopt},
      {"other scope sub-command ignored", reply({0x27, 0x01, 0x00, 0x11, 0x00, 0x05}),
       std::nullopt},
      {"unknown command ignored", reply({0x19, 0x00, 0x94}), std::nullopt},
  };
  // A fresh DecoderState for each case keeps scope or transmit state from one frame from reaching
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecoderState state;
    const auto decoded = decode_frame(c.frame, state);
    // Presence is asserted first, so the dereferences below only run when both sides hold an
    // event.
    ASSERT_EQ(decoded.has_value(), c.expected.has_value());
    if (decoded) {
      // Comparing the variant index first reports a wrong event type on its own, before the full
      // comparison.
      EXPECT_EQ(decoded->index(), c.expected->index());
      EXPECT_TRUE(*decoded == *c.expected);
    }
  }
}

TEST(DecodeFrame, TransmitStateRepliesDriveTheWorkerTimetable) {
  // One state across all three calls: only the 1C 00 replies move worker_transmitting, and the 1C
  // 01 reply in between must not.
  DecoderState state;
  (void)decode_frame(reply({0x1C, 0x00, 0x01}), state);
  EXPECT_TRUE(state.worker_transmitting);
  (void)decode_frame(reply({0x1C, 0x01, 0x00}), state);  // tuner reply leaves it alone
  EXPECT_TRUE(state.worker_transmitting);
  (void)decode_frame(reply({0x1C, 0x00, 0x00}), state);
  EXPECT_FALSE(state.worker_transmitting);
}

// One scope division frame: 27 00, an unexamined byte, the division, another, the payload.
Bytes division(std::uint8_t number, std::size_t payload_size, std::uint8_t fill) {
  // Byte 7 holds the division number in BCD. The payload starts at byte 9 and runs up to the FD.
  Bytes frame{0xFE, 0xFE, 0xE0, 0x94, 0x27, 0x00, 0x00, number, 0x00};
  frame.insert(frame.end(), payload_size, fill);
  frame.push_back(0xFD);
  return frame;
}

// The ten divisions after 01, numbered in BCD, so 0A..0F never appear. Division 01 itself is fed
// separately.
const std::uint8_t DIVISIONS[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0x11};

// Feeds a division 01 (unless left out) and divisions 02..11, each `size` bytes of its number.
std::vector<ScopeSweep> feed_sweep(DecoderState& state, bool with_division_one,
                                   std::size_t size = 50) {
  // Every event returned here is taken as a Scope. Any other event type makes std::get throw,
  // which fails the test.
  std::vector<ScopeSweep> emitted;
  auto feed = [&](const Bytes& frame) {
    if (auto decoded = decode_frame(frame, state)) {
      emitted.push_back(std::get<event::Scope>(*decoded).sweep);
    }
  };
  // Division 01's own 14 bytes of AA never appear in a sweep, as the front() check below shows.
  if (with_division_one) feed(division(0x01, 14, 0xAA));
  for (const std::uint8_t d : DIVISIONS)
    feed(division(d, d == 0x11 ? size / 2 : size, d));
  return emitted;
}

TEST(ScopeReassembly, AssemblesDivisionsInArrivalOrder) {
  DecoderState state;
  const auto emitted = feed_sweep(state, true);
  ASSERT_EQ(emitted.size(), 1u);
  ASSERT_EQ(emitted[0].size(), 9 * 50 + 25u);
  EXPECT_EQ(emitted[0].front(), 0x02);
  // Byte 50 is the first byte of division 03, which shows divisions are joined in the order they
  // arrived.
  EXPECT_EQ(emitted[0][50], 0x03);
  EXPECT_EQ(emitted[0].back(), 0x11);
  // The next division 01 starts the next sweep afresh.
  const auto next = feed_sweep(state, true);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].size(), 475u);
}

// A division lost on the line costs its own sweep, and no other: the waterfall keeps its width
// and its history.
TEST(ScopeReassembly, ASweepMissingADivisionIsDroppedAlone) {
  DecoderState state;
  // Without a division 01, the divisions that follow are not gathered into a sweep.
  EXPECT_TRUE(feed_sweep(state, false).empty()) << "begun before the program listened";
  EXPECT_EQ(feed_sweep(state, true).at(0).size(), 475u);
  for (const std::uint8_t lost : DIVISIONS) {
    SCOPED_TRACE(static_cast<int>(lost));
    std::vector<ScopeSweep> emitted;
    // Division 01 alone must give no event.
    for (const Bytes& frame : {division(0x01, 14, 0xAA)})
      ASSERT_FALSE(decode_frame(frame, state));
    for (const std::uint8_t d : DIVISIONS) {
      if (d == lost) continue;
      if (auto decoded = decode_frame(division(d, d == 0x11 ? 25 : 50, d), state))
        emitted.push_back(std::get<event::Scope>(*decoded).sweep);
    }
    // With one division missing, even the arrival of division 11 emits nothing.
    EXPECT_TRUE(emitted.empty());
    const auto next = feed_sweep(state, true);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].size(), 475u);
    // The next sweep starts with division 02's bytes, so nothing from the broken sweep was carried
    // into it.
    EXPECT_EQ(next[0].front(), 0x02);
  }
}

// Division 01 as the radio sends it: main scope, division 01 of 11, the mode, two frequencies
// and the out-of-range flag. The sweep it starts carries what it said.
TEST(ScopeReassembly, DivisionOneGivesTheSweepTheRadiosGeometry) {
  struct Case {
    std::string name;
    // Header bytes for division 01. A nullopt in `expected` means the sweep is still emitted, but
    // without geometry.
    Bytes header;  // after 27 00 00 01 11
    std::optional<event::ScopeGeometry> expected;
  };
  // In the first case, centre 00 40 07 14 00 is 14,074,000 Hz and span 00 50 02 00 00 is 25,000
  // Hz, so the edges are 14,049,000 and 14,099,000. In the fixed cases the two frequencies are the
  // lower and upper edges, and the span is 0.
  const Case cases[] = {
      {"centre 14.074 MHz, +-25 kHz",
       {0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0x00, 0x50, 0x02, 0x00, 0x00, 0x00},
       event::ScopeGeometry{false, 14'049'000, 14'099'000, 25'000, false}},
      {"centre 7.100 MHz, +-5 kHz, out of range",
       {0x00, 0x00, 0x00, 0x10, 0x07, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x01},
       event::ScopeGeometry{false, 7'095'000, 7'105'000, 5'000, true}},
      {"fixed 7.000 to 7.300 MHz",
       {0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x30, 0x07, 0x00, 0x00},
       event::ScopeGeometry{true, 7'000'000, 7'300'000, 0, false}},
      {"fixed edges the wrong way round",
       {0x01, 0x00, 0x00, 0x30, 0x07, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00},
       std::nullopt},
      {"unknown mode 04",
       {0x04, 0x00, 0x40, 0x07, 0x14, 0x00, 0x00, 0x50, 0x02, 0x00, 0x00, 0x00},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecoderState state;
    // Unlike division(), byte 8 here is 11 rather than 00; the test's own comment reads it as the
    // number of divisions.
    Bytes first{0xFE, 0xFE, 0xE0, 0x94, 0x27, 0x00, 0x00, 0x01, 0x11};
    first.insert(first.end(), c.header.begin(), c.header.end());
    first.push_back(0xFD);
    EXPECT_FALSE(decode_frame(first, state));
    std::optional<LinkEvent> last;
    // Only the event from the last division is kept. ASSERT_TRUE below then requires that division
    // 11 emitted the sweep.
    for (const std::uint8_t d : DIVISIONS)
      last = decode_frame(division(d, d == 0x11 ? 25 : 50, d), state);
    ASSERT_TRUE(last);
    EXPECT_EQ(std::get<event::Scope>(*last).geometry, c.expected);
  }
}

TEST(ScopeReassembly, IgnoresOutOfRangeDivisionsAndEmptyFinals) {
  DecoderState state;
  // A final division with nothing gathered must not emit an empty sweep.
  EXPECT_FALSE(decode_frame(division(0x11, 0, 0), state));  // nothing gathered yet
  // Numbers 00, 12 and FF fall outside 01..11 and leave the buffer empty.
  EXPECT_FALSE(decode_frame(division(0x00, 10, 1), state));
  EXPECT_FALSE(decode_frame(division(0x12, 10, 1), state));
  EXPECT_FALSE(decode_frame(division(0xFF, 10, 1), state));
  EXPECT_TRUE(state.sweep_buffer.empty());
  // 0x0A..0x0F are not BCD: after 09 comes 10, so such a division breaks the sweep.
  (void)decode_frame(division(0x01, 14, 0xAA), state);
  // These eight divisions emit nothing, because the sweep is not complete yet.
  for (const std::uint8_t d : {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09})
    EXPECT_FALSE(decode_frame(division(static_cast<std::uint8_t>(d), 3, 7), state));
  EXPECT_FALSE(decode_frame(division(0x0A, 3, 7), state));
  EXPECT_FALSE(decode_frame(division(0x11, 3, 7), state));
  // After the 0A broke the sweep, division 11 emits nothing, and the partial sweep has been
  // cleared, not kept.
  EXPECT_TRUE(state.sweep_buffer.empty());
}

TEST(ScopeReassembly, StartsOverInsteadOfGrowingWithoutBound) {
  DecoderState state;
  // Division 01 never comes: nothing is gathered, however long this lasts.
  std::vector<ScopeSweep> emitted;
  // Forty sweeps of 475 bytes each, with no division 01. The size is checked after every sweep, so
  // even a brief growth past the limit is caught.
  for (int sweep = 0; sweep < 40; ++sweep) {
    for (auto& s : feed_sweep(state, false))
      emitted.push_back(std::move(s));
    ASSERT_LE(state.sweep_buffer.size(), MAX_SWEEP_BUFFER);
  }
  EXPECT_TRUE(emitted.empty());
  // One oversized division is dropped rather than kept.
  (void)decode_frame(division(0x01, 14, 0xAA), state);
  (void)decode_frame(division(0x02, MAX_SWEEP_BUFFER + 1, 1), state);
  EXPECT_LE(state.sweep_buffer.size(), MAX_SWEEP_BUFFER);
  // A normal sweep after a division 01 is whole again.
  EXPECT_EQ(feed_sweep(state, true).at(0).size(), 475u);
}

}  // namespace
}  // namespace veltrona::comm
