// The CI-V byte level: frame layout, the BCD fields and the cutting of the received stream.
#include "veltrona/comm/civ_codec.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrona::comm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Every frame sent is laid out as FE FE, the address bytes 94 then E0, the command, an optional
// sub-command, the data, and a closing FD. With std::nullopt no sub-command byte is written, so
// the frame is six bytes long.
TEST(BuildFrame, LaysOutAddressesCommandSubCommandAndData) {
  EXPECT_THAT(build_frame(0x03, std::nullopt), ElementsAre(0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD));
  const Bytes level{0x01, 0x28};
  // The data 01 28 is the two-byte BCD field that encode_level gives for 128, placed after the
  // sub-command 01.
  EXPECT_THAT(build_frame(0x14, 0x01, level),
              ElementsAre(0xFE, 0xFE, 0x94, 0xE0, 0x14, 0x01, 0x01, 0x28, 0xFD));
  // Data bytes go out unchanged, even ones that look like frame markers.
  const Bytes odd{0xFD, 0xFE};
  // No escaping is applied: the data bytes FD FE are copied as they are, and the frame's own FD
  // still comes last.
  EXPECT_THAT(build_frame(0x1A, std::nullopt, odd),
              ElementsAre(0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0xFD, 0xFE, 0xFD));
}

