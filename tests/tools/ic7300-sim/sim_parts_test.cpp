// The simulator's pieces on their own: how it cuts the controller's bytes into frames (long
// wake-up preambles, restarts, noise) and how it reads the script lines of its executable.
#include <gtest/gtest.h>

#include <vector>

#include "frame_reader.hpp"
#include "script_line.hpp"

namespace veltrona::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SimFrameReader, CutsFramesAndCountsThePreamble) {
  // Each row feeds its chunks in order to a fresh reader and lists the frames expected, with their
  // preamble lengths.
  struct Row {
    const char* what;
    std::vector<Bytes> chunks;
    std::vector<IncomingFrame> frames;
  };
  const Bytes poll{0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD};
  Bytes wake(150, 0xFE);
  wake.insert(wake.end(), poll.begin(), poll.end());
  // The preamble length counts every FE in front of the body, including the frame's own two: 2 for
  // a plain frame and 152 after 150 extra FE.
  const std::vector<Row> rows = {
      {"one frame", {poll}, {{poll, 2}}},
      {"split across reads", {{0xFE}, {0xFE, 0x94}, {0xE0, 0x03}, {0xFD}}, {{poll, 2}}},
      {"long preamble", {wake}, {{poll, 152}}},
      {"noise before and after", {{0x00, 0xFD, 0x12, 0xFE, 0x33}, poll, {0x44, 0xFD}}, {{poll, 2}}},
      {"a new preamble restarts a cut-off frame",
       {{0xFE, 0xFE, 0x94, 0xE0, 0x14}, poll},
       {{poll, 2}}},
      {"FE FE FD is not a frame", {{0xFE, 0xFE, 0xFD}, poll}, {{poll, 2}}},
      {"two frames in one read",
       {{0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD, 0xFE, 0xFE, 0x94, 0xE0, 0x04, 0xFD}},
       {{poll, 2}, {{0xFE, 0xFE, 0x94, 0xE0, 0x04, 0xFD}, 2}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    FrameReader reader;
    std::vector<IncomingFrame> got;
    for (const auto& chunk : row.chunks) {
      // Frames can come out of any feed, including one that holds only the final FD.
      for (auto& frame : reader.feed(chunk))
        got.push_back(std::move(frame));
    }
    ASSERT_EQ(got.size(), row.frames.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].bytes, row.frames[i].bytes);
      EXPECT_EQ(got[i].preamble_length, row.frames[i].preamble_length);
    }
  }
}

TEST(SimFrameReader, GivesUpABodyThatNeverEnds) {
  FrameReader reader;
  Bytes endless{0xFE, 0xFE, 0x94, 0xE0};
  // 2000 bytes with no FD: the reader returns nothing and abandons the body.
  endless.resize(2000, 0x11);
  EXPECT_TRUE(reader.feed(endless).empty());
  // The stray FD of the endless body does not end a frame; the next real frame is whole.
  const Bytes poll{0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD};
  // The leading FD would close the abandoned body if the reader were still holding it. Instead,
  // only the poll after it comes out.
  Bytes after{0xFD};
  after.insert(after.end(), poll.begin(), poll.end());
  const auto frames = reader.feed(after);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].bytes, poll);
}

TEST(SimScript, ReadsEachKindOfLine) {
  using namespace script;
  // On a parse failure this records the error and returns Nothing. The std::get that follows then
  // throws, so the test fails on that line.
  const auto parsed = [](const char* line) {
    auto action = parse_script_line(line);
    EXPECT_TRUE(action) << line << ": " << action.error();
    return action ? action.value() : ScriptAction{Nothing{}};
  };
  EXPECT_EQ(std::get<TurnDial>(parsed("dial -500")).delta_hz, -500);
  EXPECT_EQ(std::get<TurnDial>(parsed("  dial +25  # a comment")).delta_hz, 25);
  EXPECT_EQ(std::get<Tune>(parsed("tune 7100000")).hz, 7'100'000u);
  const auto mode = std::get<ChangeMode>(parsed("mode CW 2"));
  EXPECT_EQ(mode.mode_code, 0x03);
  EXPECT_EQ(mode.filter, 2);
  // A mode given without a filter gets filter 1.
  EXPECT_EQ(std::get<ChangeMode>(parsed("mode RTTY")).mode_code, 0x04);
  EXPECT_EQ(std::get<ChangeMode>(parsed("mode RTTY")).filter, 1);
  EXPECT_TRUE(std::get<KeyTransmitter>(parsed("ptt on")).on);
  const auto fault = std::get<SetFault>(parsed("fault nodiv1 on"));
  EXPECT_EQ(fault.fault, Fault::DropDivisionOne);
  EXPECT_TRUE(fault.on);
  EXPECT_FALSE(std::get<SetFault>(parsed("fault close off")).on);
  const auto meter = std::get<PinMeter>(parsed("meter 1A 200"));
  EXPECT_EQ(meter.meter, 0x1A);
  EXPECT_EQ(meter.reading, 200);
  // "free" unpins the meter, giving no reading.
  EXPECT_EQ(std::get<PinMeter>(parsed("meter 02 free")).reading, std::nullopt);
  EXPECT_EQ(std::get<Sleep>(parsed("sleep 250")).milliseconds, 250u);
  EXPECT_TRUE(std::holds_alternative<ShowState>(parsed("state")));
  EXPECT_TRUE(std::holds_alternative<Quit>(parsed("quit")));
  EXPECT_TRUE(std::holds_alternative<Nothing>(parsed("   # only a comment")));
  EXPECT_TRUE(std::holds_alternative<Nothing>(parsed("")));
}

TEST(SimScript, RejectsMalformedLinesWithATextNamingThem) {
  // These cover a missing or non-numeric argument, a negative frequency, an unknown mode or fault,
  // a filter outside 1 to 3, a missing on/off, a reading above 255, a non-hexadecimal meter,
  // trailing words and an unknown command.
  for (const char* line : {"dial", "dial ten", "tune -5", "mode XYZ", "mode USB 4", "mode USB 0",
                           "ptt maybe", "fault silent", "fault loud on", "meter 02 256",
                           "meter 1G 5", "sleep", "quit now", "warp 9"}) {
    const auto action = parse_script_line(line);
    ASSERT_FALSE(action) << line;
    // Each error text contains the offending line itself.
    EXPECT_NE(action.error().find(line), std::string::npos) << action.error();
  }
}

}  // namespace
}  // namespace veltrona::sim
