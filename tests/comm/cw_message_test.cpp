// A CW keyer message: the IC-7300's character set checked before anything is sent, its upper
// case sent, and the 17 frames of at most 30 characters it goes out in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veltrona/comm/cw_message.hpp"

namespace veltrona::testing {
namespace {

using Frames = std::vector<std::string>;

TEST(CwMessage, CutIntoFramesOfThirtyAtMostAfterASpace) {
  struct Case {
    const char* text;
    Frames frames;
  };
  const Case cases[] = {
      {"cq cq de f4abcd k", {"CQ CQ DE F4ABCD K"}},
      // 70 characters: each frame ends after the last space within its 30.
      {"cq cq de f4abcd f4abcd pse k qrv 40m 20m = rst 599 tu 73 de f4abcd k k",
       {"CQ CQ DE F4ABCD F4ABCD PSE K ", "QRV 40M 20M = RST 599 TU 73 ", "DE F4ABCD K K"}},
      // Exactly 30: one frame.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"}},
      // One word longer than a frame is cut at 30.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "456789"}},
      // A joined pair is never parted from its '^'.
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAA^AR", {"AAAAAAAAAAAAAAAAAAAAAAAAAAAA", "^AR"}},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAA^AR", {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "^AR"}},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAA^AR", {"AAAAAAAAAAAAAAAAAAAAAAAAAAA^AR"}},
      // Every sign the keyer sends besides letters and digits.
      {"/?.-,:'()=+\"@ ^sk", {"/?.-,:'()=+\"@ ^SK"}},
  };
  for (const Case& c : cases) {
    const auto frames = comm::cw_message_frames(c.text);
    ASSERT_TRUE(frames.ok()) << c.text << ": " << frames.error();
    EXPECT_EQ(*frames, c.frames) << c.text;
    for (const std::string& frame : *frames)
      EXPECT_LE(frame.size(), 30u) << frame;
  }
}

TEST(CwMessage, RefusedTextNamesTheCharacterAndSendsNothing) {
  struct Case {
    const char* text;
    const char* named;  // what the refusal must quote
  };
  const Case cases[] = {
      {"", "vide"},       {"CQ DE F4ÉCD", "« É »"}, {"tu 73 é", "« é »"},
      {"CQ #1", "« # »"}, {"CQ\tDE", "« \t »"},     {"QRV !", "« ! »"},
      {"fin ^A", "^AR"},  {"^A R", "^AR"},          {"^^AR", "^AR"},
  };
  for (const Case& c : cases) {
    const auto frames = comm::cw_message_frames(c.text);
    ASSERT_FALSE(frames.ok()) << c.text;
    EXPECT_NE(frames.error().find(c.named), std::string::npos) << c.text << ": " << frames.error();
  }
}

}  // namespace
}  // namespace veltrona::testing
