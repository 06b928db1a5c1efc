// RIT and delta-TX in the record: what the window's row and the network clients send, the
// radio's reports taken in under the hold-off, and what the VFO rows say of them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/app/rit.hpp"
#include "veltrona/app/vfo_rows.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;
using Commands = std::vector<comm::RadioCommand>;

// Each case starts from a given offset, runs one action and checks three things: the offset shown,
// the commands that reach the link, and that last_user_action moved. Offsets are clamped to ±9999
// Hz. Two notches up from 100 give 120, and 9995 plus one notch stops at 9999. Setting the offset
// it already has sends nothing.
TEST(Rit, TheOffsetStaysWithinWhatTheRadioTakesAndSendsOnlyChanges) {
  struct Case {
    const char* name;
    int start;
    std::function<void(app::ControllerApp&)> act;
    int shown;
    Commands sent;
  };
  const Case cases[] = {
      {"set",
       0,
       [](app::ControllerApp& a) { app::set_rit_offset(a, 1200); },
       1200,
       {cmd::SetRitOffset{1200}}},
      {"beyond +9.999 kHz",
       0,
       [](app::ControllerApp& a) { app::set_rit_offset(a, 12'000); },
       9999,
       {cmd::SetRitOffset{9999}}},
      {"beyond -9.999 kHz",
       0,
       [](app::ControllerApp& a) { app::set_rit_offset(a, -10'000); },
       -9999,
       {cmd::SetRitOffset{-9999}}},
      {"two notches up",
       100,
       [](app::ControllerApp& a) { app::nudge_rit_offset(a, 2); },
       120,
       {cmd::SetRitOffset{120}}},
      {"a notch past the end",
       9995,
       [](app::ControllerApp& a) { app::nudge_rit_offset(a, 1); },
       9999,
       {cmd::SetRitOffset{9999}}},
      {"clear",
       -450,
       [](app::ControllerApp& a) { app::set_rit_offset(a, 0); },
       0,
       {cmd::SetRitOffset{0}}},
      {"clear when clear sends nothing",
       0,
       [](app::ControllerApp& a) { app::set_rit_offset(a, 0); },
       0,
       {}},
      {"RIT on", 0, [](app::ControllerApp& a) { app::set_rit(a, true); }, 0, {cmd::SetRit{true}}},
      {"XIT on", 0, [](app::ControllerApp& a) { app::set_xit(a, true); }, 0, {cmd::SetXit{true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    app::ControllerApp record(environment_in(dir));
    // FakeLink collects the commands the record sends; drain() returns them for comparison with
    // the expected list.
    FakeLink link(record);
    record.rit.offset_hz = c.start;
    // Taken before the action, so any time the action stamps is at or after it.
    const auto before = app::Clock::now();
    c.act(record);
    EXPECT_EQ(record.rit.offset_hz, c.shown);
    EXPECT_EQ(link.drain(), c.sent);
    EXPECT_GE(record.last_user_action, before) << "the hold-off covers the change";
  }
}

TEST(Rit, TheRadiosReportsAreTakenInOutsideTheHoldOff) {
  TempDir dir;
  app::ControllerApp record(environment_in(dir));
  std::optional<comm::event::LinkLost> lost;
  // 1 ms past the hold-off, so each of the three reports below is taken in.
  const auto later = record.last_user_action + app::kHoldOff + std::chrono::milliseconds(1);
  (void)app::apply_link_event(record, comm::event::RitOffset{-1500}, later, lost);
  (void)app::apply_link_event(record, comm::event::Rit{true}, later, lost);
  (void)app::apply_link_event(record, comm::event::Xit{true}, later, lost);
  EXPECT_EQ(record.rit, (app::RitState{-1500, true, true}));
  // Just after the operator's own change, a report from before it does not undo it.
  app::set_rit(record, false);
  (void)app::apply_link_event(record, comm::event::Rit{true}, record.last_user_action, lost);
  EXPECT_FALSE(record.rit.rit_on);
}

// Three decimals of kHz with a sign. Zero gets ±, and negatives use the minus sign character
// rather than an ASCII hyphen.
TEST(Rit, OffsetTexts) {
  EXPECT_EQ(app::rit_offset_text(0), "±0.000 kHz");
  EXPECT_EQ(app::rit_offset_text(120), "+0.120 kHz");
  EXPECT_EQ(app::rit_offset_text(-1500), "−1.500 kHz");
  EXPECT_EQ(app::rit_offset_text(9999), "+9.999 kHz");
}

// -D is appended when the data flag is set.
TEST(VfoRows, ModeLabelsCarryTheDataFlagAsTheRadioWritesIt) {
  EXPECT_EQ(app::vfo_mode_label(VfoState{14'074'000, Mode::Usb, 1, true}), "USB-D");
  EXPECT_EQ(app::vfo_mode_label(VfoState{7'074'000, Mode::Lsb, 2, false}), "LSB");
  EXPECT_EQ(app::vfo_mode_label(VfoState{29'600'000, Mode::Fm, 1, true}), "FM-D");
  // No data mode in CW: a stray flag is not shown.
  EXPECT_EQ(app::vfo_mode_label(VfoState{7'030'000, Mode::Cw, 1, true}), "CW");
}

// With split on, the VFO that is not selected transmits; RIT adds the offset to the receiving row
// and XIT adds it to the transmitting row. Without split, the selected VFO both receives and
// transmits, so "both" on A reads "RX TX +0.300 kHz" and B stays empty. An offset with neither RIT
// nor XIT on shows nothing.
TEST(VfoRows, EachRowSaysWhichVfoTransmitsAndTheOffset) {
  struct Case {
    const char* name;
    bool split;
    app::RitState rit;
    std::uint8_t selected;
    std::string row_a, row_b;
  };
  const Case cases[] = {
      {"nothing on", false, {500, false, false}, 0, "", ""},
      {"split: B transmits", true, {500, false, false}, 0, "RX", "TX"},
      {"split on B: A transmits", true, {500, false, false}, 1, "TX", "RX"},
      {"split with XIT", true, {-250, false, true}, 0, "RX", "TX −0.250 kHz"},
      {"split with RIT", true, {300, true, false}, 0, "RX +0.300 kHz", "TX"},
      {"RIT alone", false, {300, true, false}, 1, "", "RX +0.300 kHz"},
      {"XIT alone", false, {300, false, true}, 0, "TX +0.300 kHz", ""},
      {"both", false, {300, true, true}, 0, "RX TX +0.300 kHz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    app::ControllerApp record(environment_in(dir));
    record.split_active = c.split;
    record.rit = c.rit;
    record.active_vfo = c.selected;
    EXPECT_EQ(app::vfo_role_text(record, 0), c.row_a);
    EXPECT_EQ(app::vfo_role_text(record, 1), c.row_b);
  }
}

}  // namespace
}  // namespace veltrona::testing
