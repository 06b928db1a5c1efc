// The simulated radio over time: power off and wake-up, reports of front-panel changes, meters
// that follow transmit, the scope stream, the faults a test can inject, and its log of what it
// received.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include <unistd.h>

#include "sim_session.hpp"
#include "support/temp_dir.hpp"

namespace veltrona::sim::testing {
namespace {

// A frame the simulated radio logged counts as a power-on when its body opens with 18 01; the test
// uses this to find the wake-up frame among everything received.
bool is_power_on(const ReceivedFrame& frame) {
  return frame_starts_with(frame, {0x18, 0x01});
}

// Builds the controller's wake-up write: `leading_fe` bytes of FE followed by a whole 18 01 frame,
// whose own two FE come on top of the run.
Bytes wake_up(std::size_t leading_fe) {
  Bytes bytes(leading_fe, 0xFE);
  const Bytes frame = to_radio({0x18, 0x01});
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  return bytes;
}

// With a 400 ms boot time the test can check two things: the radio stays silent while it boots,
// and it answers only once that time has passed.
TEST(SimPower, SilentAfterPowerOffAwakeOnlyAfterThirteenMillisecondsOfPreambleThenBoots) {
  SimulatorOptions options;
  options.boot_time = 400ms;
  SimSession session(options);  // at 115200 bauds: 13 ms of line is 150 bytes
  ASSERT_TRUE(session.ready());
  // Powering off is acknowledged with FB while the radio is still on; after that the state shows
  // it off.
  EXPECT_EQ(session.exchange(to_radio({0x18, 0x00})), from_radio({0xFB}));
  EXPECT_FALSE(session.radio().state().powered_on);

  // Off: polls, settings, a bare power-on frame and one after too short a preamble all go
  // unanswered.
  EXPECT_EQ(session.exchange(to_radio({0x03})), std::nullopt);
  // A setting sent while off is not carried out, so the frequency checked below is still the
  // starting 14,074,000 Hz.
  EXPECT_EQ(session.exchange(to_radio({0x05, 0x00, 0x00, 0x10, 0x07, 0x00})), std::nullopt);
  EXPECT_EQ(session.exchange(to_radio({0x18, 0x01})), std::nullopt);
  // 140 FE fall short of the 150 needed, so this power-on frame is ignored just like the bare one
  // above.
  EXPECT_EQ(session.exchange(wake_up(140)), std::nullopt);
  EXPECT_FALSE(session.radio().state().powered_on);
  EXPECT_EQ(session.radio().state().active().frequency_hz, 14'074'000u);

  // The worker's power-on write: 150 FE, then the frame, in one go. The radio boots: it
  // answers nothing until it has.
  const auto woken = std::chrono::steady_clock::now();
  // The wake-up itself gets no answer because the radio is booting; the state already shows it on.
  EXPECT_EQ(session.exchange(wake_up(150), 150ms), std::nullopt);
  EXPECT_TRUE(session.radio().state().powered_on);
  std::optional<Bytes> split;
  // Polls the split setting every 50 ms, for at most 3 s, until the booted radio answers.
  while (!split && std::chrono::steady_clock::now() - woken < 3s)
    split = session.exchange(to_radio({0x0F}), 50ms);
  EXPECT_EQ(split, from_radio({0x0F, 0x00}));
  // The first answer must not arrive before the configured 400 ms boot time.
  EXPECT_GE(std::chrono::steady_clock::now() - woken, 400ms);

  const auto log = session.radio().received_frames();
  // Searching from the newest frame finds the last power-on frame, the 150-FE wake-up, rather than
  // any earlier one.
  const auto wake = std::find_if(log.rbegin(), log.rend(), is_power_on);
  ASSERT_NE(wake, log.rend());
  // 152 is the 150 leading FE plus the frame's own two.
  EXPECT_EQ(wake->preamble_length, 152u);
  EXPECT_EQ(wake->bytes, to_radio({0x18, 0x01}));
}

TEST(SimPower, AWakeUpRunOnItsOwnLetsAPlainPowerOnFrameWakeIt) {
  SimulatorOptions options;
  // A zero boot time makes the radio answer the power-on frame at once.
  options.boot_time = 0ms;
  SimSession session(options);
  ASSERT_TRUE(session.ready());
  EXPECT_EQ(session.exchange(to_radio({0x18, 0x00})), from_radio({0xFB}));
  // As a CAT client sends it: the run of FE in front of some other frame (unanswered while
  // off), later an ordinary 18 01.
  Bytes burst(150, 0xFE);
  const Bytes poll = to_radio({0x03});
  burst.insert(burst.end(), poll.begin(), poll.end());
  // The 150-FE run in front of a poll counts as a wake-up preamble even though the frame after it
  // is not 18 01. The poll itself stays unanswered and the radio stays off.
  EXPECT_EQ(session.exchange(burst), std::nullopt);
  EXPECT_FALSE(session.radio().state().powered_on);
  // A plain 18 01 with only its own two FE is now enough to power on.
  EXPECT_EQ(session.exchange(to_radio({0x18, 0x01})), from_radio({0xFB}));
  EXPECT_TRUE(session.radio().state().powered_on);
}

TEST(SimPower, StartsOffWhenAskedAndStreamsNothingWhileOff) {
  SimulatorOptions options;
  options.initial_state.powered_on = false;
  options.initial_state.scope_on = true;
  options.initial_state.scope_output = true;
  SimSession session(options);
  ASSERT_TRUE(session.ready());
  // Scope and its output are both switched on, yet nothing at all arrives in 300 ms and no sweep
  // is counted.
  EXPECT_TRUE(session.collect(300ms).empty());
  EXPECT_EQ(session.radio().sweeps_sent(), 0u);
}

TEST(SimFrontPanel, ReportsDialAndModeChangesUnaskedToTheBroadcastAddress) {
  SimSession session;
  ASSERT_TRUE(session.ready());
  session.radio().turn_dial(+1'000);
  // 14,074,000 + 1,000 = 14,075,000 Hz, reported in BCD lowest byte first (00 50 07 14 00) to
  // destination 00 instead of E0.
  EXPECT_EQ(session.next_reply(), from_radio({0x00, 0x00, 0x50, 0x07, 0x14, 0x00}, 0x00));
  session.radio().turn_dial(-75'000'000);  // stops at the bottom of the range
  // The clamped result encodes as 00 00 03 00 00, that is 30,000 Hz.
  EXPECT_EQ(session.next_reply(), from_radio({0x00, 0x00, 0x00, 0x03, 0x00, 0x00}, 0x00));
  session.radio().tune(7'074'000);
  // Tuning directly is reported the same way: 7,074,000 Hz is 00 40 07 07 00.
  EXPECT_EQ(session.next_reply(), from_radio({0x00, 0x00, 0x40, 0x07, 0x07, 0x00}, 0x00));
  session.radio().change_mode(0x03, 2);
  // The mode report carries the mode code and then the filter, as passed to change_mode.
  EXPECT_EQ(session.next_reply(), from_radio({0x01, 0x03, 0x02}, 0x00));
  // The poll agrees with what was reported.
  EXPECT_EQ(session.exchange(to_radio({0x04})), from_radio({0x04, 0x03, 0x02}));

  // The Silent fault also suppresses these unasked reports, not only replies.
  session.radio().set_fault(Fault::Silent, true);
  session.radio().turn_dial(+10);
  EXPECT_EQ(session.next_reply(200ms), std::nullopt);
}

TEST(SimMeters, SMeterWhileReceivingTransmitMetersWhileTransmitting) {
  SimulatorOptions options;
  options.initial_state.rf_power = 200;
  options.initial_state.comp_level = 100;
  SimSession session(options);
  ASSERT_TRUE(session.ready());
  // Reads one meter and decodes its four BCD digits from bytes 6 and 7 of the nine-byte reply. For
  // example, 01 87 gives 0*1000 + 1*100 + 8*10 + 7 = 187. A missing or wrongly sized reply yields
  // -1, which fails every check below.
  const auto reading = [&](std::uint8_t meter) -> int {
    const auto reply = session.exchange(to_radio({0x15, meter}));
    if (!reply || reply->size() != 9) return -1;
    const int high = (*reply)[6], low = (*reply)[7];
    return (high >> 4) * 1000 + (high & 0x0F) * 100 + (low >> 4) * 10 + (low & 0x0F);
  };
  // While receiving, meter 02 reads above zero and meters 11 to 14 read zero.
  EXPECT_GT(reading(0x02), 0);
  for (std::uint8_t meter : {0x11, 0x12, 0x13, 0x14})
    EXPECT_EQ(reading(meter), 0);

  // Keys the transmitter from the controller; the acknowledgement is FB.
  EXPECT_EQ(session.exchange(to_radio({0x1C, 0x00, 0x01})), from_radio({0xFB}));
  // Once transmitting, meter 02 drops to zero.
  EXPECT_EQ(reading(0x02), 0);
  // Po follows the RF power setting as the radio codes it: 200 of 255 is 78 W, between 75 W
  // (183) and 100 W (213).
  EXPECT_NEAR(reading(0x11), 187, 3);
  EXPECT_GT(reading(0x12), 0);
  EXPECT_GT(reading(0x13), 0);
  // With comp_level set to 100, meter 14 is expected near 50.
  EXPECT_NEAR(reading(0x14), 50, 5);

  // Unkeying happens on the simulated radio itself, not by command. The 1C 00 poll then reports
  // 00, and Po returns to zero.
  session.radio().key_transmitter(false);  // released on the radio itself
  EXPECT_EQ(session.exchange(to_radio({0x1C, 0x00})), from_radio({0x1C, 0x00, 0x00}));
  EXPECT_EQ(reading(0x11), 0);
}

// One reassembled sweep: the division numbers in arrival order and the amplitude points of every
// division after the first.
struct Sweep {
  std::vector<std::uint8_t> divisions;
  std::vector<std::uint8_t> points;
};

// Sweeps that start with division 01 (or, without it, with 02) and end with division 11.
std::vector<Sweep> sweeps_in(const std::vector<Bytes>& frames) {
  // Scope frames that arrive before any sweep has started are skipped by the `current` check
  // below. An unfinished sweep at the end of `frames` is dropped.
  std::vector<Sweep> sweeps;
  std::optional<Sweep> current;
  for (const auto& f : frames) {
    if (!is_scope_frame(f)) continue;
    // Byte 6 is the scope selector, 7 the division number and 8 the division count. Amplitudes run
    // from byte 9 up to the closing FD.
    EXPECT_GE(f.size(), 10u);
    EXPECT_EQ(f[6], 0x00);  // main scope
    EXPECT_EQ(f[8], 0x11);  // eleven divisions
    const std::uint8_t division = f[7];
    // A sweep opens on division 01. It also opens on 02 when no sweep is in progress, which is how
    // sweeps are still found when division 01 is dropped.
    if (division == 0x01 || (division == 0x02 && (!current || current->divisions.empty() ||
                                                  current->divisions.back() == 0x11))) {
      current = Sweep{};
    }
    if (!current) continue;
    current->divisions.push_back(division);
    // Division 01 is left out of the points because it carries the scope's geometry rather than
    // amplitudes.
    if (division != 0x01) current->points.insert(current->points.end(), f.begin() + 9, f.end() - 1);
    if (division == 0x11) {
      sweeps.push_back(*current);
      current.reset();
    }
  }
  return sweeps;
}

TEST(SimScope, StreamsSweepsOf475PointsInElevenDivisionsOnlyWhileBothSwitchesAreOn) {
  SimSession session;
  ASSERT_TRUE(session.ready());
  // 27 10 01 switches the scope on; 27 11 01 below switches its output on. Sweeps should flow only
  // once both are set.
  EXPECT_EQ(session.exchange(to_radio({0x27, 0x10, 0x01})), from_radio({0xFB}));
  EXPECT_TRUE(sweeps_in(session.collect(200ms)).empty());  // scope on, output still off
  EXPECT_EQ(session.exchange(to_radio({0x27, 0x11, 0x01})), from_radio({0xFB}));

  const auto frames = session.collect(1000ms);
  const auto sweeps = sweeps_in(frames);
  // Paced: roughly ten a second, never a flood.
  EXPECT_GE(sweeps.size(), 5u);
  EXPECT_LE(sweeps.size(), 16u);
  // Division numbers are BCD, so 09 is followed by 10 and then 11.
  const std::vector<std::uint8_t> all_divisions{0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                                0x07, 0x08, 0x09, 0x10, 0x11};
  for (const auto& sweep : sweeps) {
    EXPECT_EQ(sweep.divisions, all_divisions);
    EXPECT_EQ(sweep.points.size(), 475u);
    // No point may exceed 160.
    EXPECT_LE(*std::max_element(sweep.points.begin(), sweep.points.end()), 160);
  }
  ASSERT_FALSE(sweeps.empty());
  // A noise floor with carriers standing out of it.
  const auto& points = sweeps.front().points;
  std::vector<std::uint8_t> sorted(points);
  std::sort(sorted.begin(), sorted.end());
  // The median point is at most 40 (the noise floor) and the highest point is at least 60 (a
  // carrier).
  EXPECT_LE(sorted[sorted.size() / 2], 40);
  EXPECT_GE(sorted.back(), 60);

  // Division 01 carries the centre frequency and the half span, not amplitudes.
  const auto header = std::find_if(frames.begin(), frames.end(), [](const Bytes& f) {
    return is_scope_frame(f) && f[7] == 0x01;
  });
  ASSERT_NE(header, frames.end());
  // Byte 9 on: mode 00 (centre), then the centre 14,074,000 Hz as 00 00 40 07 14 00, then the half
  // span 00 00 50 02 00 (25,000 Hz), out-of-range 00, and FD.
  EXPECT_EQ(Bytes(header->begin() + 9, header->end()),
            (Bytes{0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0x00, 0x50, 0x02, 0x00, 0x00, 0x00, 0xFD}));

  // Polls still get through while the scope streams.
  EXPECT_EQ(session.exchange(to_radio({0x03})), from_radio({0x03, 0x00, 0x40, 0x07, 0x14, 0x00}));

  EXPECT_EQ(session.exchange(to_radio({0x27, 0x11, 0x00})), from_radio({0xFB}));
  // Discards whatever was already on its way before the output was switched off.
  session.collect(100ms);
  EXPECT_TRUE(sweeps_in(session.collect(300ms)).empty());
}

// Division 01 tells the picture's geometry: FE FE E0 94 27 00 00 01 11, the mode (00 centre,
// 01 fixed), the centre (or lower edge), the ± span (or upper edge), out of range (00), FD.
TEST(SimScope, DivisionOneCarriesTheScopesModeCentreAndSpan) {
  SimulatorOptions options;
  options.initial_state.scope_on = true;
  options.initial_state.scope_output = true;
  SimSession session(options);
  ASSERT_TRUE(session.ready());
  // Collects for 600 ms and returns the first division-01 frame seen, or an empty frame if none
  // arrived.
  const auto first_division = [&] {
    for (const Bytes& f : session.collect(600ms))
      if (is_scope_frame(f) && f[7] == 0x01) return f;
    return Bytes{};
  };
  EXPECT_EQ(first_division(), from_radio({0x27, 0x00, 0x00, 0x01, 0x11, 0x00, 0x00, 0x40, 0x07,
                                          0x14, 0x00, 0x00, 0x50, 0x02, 0x00, 0x00, 0x00}));
  // Sets the span to 00 50 00 00 00 (5,000 Hz), which the next header should echo in place of
  // 25,000.
  EXPECT_EQ(session.exchange(to_radio({0x27, 0x15, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00})),
            from_radio({0xFB}));
  EXPECT_EQ(first_division(), from_radio({0x27, 0x00, 0x00, 0x01, 0x11, 0x00, 0x00, 0x40, 0x07,
                                          0x14, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00}));
  RadioState fixed = session.radio().state();
  fixed.scope_fixed = true;
  fixed.scope_fixed_lower_hz = 7'000'000;
  fixed.scope_fixed_upper_hz = 7'300'000;
  // Switches to fixed mode directly in the state. The header then shows mode 01, the lower edge
  // 7,000,000 Hz (00 00 00 07 00) and the upper edge 7,300,000 Hz (00 00 30 07 00).
  session.radio().set_state(fixed);
  EXPECT_EQ(first_division(), from_radio({0x27, 0x00, 0x00, 0x01, 0x11, 0x01, 0x00, 0x00, 0x00,
                                          0x07, 0x00, 0x00, 0x00, 0x30, 0x07, 0x00, 0x00}));
}

TEST(SimScope, DropDivisionOneLeavesTheOtherTenDivisions) {
  SimulatorOptions options;
  options.initial_state.scope_on = true;
  options.initial_state.scope_output = true;
  SimSession session(options);
  ASSERT_TRUE(session.ready());
  session.radio().set_fault(Fault::DropDivisionOne, true);
  // Discards sweeps that were under way when the fault was set.
  session.collect(100ms);
  const auto sweeps = sweeps_in(session.collect(500ms));
  ASSERT_FALSE(sweeps.empty());
  for (const auto& sweep : sweeps) {
    // Without division 01, each sweep starts at 02 and has ten divisions. It still has all 475
    // points, since division 01 carried none.
    EXPECT_EQ(sweep.divisions.front(), 0x02);
    EXPECT_EQ(sweep.divisions.size(), 10u);
    EXPECT_EQ(sweep.points.size(), 475u);
  }
}

TEST(SimFaults, SilentRadioCarriesOutCommandsButAnswersNothing) {
  SimSession session;
  ASSERT_TRUE(session.ready());
  session.radio().set_fault(Fault::Silent, true);
  // No reply comes, but the split setting is still applied, as the state shows.
  EXPECT_EQ(session.exchange(to_radio({0x0F, 0x01})), std::nullopt);
  EXPECT_TRUE(session.radio().state().split);
  session.radio().set_fault(Fault::Silent, false);
  EXPECT_EQ(session.exchange(to_radio({0x0F})), from_radio({0x0F, 0x01}));
}

TEST(SimFaults, EchoSendsTheControllersFrameBackBeforeTheReply) {
  SimSession session;
  ASSERT_TRUE(session.ready());
  session.radio().set_fault(Fault::Echo, true);
  session.send(to_radio({0x03}));
  // With Echo set, the raw bytes read back are the request itself followed by the reply.
  const Bytes raw = session.raw_for(200ms);
  Bytes expected = to_radio({0x03});
  const Bytes reply = from_radio({0x03, 0x00, 0x40, 0x07, 0x14, 0x00});
  expected.insert(expected.end(), reply.begin(), reply.end());
  EXPECT_EQ(raw, expected);
}

TEST(SimFaults, GarbageBetweenFramesLeavesEveryReplyRecoverable) {
  SimSession session;
  ASSERT_TRUE(session.ready());
  session.radio().set_fault(Fault::Garbage, true);
  session.send(to_radio({0x0F}));
  session.send(to_radio({0x11}));
  const Bytes raw = session.raw_for(200ms);
  const Bytes first = from_radio({0x0F, 0x00});
  const Bytes second = from_radio({0x11, 0x00});
  // The garbage adds bytes beyond the two replies.
  EXPECT_GT(raw.size(), first.size() + second.size());     // something came in between
  // Two frames contribute exactly four FE, so the garbage holds no FE that could be taken for a
  // preamble.
  EXPECT_EQ(std::count(raw.begin(), raw.end(), 0xFE), 4);  // no false preamble
  std::vector<std::uint8_t> buffer(raw);
  std::vector<Bytes> frames;
  // Cutting the raw bytes recovers exactly the two replies, in order.
  cut_frames(buffer, frames);
  EXPECT_EQ(frames, (std::vector<Bytes>{first, second}));
}

TEST(SimFaults, ClosingThePortFailsTheControllersReadsAndReopeningGivesANewPort) {
  SimSession session;
  ASSERT_TRUE(session.ready());
  const std::string first_path = session.radio().port_path();
  session.radio().set_fault(Fault::ClosePort, true);
  std::vector<std::uint8_t> chunk(64);
  comm::ReadOutcome outcome;
  // Reads up to 20 times until one fails. Reads that return data or nothing in between are
  // ignored.
  for (int i = 0; i < 20 && outcome.kind != comm::ReadOutcome::Kind::Failed; ++i) {
    outcome = session.port().read(chunk);
  }
  EXPECT_EQ(outcome.kind, comm::ReadOutcome::Kind::Failed);
  EXPECT_FALSE(outcome.error.empty());

  session.radio().set_fault(Fault::ClosePort, false);
  ASSERT_FALSE(session.radio().fault(Fault::ClosePort));
  // Opens whatever path the radio reports after the port is reopened.
  auto reopened = comm::SerialPort::open(session.radio().port_path(), 115200);
  ASSERT_TRUE(reopened) << reopened.error();
  ASSERT_TRUE(reopened->write_all(to_radio({0x0F})));
  std::vector<std::uint8_t> buffer;
  // Up to 50 reads, until the seven bytes of FE FE E0 94 0F 00 FD have arrived.
  for (int i = 0; i < 50 && buffer.size() < 7; ++i) {
    const auto got = reopened->read(chunk);
    if (got.kind == comm::ReadOutcome::Kind::Data)
      buffer.insert(buffer.end(), chunk.begin(),
                    chunk.begin() + static_cast<std::ptrdiff_t>(got.count));
  }
  EXPECT_EQ(buffer, from_radio({0x0F, 0x00}));
}

TEST(SimLog, InMemoryLogKeepsTheNewestFramesWithinItsLimit) {
  SimulatorOptions options;
  options.memory_log_limit = 8;
  SimSession session(options);
  ASSERT_TRUE(session.ready());
  for (unsigned level = 0; level < 30; ++level) {
    // Encodes the level as two BCD digits; for example, 29 becomes 0x29.
    const auto bcd = static_cast<std::uint8_t>((level / 10) << 4 | level % 10);
    EXPECT_EQ(session.exchange(to_radio({0x14, 0x01, 0x00, bcd})), from_radio({0xFB}));
  }
  const auto log = session.radio().received_frames();
  EXPECT_LE(log.size(), 8u);
  ASSERT_FALSE(log.empty());
  // The newest frame, level 29, is among the frames kept.
  EXPECT_EQ(log.back().bytes, to_radio({0x14, 0x01, 0x00, 0x29}));
}

TEST(SimLog, KeepsEveryReceivedFrameWithItsTimeInMemoryAndInTheLogFile) {
  const veltrona::testing::TempDir scratch;
  const auto dir = scratch.path();
  SimulatorOptions options;
  options.log_path = dir / "frames.log";
  options.link_path = dir / "radio";
  {
    SimSession session(options);
    ASSERT_TRUE(session.ready());
    // The link path is a symbolic link to the pseudo-terminal the radio serves.
    EXPECT_EQ(std::filesystem::read_symlink(options.link_path).string(),
              session.radio().port_path());
    const auto before = std::chrono::steady_clock::now();
    session.send(to_radio({0x03}));
    // Two frames in one write, the second after a burst of noise.
    Bytes two = to_radio({0x14, 0x01});
    // The noise 00 12 FD has no FE FE in front of it, so it must not be logged as a frame.
    two.insert(two.end(), {0x00, 0x12, 0xFD});
    const Bytes poll = to_radio({0x1C, 0x00});
    two.insert(two.end(), poll.begin(), poll.end());
    session.send(two);
    // Waits up to 1 s until all three frames are logged, since the second write holds two of them.
    ASSERT_TRUE(session.radio().wait_for_log(
        [](const std::vector<ReceivedFrame>& log) { return log.size() >= 3; }, 1000ms));
    const auto log = session.radio().received_frames();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].bytes, to_radio({0x03}));
    EXPECT_EQ(log[1].bytes, to_radio({0x14, 0x01}));
    EXPECT_EQ(log[2].bytes, to_radio({0x1C, 0x00}));
    EXPECT_GE(log[0].time, before);
    EXPECT_LE(log[0].time, log[1].time);
    // The test expects this 10 ms wait to succeed on the 1C 00 frame, which is already in the log.
    EXPECT_TRUE(session.radio().wait_for_frame(
        [](const ReceivedFrame& f) {
          return frame_starts_with(f, {0x1C, 0x00});
        },
        10ms));
    // Clearing empties only the in-memory log; the file below still holds all three lines.
    session.radio().clear_log();
    EXPECT_TRUE(session.radio().received_frames().empty());
  }
  // Ending the session removes the link.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(options.link_path)));
  std::ifstream file(options.log_path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  // Each file line holds a time containing "Z +" and ends with the frame in spaced hexadecimal.
  EXPECT_NE(lines[0].find("Z +"), std::string::npos);
  EXPECT_TRUE(lines[0].ends_with(" FE FE 94 E0 03 FD")) << lines[0];
  EXPECT_TRUE(lines[2].ends_with(" FE FE 94 E0 1C 00 FD")) << lines[2];
}

TEST(SimLog, RefusesToReplaceAFileThatIsNotALink) {
  const veltrona::testing::TempDir scratch;
  const auto dir = scratch.path();
  std::ofstream(dir / "precious") << "keep me";
  SimulatorOptions options;
  options.link_path = dir / "precious";
  // The link path names an ordinary file, so start must fail and leave the file's contents as they
  // were.
  const auto started = SimulatedRadio::start(options);
  EXPECT_FALSE(started);
  std::ifstream kept(dir / "precious");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");
}

}  // namespace
}  // namespace veltrona::sim::testing
