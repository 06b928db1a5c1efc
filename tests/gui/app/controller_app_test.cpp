// The record's start-up values and its shared operations, against a real database in a
// temporary directory and a real command channel.
#include <gtest/gtest.h>

#include <variant>

#include "app_fixture.hpp"
#include "veltrona/app/settings.hpp"
#include "veltrona/files.hpp"

namespace veltrona::testing {
namespace {

using app::ControllerApp;
namespace cmd = comm::command;

// An empty directory must give these values: the listed defaults, 23 memories, a 475 by 100
// waterfall, and a freshly written info.txt.
TEST(ControllerAppStart, EmptyDirectoryAndNoPortGivesTheDefaults) {
  TempDir dir;
  ControllerApp app(environment_in(dir));
  EXPECT_EQ(app.port_name, "COM3");
  EXPECT_EQ(app.baud_rate, 115200u);
  EXPECT_EQ(app.vfos[0].frequency, 14'074'000u);
  EXPECT_EQ(app.vfos[1].frequency, 14'074'000u);
  EXPECT_EQ(app.vfo().frequency, 14'074'000u);
  EXPECT_EQ(app.vfo().mode, Mode::Usb);
  EXPECT_EQ(app.vfo().filter, 1);
  EXPECT_FALSE(app.vfo().data_mode);
  EXPECT_EQ(app.vfo_step, 10u);
  EXPECT_EQ(app.af_gain, 60);
  EXPECT_EQ(app.rf_gain, 255);
  EXPECT_EQ(app.agc, 2);
  EXPECT_FALSE(app.connected());
  EXPECT_FALSE(app.link.command_sender.has_value());
  EXPECT_EQ(app.status_text, "Prêt (memories.db actif)");
  EXPECT_EQ(app.memories.size(), 23u);
  EXPECT_EQ(app.scope.scope_waterfall_width, 475u);
  EXPECT_EQ(app.scope.scope_waterfall_height, 100u);
  EXPECT_TRUE(std::filesystem::exists(dir / "info.txt"));
}

// With no stored port, the first listed port replaces "COM3".
TEST(ControllerAppStart, FirstListedPortIsTheFallback) {
  TempDir dir;
  ControllerApp app(environment_in(dir, {"/dev/ttyUSB0", "/dev/ttyUSB1"}));
  EXPECT_EQ(app.port_name, "/dev/ttyUSB0");
  EXPECT_EQ(app.available_ports.size(), 2u);
}

// active_vfo "1" makes vfo() read vfos[1], while the "_a" keys still fill vfos[0].
TEST(ControllerAppStart, StartOnVfoBTakesTheActiveFieldsFromB) {
  TempDir dir;
  store_settings(dir, {{"active_vfo", "1"},
                       {"frequency_a", "7100000"},
                       {"frequency_b", "3650000"},
                       {"mode_a", "CW"},
                       {"mode_b", "LSB"},
                       {"filter_b", "3"},
                       {"is_data_mode_b", "1"}});
  ControllerApp app(environment_in(dir));
  EXPECT_EQ(app.vfo().frequency, 3'650'000u);
  EXPECT_EQ(app.vfo().mode, Mode::Lsb);
  EXPECT_EQ(app.vfo().filter, 3);
  EXPECT_TRUE(app.vfo().data_mode);
  EXPECT_EQ(app.vfos[0].frequency, 7'100'000u);
  EXPECT_EQ(app.vfos[0].mode, Mode::Cw);
}

// Requests are clamped to 30'000..74'800'000. Each case uses a fresh app starting at 14'074'000,
// so even a request that clamps to the lower limit is a change and sends exactly one SetFrequency.
TEST(ControllerAppFrequency, ClampsAndSendsOnlyChanges) {
  struct Case {
    std::int64_t requested;
    std::uint64_t stored;
  };
  const Case cases[] = {{20'000, 30'000},         {30'000, 30'000},         {30'001, 30'001},
                        {80'000'000, 74'800'000}, {74'800'000, 74'800'000}, {-5, 30'000},
                        {7'074'000, 7'074'000}};
  for (const Case& c : cases) {
    TempDir dir;
    ControllerApp app(environment_in(dir));
    FakeLink link(app);
    app.set_frequency(c.requested);
    EXPECT_EQ(app.vfo().frequency, c.stored) << c.requested;
    EXPECT_EQ(app.vfos[0].frequency, c.stored) << c.requested;
    const auto sent = link.drain();
    ASSERT_EQ(sent.size(), 1u) << c.requested;
    EXPECT_EQ(std::get<cmd::SetFrequency>(sent[0]).hz, c.stored);
  }

  // Asking for the current frequency sends nothing and leaves last_user_action alone.
  TempDir dir;
  ControllerApp app(environment_in(dir));
  FakeLink link(app);
  const auto before = app.last_user_action;
  app.set_frequency(static_cast<std::int64_t>(app.vfo().frequency));
  EXPECT_TRUE(link.drain().empty());
  EXPECT_EQ(app.last_user_action, before);
}

TEST(ControllerAppFrequency, UnsignedStepBelowZeroLandsOnTheLowerLimit) {
  TempDir dir;
  ControllerApp app(environment_in(dir));
  app.vfo().frequency = app.vfos[0].frequency = 40'000;
  app.vfo_step = 1'000'000;
  // In unsigned arithmetic 40'000 - 1'000'000 wraps to 2^64 - 960'000. The cast reads that as
  // -960'000, which clamps to 30'000.
  app.set_frequency(static_cast<std::int64_t>(app.vfo().frequency - app.vfo_step));
  EXPECT_EQ(app.vfo().frequency, 30'000u);
}

// Tuning VFO B sends frequency, then mode with B's current filter 2, then data mode off, in that
// order. Only vfos[1] changes.
TEST(ControllerAppCommands, TuneToAndApplyMemorySendInOrderWhileConnected) {
  TempDir dir;
  ControllerApp app(environment_in(dir));
  app.active_vfo = 1;
  app.vfo().filter = app.vfos[1].filter = 2;
  FakeLink link(app);

  app.tune_to(9'900'000, Mode::Am);
  auto sent = link.drain();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(std::get<cmd::SetFrequency>(sent[0]).hz, 9'900'000u);
  EXPECT_EQ(std::get<cmd::SetMode>(sent[1]).mode, Mode::Am);
  EXPECT_EQ(std::get<cmd::SetMode>(sent[1]).filter, 2);
  EXPECT_FALSE(std::get<cmd::SetDataMode>(sent[2]).on);
  EXPECT_EQ(app.vfos[1].frequency, 9'900'000u);
  EXPECT_EQ(app.vfos[1].mode, Mode::Am);
  EXPECT_EQ(app.vfos[0].frequency, 14'074'000u);

  // Memories are not clamped.
  app.apply_memory(100'000'000, Mode::Fm, 3, true, 2);
  // A memory adds a fourth command, the preamp, and its 100 MHz is kept although it lies above
  // 74.8 MHz.
  sent = link.drain();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(std::get<cmd::SetFrequency>(sent[0]).hz, 100'000'000u);
  EXPECT_EQ(std::get<cmd::SetMode>(sent[1]).filter, 3);
  EXPECT_TRUE(std::get<cmd::SetDataMode>(sent[2]).on);
  EXPECT_EQ(std::get<cmd::SetPreamp>(sent[3]).value, 2);
  EXPECT_EQ(app.vfo().frequency, 100'000'000u);
  EXPECT_EQ(app.vfos[1].filter, 3);
  EXPECT_TRUE(app.vfos[1].data_mode);
  EXPECT_EQ(app.preamp, 2);
}

// The burst selects each VFO in turn and pushes its frequency, mode and data mode, then reselects
// the active VFO. After that come split and every level in a fixed order. filter_width is never
// sent, and the burst always ends with PTT off.
TEST(ControllerAppCommands, ConnectionBurstTakesEveryItemFromTheState) {
  TempDir dir;
  ControllerApp app(environment_in(dir));
  // Every item away from its default, each level different from the others.
  app.vfos[0].frequency = 7'100'000, app.vfos[1].frequency = 3'650'000;
  app.vfos[0].mode = Mode::Cw, app.vfos[1].mode = Mode::Lsb;
  app.vfos[0].filter = 2, app.vfos[1].filter = 3;
  app.vfos[0].data_mode = true, app.vfos[1].data_mode = false;
  app.active_vfo = 1;
  app.split_active = true;
  app.af_gain = 11, app.rf_gain = 22, app.squelch = 33, app.mic_gain = 44, app.rf_power = 55;
  app.comp_level = 66, app.monitor_level = 77, app.preamp = 2, app.attenuator = true;
  app.agc = 3, app.tuner = true, app.noise_blanker = true, app.noise_reduction = true;
  app.noise_blanker_level = 88, app.noise_reduction_level = 99;
  app.scope.scope_enabled = true;
  app.usb_rx_level = 111, app.usb_tx_level = 122;
  app.pbt_inner = 133, app.pbt_outer = 144, app.manual_notch = true, app.notch_position = 155;
  app.auto_notch = true;
  app.filter_width = 20;  // the radio's own, per mode and filter: never pushed
  app.keyer_speed = 133, app.cw_pitch = 144, app.break_in = 2;
  app.ptt_active = true;  // a keying the record still shows: connecting must not repeat it

  // Each SetDataMode carries its own VFO's filter as its second value: 2 for A, 3 for B.
  const std::vector<comm::RadioCommand> expected = {
      cmd::SelectVfo{0},
      cmd::SetFrequency{7'100'000},
      cmd::SetMode{Mode::Cw, 2},
      cmd::SetDataMode{true, 2},
      cmd::SelectVfo{1},
      cmd::SetFrequency{3'650'000},
      cmd::SetMode{Mode::Lsb, 3},
      cmd::SetDataMode{false, 3},
      cmd::SelectVfo{1},
      cmd::SetSplit{true},
      cmd::SetAfGain{11},
      cmd::SetRfGain{22},
      cmd::SetSquelch{33},
      cmd::SetMicGain{44},
      cmd::SetRfPower{55},
      cmd::SetCompLevel{66},
      cmd::SetMonitorLevel{77},
      cmd::SetPreamp{2},
      cmd::SetAttenuator{true},
      cmd::SetAgc{3},
      cmd::SetTuner{true},
      cmd::SetNoiseBlanker{true},
      cmd::SetNoiseReduction{true},
      cmd::SetNoiseBlankerLevel{88},
      cmd::SetNoiseReductionLevel{99},
      cmd::SetScope{true},
      cmd::SetUsbRxLevel{111},
      cmd::SetUsbTxLevel{122},
      cmd::SetControl<comm::ControlId::PbtInner>{133},
      cmd::SetControl<comm::ControlId::PbtOuter>{144},
      cmd::SetControl<comm::ControlId::ManualNotch>{true},
      cmd::SetControl<comm::ControlId::NotchPosition>{155},
      cmd::SetControl<comm::ControlId::AutoNotch>{true},
      cmd::SetControl<comm::ControlId::KeyerSpeed>{133},
      cmd::SetControl<comm::ControlId::CwPitch>{144},
      cmd::SetControl<comm::ControlId::BreakIn>{2},
      cmd::SetPtt{false},
  };
  EXPECT_EQ(comm::resynchronisation_burst(app.radio_snapshot()), expected);
}

TEST(ControllerAppCommands, NothingIsSentWhileDisconnected) {
  TempDir dir;
  ControllerApp app(environment_in(dir));
  FakeLink link(app);
  // The record is still updated; only the sending stops.
  app.link.connected = false;  // channel ends still present, as after a failed start
  app.tune_to(7'000'000, Mode::Lsb);
  app.apply_memory(5'000'000, Mode::Am, 1, false, 0);
  EXPECT_TRUE(link.drain().empty());
  EXPECT_EQ(app.vfo().frequency, 5'000'000u);
  EXPECT_EQ(app.vfo().mode, Mode::Am);
}

// Every key is written. "frequency" and "mode" follow the active VFO B, while frequency_a keeps
// A's default.
TEST(ControllerAppPersistence, ExitWritesEveryKeyAndTheHistory) {
  TempDir dir;
  {
    ControllerApp app(environment_in(dir));
    // One sweep of 475 bytes, the default waterfall width, becomes the 475-byte history file
    // below.
    scope::push_sweep(app.scope, std::vector<std::uint8_t>(475, 80));
    app.active_vfo = 1;
    app.vfos[1].frequency = 3'700'000;
    app.vfos[1].mode = Mode::Lsb;
    ASSERT_TRUE(app.persist_settings());
  }
  const database::StationDatabase db(dir / "memories.db");
  const auto stored = db.load_settings();
  EXPECT_EQ(stored.size(), app::kSettingsCount);
  EXPECT_EQ(stored.at("frequency"), "3700000");
  EXPECT_EQ(stored.at("mode"), "LSB");
  EXPECT_EQ(stored.at("frequency_a"), "14074000");
  const auto history = read_file(dir / "waterfall_history.bin");
  ASSERT_TRUE(history.ok());
  EXPECT_EQ(history->size(), 475u);

  // A second record started in the same directory reads back the active VFO and the one stored
  // sweep.
  ControllerApp again(environment_in(dir));
  EXPECT_EQ(again.vfo().frequency, 3'700'000u);
  EXPECT_EQ(again.active_vfo, 1);
  EXPECT_EQ(again.scope.history.size(), 1u);
}

}  // namespace
}  // namespace veltrona::testing