// Command 25 reads or sets a frequency and 26 a mode; the byte after it is 00 for the selected VFO
// and 01 for the unselected one. Data follows only when a value is given, so a frame without data
// is a read.
TEST(VfoFrames, ReadAndSetEitherVfoAsTheRadioNamesThem) {
  struct Case {
    CivFrame frame;
    Bytes expected;
  };
  // 7'052'000 becomes 00 20 05 07 00, its ten digits in pairs with the lowest first. In the mode
  // frames Usb gives 01 and Cw gives 03; the data flag and the filter number follow.
  const Case cases[] = {
      {encode_vfo_frequency(VfoSlot::Selected), {0xFE, 0xFE, 0x94, 0xE0, 0x25, 0x00, 0xFD}},
      {encode_vfo_frequency(VfoSlot::Unselected), {0xFE, 0xFE, 0x94, 0xE0, 0x25, 0x01, 0xFD}},
      {encode_vfo_frequency(VfoSlot::Unselected, 7'052'000),
       {0xFE, 0xFE, 0x94, 0xE0, 0x25, 0x01, 0x00, 0x20, 0x05, 0x07, 0x00, 0xFD}},
      {encode_vfo_mode(VfoSlot::Selected), {0xFE, 0xFE, 0x94, 0xE0, 0x26, 0x00, 0xFD}},
      {encode_vfo_mode(VfoSlot::Unselected, Mode::Usb, true, 2),
       {0xFE, 0xFE, 0x94, 0xE0, 0x26, 0x01, 0x01, 0x01, 0x02, 0xFD}},
      {encode_vfo_mode(VfoSlot::Selected, Mode::Cw, false, 3),
       {0xFE, 0xFE, 0x94, 0xE0, 0x26, 0x00, 0x03, 0x00, 0x03, 0xFD}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(c.frame, ElementsAreArray(c.expected));
}

// field holds the five BCD bytes expected for hz.
struct FrequencyCase {
  std::uint64_t hz;
  Bytes field;
};

// Worked example: 14'074'000 written as ten digits is 0014074000; its pairs taken from the right
// are 00, 40, 07, 14, 00. 9'999'999'999 is the largest value the five bytes can hold.
TEST(FrequencyField, EncodesAndDecodesLeastSignificantPairFirst) {
  const FrequencyCase cases[] = {
      {14'074'000, {0x00, 0x40, 0x07, 0x14, 0x00}},
      {7'100'000, {0x00, 0x00, 0x10, 0x07, 0x00}},
      {0, {0x00, 0x00, 0x00, 0x00, 0x00}},
      {74'800'000, {0x00, 0x00, 0x80, 0x74, 0x00}},
      {9'999'999'999, {0x99, 0x99, 0x99, 0x99, 0x99}},
      {1'234'567'891, {0x91, 0x78, 0x56, 0x34, 0x12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_THAT(encode_frequency(c.hz), ElementsAreArray(c.field));
    // decode_frequency takes a span of fixed extent 5, so each field is passed as exactly five
    // bytes.
    EXPECT_EQ(decode_frequency(std::span<const std::uint8_t, 5>(c.field.data(), 5)), c.hz);
  }
}

// 12'345'678'901 has eleven digits and only the low ten survive: 2345678901 gives 01 89 67 45 23.
// Decoding does not check that each nibble is a decimal digit, so all FF decodes as 15 ×
// 1'111'111'111 = 16'666'666'665.
TEST(FrequencyField, DropsDigitsAboveOneGigahertzAndKeepsOddNibbles) {
  EXPECT_THAT(encode_frequency(12'345'678'901), ElementsAre(0x01, 0x89, 0x67, 0x45, 0x23));
  const Bytes odd{0x0F, 0x00, 0x00, 0x00, 0x00};  // low nibble 15 counts as 15 Hz
  EXPECT_EQ(decode_frequency(std::span<const std::uint8_t, 5>(odd.data(), 5)), 15u);
  const Bytes top{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(decode_frequency(std::span<const std::uint8_t, 5>(top.data(), 5)), 16'666'666'665u);
}

// A level is three BCD digits in two bytes, so 128 is 01 28 and 255 is 02 55.
TEST(LevelField, EncodesEveryLevelAndDecodesItBack) {
  EXPECT_THAT(encode_level(0), ElementsAre(0x00, 0x00));
  EXPECT_THAT(encode_level(5), ElementsAre(0x00, 0x05));
  EXPECT_THAT(encode_level(128), ElementsAre(0x01, 0x28));
  EXPECT_THAT(encode_level(255), ElementsAre(0x02, 0x55));
  // The loop counter is an int so that it can pass 255 and the loop can end; a uint8 counter would
  // wrap.
  for (int level = 0; level <= 255; ++level) {
    const auto field = encode_level(static_cast<std::uint8_t>(level));
    ASSERT_EQ(decode_level(field), level);
  }
}

struct LevelCase {
  Bytes field;
  int level;
};

// decode_level is lenient. An empty field gives 0, and a single byte is read nibble by nibble
// without a clamp, so FF gives 15 × 10 + 15 = 165. Longer fields are clamped to 255: 02 56 is 256
// and 01 00 00 is 10000, and both come out as 255. Leading zero bytes do not count, so 00 00 01 20
// gives 120.
TEST(LevelField, DecodesShortLongAndOutOfRangeFields) {
  const LevelCase cases[] = {
      {{}, 0},
      {{0x42}, 42},
      {{0xFF}, 165},  // one byte: not clamped, nibbles taken as they are
      {{0x00, 0x05}, 5},
      {{0x01, 0x28}, 128},
      {{0x02, 0x55}, 255},
      {{0x02, 0x56}, 255},
      {{0x09, 0x99}, 255},
      {{0x01, 0x00, 0x00}, 255},
      {{0x00, 0x00, 0x01, 0x20}, 120},
      // A long field must not wrap around to a small value.
      {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 255},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.field));
    EXPECT_EQ(decode_level(c.field), c.level);
  }
}

// read_level is strict where decode_level clamps. An empty field, a value above 255 (02 56, 01 00
// 00) and any nibble that is not a decimal digit (1A, A0) give no value at all.
TEST(LevelField, ReadsOnlyDecimalFieldsUpTo255AsTheRadioReports) {
  const struct {
    Bytes field;
    std::optional<int> level;
  } cases[] = {
      {{0x00, 0x00}, 0},
      {{0x01, 0x28}, 128},
      {{0x02, 0x55}, 255},
      {{0x00, 0x00, 0x01, 0x20}, 120},
      {{}, std::nullopt},
      {{0x02, 0x56}, std::nullopt},
      {{0x09, 0x99}, std::nullopt},
      {{0x01, 0x00, 0x00}, std::nullopt},
      {{0x00, 0x1A}, std::nullopt},
      {{0xA0, 0x00}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.field));
    const auto read = read_level(c.field);
    // The presence of a value is checked first, so the value itself is compared only when both
    // sides hold one.
    ASSERT_EQ(read.has_value(), c.level.has_value());
    if (read) {
      EXPECT_EQ(*read, *c.level);
    }
  }
}

// Runs the splitter once and collects what it hands over.
std::vector<Bytes> split(Bytes& buffer) {
  // split_frames removes what it consumes from buffer in place and calls the callback once for
  // each frame it accepts; the bytes it keeps stay in buffer for the next read.
  std::vector<Bytes> frames;
  split_frames(buffer, [&](std::span<const std::uint8_t> frame) {
    frames.emplace_back(frame.begin(), frame.end());
  });
  return frames;
}

// left holds the bytes that must still be in the buffer after a single pass.
struct SplitCase {
  std::string name;
  Bytes input;
  std::vector<Bytes> frames;
  Bytes left;
};

// What the radio takes after 21 00 (IC-7300 CI-V reference): 25 and 26 are in the frame table.
TEST(OffsetField, CarriesTheOffsetWithItsSign) {
  // The offset is two BCD bytes with the low pair first, then a sign byte: 00 for positive and 01
  // for negative. So 1'234 gives 34 12 00 and -50 gives 50 00 01.
  struct OffsetCase {
    int hz;
    Bytes field;
  };
  const OffsetCase offsets[] = {
      {0, {0x00, 0x00, 0x00}},   {100, {0x00, 0x01, 0x00}},   {1'234, {0x34, 0x12, 0x00}},
      {-50, {0x50, 0x00, 0x01}}, {9'999, {0x99, 0x99, 0x00}}, {-9'999, {0x99, 0x99, 0x01}},
  };
  for (const OffsetCase& c : offsets)
    EXPECT_THAT(encode_rit_offset(c.hz), ElementsAreArray(c.field)) << c.hz;
}

// Frames from the radio carry E0 then 94, the reverse of what is sent, so a frame with 94 E0 is
// the program's own echo and is dropped. Bytes are removed only along with a complete frame,
// whether it is accepted or rejected. Stray bytes before a partial frame, or with no FE FE pair at
// all, stay in the buffer.
TEST(SplitFrames, CutsAcceptsAndRejectsAsTheRadioStreamRequires) {
  // A reply to command 03 carrying 14'074'000 in the BCD layout tested above.
  const Bytes frequency{0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD};
  // The FB reply, which the test names an acknowledgement.
  const Bytes ok{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};
  // A frame whose destination byte is 00 instead of E0; it is still accepted.
  const Bytes broadcast{0xFE, 0xFE, 0x00, 0x94, 0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD};
  const SplitCase cases[] = {
      {"stray bytes before a frame",
       {0x00, 0x11, 0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD},
       {frequency},
       {}},
      {"incomplete frame waits",
       {0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x40},
       {},
       {0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x40}},
      {"own echo rejected", {0xFE, 0xFE, 0x94, 0xE0, 0x14, 0x01, 0x01, 0x28, 0xFD}, {}, {}},
      {"broadcast accepted", broadcast, {broadcast}, {}},
      {"acknowledgement accepted", ok, {ok}, {}},
      {"negative acknowledgement accepted",
       {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD},
       {{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}},
       {}},
      {"two frames in one read, in order",
       [&] {
         // Both frames in one buffer must come out in one pass and in their order.
         Bytes both = frequency;
         both.insert(both.end(), ok.begin(), ok.end());
         return both;
       }(),
       {frequency, ok},
       {}},
      {"three FE preamble rejected", {0xFE, 0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}, {}, {}},
      {"too short rejected", {0xFE, 0xFE, 0xE0, 0x94, 0xFD}, {}, {}},
      {"wrong source rejected", {0xFE, 0xFE, 0xE0, 0x95, 0xFB, 0xFD}, {}, {}},
      {"no preamble keeps everything", {0x01, 0xFE, 0x02, 0xFD}, {}, {0x01, 0xFE, 0x02, 0xFD}},
      {"one byte waits", {0xFE}, {}, {0xFE}},
      {"complete frame then a partial one",
       [&] {
         // The 07 before the partial frame is kept because no later frame has completed yet.
         Bytes input = ok;
         input.insert(input.end(), {0x07, 0xFE, 0xFE, 0xE0});
         return input;
       }(),
       {ok},
       {0x07, 0xFE, 0xFE, 0xE0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from its own copy of the input, so no bytes carry over from an earlier
    // case.
    Bytes buffer = c.input;
    EXPECT_EQ(split(buffer), c.frames);
    EXPECT_EQ(buffer, c.left);
  }
}

// With 1025 bytes and FE FE at index 3, the partial frame is over the 1024-byte limit. The bytes
// up to and including the first FE are dropped, which leaves 1025 - 4 = 1021 bytes.
TEST(SplitFrames, GivesUpAPartialFrameOnlyPastTheLimit) {
  Bytes buffer(1025, 0x00);
  buffer[3] = 0xFE;
  buffer[4] = 0xFE;
  EXPECT_TRUE(split(buffer).empty());
  ASSERT_EQ(buffer.size(), 1021u);
  EXPECT_EQ(buffer[0], 0xFE);  // the second FE of the pair now leads

  // At exactly 1024 bytes nothing is given up.
  Bytes at_limit(1024, 0x00);
  at_limit[3] = 0xFE;
  at_limit[4] = 0xFE;
  EXPECT_TRUE(split(at_limit).empty());
  EXPECT_EQ(at_limit.size(), 1024u);
}

// Feeding one byte at a time checks that the frame is handed over only when its FD arrives, and
// only once, and that the buffer is left empty.
TEST(SplitFrames, FrameCompletedAcrossReadsIsHandedOverOnce) {
  const Bytes frame{0xFE, 0xFE, 0xE0, 0x94, 0x15, 0x02, 0x01, 0x20, 0xFD};
  Bytes buffer;
  std::vector<Bytes> seen;
  for (const std::uint8_t byte : frame) {
    buffer.push_back(byte);
    for (auto& f : split(buffer))
      seen.push_back(f);
  }
  EXPECT_EQ(seen, std::vector<Bytes>{frame});
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace veltrona::comm
