// The worker's intake: the unkey first, one waiting command per control whatever the drag, and
// nothing moved across what the radio must see in order.
#include "veltrona/comm/command_intake.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace veltrona::comm {
namespace {

namespace cmd = command;
using Commands = std::vector<RadioCommand>;

// take returns nothing once the intake is empty; the order in which it hands commands out is the
// order these tests check.
Commands taken(CommandIntake& intake) {
  Commands out;
  while (auto next = intake.take())
    out.push_back(*next);
  return out;
}

// Each call uses a fresh intake, so the cases do not share state.
Commands through(const Commands& in) {
  CommandIntake intake;
  for (const RadioCommand& c : in)
    intake.add(c);
  return taken(intake);
}

TEST(CommandIntake, WhatGoesOutAndInWhichOrder) {
  struct Case {
    const char* what;
    Commands in;
    Commands out;
  };
  // The rules shown here: SetPtt{false} goes first and drops any keying still waiting, SendMorse
  // included. Repeats for the same control merge into the latest value at the first one's place. A
  // VFO change, a power switch or a mode change each stand as a boundary that later commands of
  // the kinds shown do not merge or move across. Swaps and CW messages are never merged, and
  // StopMorse drops only the messages still waiting.
  const Case cases[] = {
      {"the unkey goes ahead of everything",
       {cmd::SetAfGain{1}, cmd::SetFrequency{7'000'000}, cmd::SwapVfo{}, cmd::SetPtt{false}},
       {cmd::SetPtt{false}, cmd::SetAfGain{1}, cmd::SetFrequency{7'000'000}, cmd::SwapVfo{}}},
      {"an unkey cancels a keying still waiting",
       {cmd::SetFrequency{7'000'000}, cmd::SetPtt{true}, cmd::SetPtt{false}},
       {cmd::SetPtt{false}, cmd::SetFrequency{7'000'000}}},
      {"a keying asked after the unkey stays after it, behind the tuning",
       {cmd::SetPtt{false}, cmd::SetFrequency{7'000'000}, cmd::SetPtt{true}},
       {cmd::SetPtt{false}, cmd::SetFrequency{7'000'000}, cmd::SetPtt{true}}},
      {"a drag leaves one command per control, the latest value, in its first place",
       {cmd::SetAfGain{1}, cmd::SetFrequency{7'000'010}, cmd::SetAfGain{2},
        cmd::SetFrequency{7'000'020}, cmd::SetRfGain{9}, cmd::SetAfGain{3}},
       {cmd::SetAfGain{3}, cmd::SetFrequency{7'000'020}, cmd::SetRfGain{9}}},
      {"a frequency for one VFO stays on its side of a VFO change",
       {cmd::SelectVfo{0}, cmd::SetFrequency{7'000'000}, cmd::SelectVfo{1},
        cmd::SetFrequency{14'000'000}},
       {cmd::SelectVfo{0}, cmd::SetFrequency{7'000'000}, cmd::SelectVfo{1},
        cmd::SetFrequency{14'000'000}}},
      {"levels do not care which VFO is selected",
       {cmd::SetAfGain{1}, cmd::SwapVfo{}, cmd::SetAfGain{2}},
       {cmd::SetAfGain{2}, cmd::SwapVfo{}}},
      {"the data mode stays after the mode whose filter it carries",
       {cmd::SetDataMode{false}, cmd::SetMode{Mode::Usb, 2}, cmd::SetDataMode{true}},
       {cmd::SetDataMode{false}, cmd::SetMode{Mode::Usb, 2}, cmd::SetDataMode{true}}},
      {"a mode and its data flag, clicked twice, go out once each",
       {cmd::SetMode{Mode::Usb, 1}, cmd::SetDataMode{false}, cmd::SetMode{Mode::Lsb, 2},
        cmd::SetDataMode{true}},
       {cmd::SetMode{Mode::Lsb, 2}, cmd::SetDataMode{true}}},
      {"nothing moves before a power switch",
       {cmd::SetAfGain{1}, cmd::SetPower{true}, cmd::SetAfGain{2}},
       {cmd::SetAfGain{1}, cmd::SetPower{true}, cmd::SetAfGain{2}}},
      {"VFO swaps are never merged",
       {cmd::SwapVfo{}, cmd::SwapVfo{}},
       {cmd::SwapVfo{}, cmd::SwapVfo{}}},
      {"the other VFO's frequency stays on its side of a VFO change, and coalesces",
       {cmd::SetOtherVfoFrequency{14'076'000}, cmd::SelectVfo{1},
        cmd::SetOtherVfoFrequency{7'000'000}, cmd::SetOtherVfoFrequency{7'001'000}},
       {cmd::SetOtherVfoFrequency{14'076'000}, cmd::SelectVfo{1},
        cmd::SetOtherVfoFrequency{7'001'000}}},
      {"every CW message goes, in order; an unkey cancels those still waiting",
       {cmd::SendMorse{"CQ"}, cmd::SendMorse{"DE"}, cmd::SetRitOffset{10}, cmd::SetRitOffset{20}},
       {cmd::SendMorse{"CQ"}, cmd::SendMorse{"DE"}, cmd::SetRitOffset{20}}},
      {"a stop of the keyer drops the messages still waiting, not what else waits",
       {cmd::SendMorse{"CQ"}, cmd::SetRit{true}, cmd::SendMorse{"DE"}, cmd::StopMorse{}},
       {cmd::SetRit{true}, cmd::StopMorse{}}},
      {"a CW message is a keying",
       {cmd::SendMorse{"CQ"}, cmd::SetRit{true}, cmd::SetPtt{false}},
       {cmd::SetPtt{false}, cmd::SetRit{true}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(through(c.in), c.out) << c.what;
}

// 1000 frames of three commands each must leave three waiting commands, not 3000.
TEST(CommandIntake, ALongDragLeavesAtMostOneCommandPerControl) {
  // Five seconds of a drag at 200 frames a second, on two level bars and the knob at once.
  CommandIntake intake;
  for (int frame = 0; frame < 1000; ++frame) {
    // frame % 256 keeps each value within the range of a uint8.
    intake.add(cmd::SetAfGain{static_cast<std::uint8_t>(frame % 256)});
    intake.add(cmd::SetMicGain{static_cast<std::uint8_t>(255 - frame % 256)});
    intake.add(cmd::SetFrequency{7'000'000u + static_cast<std::uint64_t>(frame) * 10});
  }
  EXPECT_EQ(intake.size(), 3u);
  // The unkey added last still goes out first. The other three keep the order of their first add
  // and carry the last values: 999 % 256 = 231, 255 - 231 = 24, and 7'000'000 + 999 × 10 =
  // 7'009'990.
  intake.add(cmd::SetPtt{false});
  EXPECT_EQ(taken(intake),
            (Commands{cmd::SetPtt{false}, cmd::SetAfGain{999 % 256},
                      cmd::SetMicGain{255 - 999 % 256}, cmd::SetFrequency{7'009'990}}));
}

// control_change_waiting is true only for the control that has a waiting command.
// vfo_change_waiting is true for each of the six VFO-side commands listed below.
TEST(CommandIntake, TellsWhichPollsWouldReadAValueAboutToChange) {
  CommandIntake intake;
  EXPECT_FALSE(intake.vfo_change_waiting());
  EXPECT_FALSE(intake.control_change_waiting(ControlId::AfGain));
  intake.add(cmd::SetAfGain{10});
  EXPECT_TRUE(intake.control_change_waiting(ControlId::AfGain));
  EXPECT_FALSE(intake.control_change_waiting(ControlId::RfGain));
  EXPECT_FALSE(intake.vfo_change_waiting());
  for (const RadioCommand& c :
       {RadioCommand{cmd::SetFrequency{7'000'000}}, RadioCommand{cmd::SetMode{Mode::Cw, 1}},
        RadioCommand{cmd::SetDataMode{true}}, RadioCommand{cmd::SwapVfo{}},
        RadioCommand{cmd::EqualizeVfo{}}, RadioCommand{cmd::SelectVfo{1}}}) {
    // A fresh intake for each command, so each one is shown to raise vfo_change_waiting on its
    // own.
    CommandIntake vfo;
    vfo.add(c);
    // c.index() names the failing alternative in the message.
    EXPECT_TRUE(vfo.vfo_change_waiting()) << c.index();
  }
  (void)taken(intake);
  // Once the intake has been drained, the control is no longer reported as waiting.
  EXPECT_FALSE(intake.control_change_waiting(ControlId::AfGain));
}

}  // namespace
}  // namespace veltrona::comm
