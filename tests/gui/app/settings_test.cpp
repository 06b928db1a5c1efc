// Reading stored setting texts back into the record and writing the record out.
#include "veltrona/app/settings.hpp"

#include <gtest/gtest.h>

#include <set>

#include "app_fixture.hpp"

namespace veltrona::testing {
namespace {

using app::ControllerApp;

// One case: the stored key and text pairs, a check on the record after applying them, and a label
// printed on failure.
struct ParseCase {
  database::SettingsMap stored;
  std::function<bool(const ControllerApp&)> holds;
  const char* what;
};

// Integer texts take a plus sign and leading zeros, but not a minus sign, a space, a lone plus or
// a value too big for the field: 300 leaves af_gain at 60. Only "1" reads as true. mode and
// frequency fill a VFO that has no key of its own; with mode CW, A stays USB whatever its mode_a
// text, while B takes CW.
TEST(SettingsRead, EachValueTypeFollowsItsRule) {
  const ParseCase cases[] = {
      {{{"af_gain", "300"}}, [](auto& a) { return a.af_gain == 60; }, "8-bit overflow"},
      {{{"af_gain", "-5"}}, [](auto& a) { return a.af_gain == 60; }, "minus sign"},
      {{{"af_gain", "+7"}}, [](auto& a) { return a.af_gain == 7; }, "plus sign"},
      {{{"af_gain", "007"}}, [](auto& a) { return a.af_gain == 7; }, "leading zeros"},
      {{{"af_gain", " 7"}}, [](auto& a) { return a.af_gain == 60; }, "space"},
      {{{"af_gain", "+"}}, [](auto& a) { return a.af_gain == 60; }, "lone plus"},
      {{{"baud_rate", "4294967296"}}, [](auto& a) { return a.baud_rate == 115200; }, "u32"},
      {{{"mode", "CW"}, {"mode_a", "usb"}},
       [](auto& a) { return a.vfos[0].mode == Mode::Usb && a.vfos[1].mode == Mode::Cw; },
       "lower case"},
      {{{"mode", "CW"}, {"mode_a", "Usb"}},
       [](auto& a) { return a.vfos[0].mode == Mode::Usb; },
       "Usb"},
      {{{"mode", "CW"}, {"mode_a", ""}},
       [](auto& a) { return a.vfos[0].mode == Mode::Usb; },
       "empty"},
      {{{"mode", "FM"}}, [](auto& a) { return a.vfos[0].mode == Mode::Fm; }, "mode fallback"},
      {{{"is_data_mode", "1"}, {"is_data_mode_b", "true"}},
       [](auto& a) { return a.vfos[0].data_mode && !a.vfos[1].data_mode; },
       "true is not 1"},
      {{{"frequency", "7100000"}},
       [](auto& a) { return a.vfos[0].frequency == 7'100'000 && a.vfos[1].frequency == 7'100'000; },
       "frequency fallback"},
      {{{"filter", "7"}},
       [](auto& a) { return a.vfos[0].filter == 1; },
       "the radio has no filter 7"},
      {{{"port_name", ""}}, [](auto& a) { return a.port_name.empty(); }, "empty port kept"},
      {{{"scope_waterfall_offset", "2.5e1"}},
       [](auto& a) { return a.scope.scope_waterfall_offset == 25.0f; },
       "float exponent"},
      {{{"scope_waterfall_gain", "abc"}},
       [](auto& a) { return a.scope.scope_waterfall_gain == 1.0f; },
       "float default"},
      {{{"scope_waterfall_width", "1000000000000"}, {"scope_waterfall_height", "99999999"}},
       [](auto& a) {
         // Both sizes out of range give their defaults, 475 and 100, while the next case shows a
         // width of 0 being kept.
         return a.scope.scope_waterfall_width == 475 && a.scope.scope_waterfall_height == 100;
       },
       "absurd waterfall size"},
      {{{"scope_waterfall_width", "0"}},
       [](auto& a) { return a.scope.scope_waterfall_width == 0; },
       "width 0 kept"},
      {{},
       [](auto& a) { return a.scope.scope_placement == scope::ScopePlacement::Both; },
       "the scope in both places unless chosen otherwise"},
      {{{"scope_placement", "0"}},
       [](auto& a) { return a.scope.scope_placement == scope::ScopePlacement::MainWindow; },
       "main window only"},
      {{{"scope_placement", "1"}},
       [](auto& a) { return a.scope.scope_placement == scope::ScopePlacement::FloatingWindow; },
       "floating window only"},
  };
  // Each case gets a fresh record, so every check runs against the defaults. The third argument is
  // the port name used when the stored one is refused, as the long port_name case in the next test
  // shows, while an empty stored name is kept.
  for (const ParseCase& c : cases) {
    TempDir dir;
    ControllerApp app(environment_in(dir));
    app::apply_settings(app, c.stored, "COM3");
    EXPECT_TRUE(c.holds(app)) << c.what;
  }
}

// key and stored are applied as the only setting; holds_default checks that the field kept its
// default.
struct AbsurdCase {
  std::string key;
  std::string stored;
  std::function<bool(const ControllerApp&)> holds_default;
};

// What a damaged or hand-edited database may hold: each value gives its default, and the
// message names the key with (the start of) the stored text.
TEST(SettingsRead, ValuesTheRadioCannotTakeFallBackToTheirDefaults) {
  // Ten million digits: far too long for any number, and too long to be quoted in full in the
  // message.
  const std::string ten_megabytes(10'000'000, '7');
  // Each bound here sits just outside one that the next test accepts. agc 0 and 9 against 1,
  // filter 0 and 4 against 3, 29 999 and 74 800 001 Hz against 30 000 and 74 800 000 Hz. For the
  // waterfall, offset -1 against 150, gain 0 against 0.5, palette 4 against 3. The CI-V address is
  // read as hex, so "1A2" is too big and "zz" is refused.
  const AbsurdCase cases[] = {
      {"agc", "9", [](auto& a) { return a.agc == 2; }},
      {"agc", "0", [](auto& a) { return a.agc == 2; }},
      {"preamp", "3", [](auto& a) { return a.preamp == 0; }},
      {"active_vfo", "7", [](auto& a) { return a.active_vfo == 0; }},
      {"frequency_a", "0", [](auto& a) { return a.vfos[0].frequency == 14'074'000; }},
      {"frequency_b", "29999", [](auto& a) { return a.vfos[1].frequency == 14'074'000; }},
      {"frequency_a", "74800001", [](auto& a) { return a.vfos[0].frequency == 14'074'000; }},
      {"frequency", "999999999999",
       [](auto& a) {
         return a.vfos[0].frequency == 14'074'000 && a.vfos[1].frequency == 14'074'000;
       }},
      {"filter_b", "0", [](auto& a) { return a.vfos[1].filter == 1; }},
      {"filter_a", "4", [](auto& a) { return a.vfos[0].filter == 1; }},
      {"af_gain", "-5", [](auto& a) { return a.af_gain == 60; }},
      {"rf_gain", "abc", [](auto& a) { return a.rf_gain == 255; }},
      {"mic_gain", "", [](auto& a) { return a.mic_gain == 128; }},
      {"squelch", ten_megabytes, [](auto& a) { return a.squelch == 0; }},
      {"vfo_step", "0", [](auto& a) { return a.vfo_step == 10; }},
      // No radio has the broadcast address or a controller's.
      {"civ_address", "00", [](auto& a) { return a.civ_address == 0x94; }},
      {"civ_address", "E0", [](auto& a) { return a.civ_address == 0x94; }},
      {"civ_address", "1A2", [](auto& a) { return a.civ_address == 0x94; }},
      {"civ_address", "zz", [](auto& a) { return a.civ_address == 0x94; }},
      {"scope_span", "0", [](auto& a) { return a.scope.scope_span == 50'000; }},
      {"scope_span", "4294967295", [](auto& a) { return a.scope.scope_span == 50'000; }},
      {"scope_waterfall_height", "0",
       [](auto& a) { return a.scope.scope_waterfall_height == 100; }},
      {"scope_waterfall_offset", "nan",
       [](auto& a) { return a.scope.scope_waterfall_offset == 25.0f; }},
      {"scope_waterfall_offset", "-1",
       [](auto& a) { return a.scope.scope_waterfall_offset == 25.0f; }},
      {"scope_waterfall_gain", "inf", [](auto& a) { return a.scope.scope_waterfall_gain == 1.0f; }},
      {"scope_waterfall_gain", "-infinity",
       [](auto& a) { return a.scope.scope_waterfall_gain == 1.0f; }},
      {"scope_waterfall_gain", "0", [](auto& a) { return a.scope.scope_waterfall_gain == 1.0f; }},
      {"scope_waterfall_palette", "4",
       [](auto& a) { return a.scope.scope_waterfall_palette == 0; }},
      {"scope_placement", "3",
       [](auto& a) { return a.scope.scope_placement == scope::ScopePlacement::Both; }},
      {"port_name", std::string(10'000'000, 'C'), [](auto& a) { return a.port_name == "COM3"; }},
  };
  for (const AbsurdCase& c : cases) {
    SCOPED_TRACE(c.key + " = " + c.stored.substr(0, 40));
    TempDir dir;
    ControllerApp app(environment_in(dir));
    // apply_settings returns one message per refused value.
    const auto ignored = app::apply_settings(app, {{c.key, c.stored}}, "COM3");
    EXPECT_TRUE(c.holds_default(app));
    ASSERT_EQ(ignored.size(), 1u);
    // The message starts with "key = " and the stored text; only 8 characters of that text are
    // checked. The size limit of key length plus 40 shows that a ten-megabyte value is cut, not
    // quoted whole.
    EXPECT_TRUE(ignored[0].starts_with(c.key + " = " + c.stored.substr(0, 8)));
    EXPECT_LE(ignored[0].size(), c.key.size() + 40);
  }
}

// All these values sit at the accepted edges, so apply_settings returns no message and sets each
// one as given.
TEST(SettingsRead, ValuesAtTheEndsOfTheirRangesAreTaken) {
  TempDir dir;
  ControllerApp app(environment_in(dir));
  const auto ignored = app::apply_settings(app,
                                           {{"agc", "1"},
                                            {"preamp", "2"},
                                            {"active_vfo", "1"},
                                            {"frequency_a", "30000"},
                                            {"frequency_b", "74800000"},
                                            {"filter_a", "3"},
                                            {"scope_span", "1000000"},
                                            {"scope_waterfall_height", "1"},
                                            {"scope_waterfall_offset", "150"},
                                            {"scope_waterfall_gain", "0.5"},
                                            {"scope_waterfall_palette", "3"}},
                                           "COM3");
  EXPECT_TRUE(ignored.empty());
  EXPECT_EQ(app.agc, 1);
  EXPECT_EQ(app.preamp, 2);
  EXPECT_EQ(app.active_vfo, 1);
  EXPECT_EQ(app.vfos[0].frequency, 30'000u);
  EXPECT_EQ(app.vfos[1].frequency, 74'800'000u);
  EXPECT_EQ(app.vfos[0].filter, 3);
  EXPECT_EQ(app.scope.scope_span, 1'000'000u);
  EXPECT_EQ(app.scope.scope_waterfall_height, 1u);
  EXPECT_EQ(app.scope.scope_waterfall_offset, 150.0f);
  EXPECT_EQ(app.scope.scope_waterfall_gain, 0.5f);
  EXPECT_EQ(app.scope.scope_waterfall_palette, 3);
}

// At start-up the strip says once what was not taken; the defaults are what the radio gets and
// what is saved again.
TEST(SettingsRead, StartUpTellsTheIgnoredValuesInOneMessage) {
  TempDir dir;
  // Written before the record is built, since the constructor is where the stored settings are
  // read.
  store_settings(dir, {{"agc", "9"}, {"frequency", "999999999999"}});
  {
    ControllerApp app(environment_in(dir));
    // Both refusals appear in one plural message, frequency before agc, flagged as an error.
    EXPECT_EQ(app.status_text, "Réglages ignorés : frequency = 999999999999, agc = 9");
    EXPECT_TRUE(app.status_is_error);
    EXPECT_EQ(app.agc, 2);
    EXPECT_EQ(app.vfo().frequency, 14'074'000u);
    // The resynchronisation burst carries the default frequency, not the refused one, as its
    // second command.
    const auto burst = comm::resynchronisation_burst(app.radio_snapshot());
    EXPECT_EQ(burst[1], comm::RadioCommand(comm::command::SetFrequency{14'074'000}));
    ASSERT_TRUE(app.persist_settings().ok());
  }
  store_settings(dir, {{"agc", "9"}});
  {
    ControllerApp again(environment_in(dir));
    // A single refusal takes the singular wording.
    EXPECT_EQ(again.status_text, "Réglage ignoré : agc = 9");
  }
  store_settings(dir, {{"agc", "3"}});
  ControllerApp fine(environment_in(dir));
  // agc 3 is in range, so no refusal appears in the status text.
  EXPECT_EQ(fine.status_text.find("ignoré"), std::string::npos);
}

// The batch has kSettingsCount entries with no key written twice, and each key has a fixed
// position. Entries 2 to 5 carry the active VFO's frequency, mode, filter and data flag, here B's.
// The written batch must also read back unchanged.
TEST(SettingsWrite, AllKeysInOrderWithActiveVfoValuesInKeys3To6) {
  TempDir dir;
  ControllerApp app(environment_in(dir));
  app.active_vfo = 1;
  app.vfos[1].frequency = 21'074'000;
  app.vfos[1].mode = Mode::Cw;
  app.vfos[1].filter = 2;
  app.vfos[1].data_mode = true;
  app.scope.scope_waterfall_offset = 25.0f;
  app.scope.scope_waterfall_gain = 2.5f;
  app.civ_address = 0x98;
  app.scope.scope_placement = scope::ScopePlacement::FloatingWindow;

  const auto batch = app::settings_batch(app);
  ASSERT_EQ(batch.size(), app::kSettingsCount);
  std::set<std::string> keys;
  for (const auto& [key, value] : batch)
    keys.insert(key);
  // A set of the keys that is as large as the batch shows that no key repeats.
  EXPECT_EQ(keys.size(), app::kSettingsCount);

  EXPECT_EQ(batch[0].first, "port_name");
  EXPECT_EQ(batch[2], (std::pair<std::string, std::string>{"frequency", "21074000"}));
  EXPECT_EQ(batch[3].second, "CW");
  EXPECT_EQ(batch[4].second, "2");
  EXPECT_EQ(batch[5].second, "1");
  // Floats are written in their shortest form: 25.0 as "25", 2.5 as "2.5".
  EXPECT_EQ(batch[25], (std::pair<std::string, std::string>{"scope_waterfall_offset", "25"}));
  EXPECT_EQ(batch[26].second, "2.5");
  // The per-VFO keys follow, with A still at its default 14.074 MHz and USB.
  EXPECT_EQ(batch[35], (std::pair<std::string, std::string>{"frequency_a", "14074000"}));
  EXPECT_EQ(batch[36].second, "21074000");
  EXPECT_EQ(batch[37].second, "USB");
  EXPECT_EQ(batch[42], (std::pair<std::string, std::string>{"is_data_mode_b", "1"}));
  // The transmit time-out, ten minutes unless the operator chose otherwise.
  EXPECT_EQ(batch[43], (std::pair<std::string, std::string>{"tx_timeout_seconds", "600"}));
  // Connecting reads the radio unless the operator chose to apply the saved state; the radio's
  // CI-V address is written as its menu shows it.
  // A lost link is connected again by itself unless the operator turned that off.
  EXPECT_EQ(batch[44], (std::pair<std::string, std::string>{"auto_reconnect", "1"}));
  EXPECT_EQ(batch[45], (std::pair<std::string, std::string>{"apply_settings_at_connect", "0"}));
  // 0x98 is written as the two hex digits "98", with no prefix.
  EXPECT_EQ(batch[46], (std::pair<std::string, std::string>{"civ_address", "98"}));
  // The passband after them; the filter width is the radio's, per mode and filter: not stored.
  EXPECT_EQ(batch[47], (std::pair<std::string, std::string>{"pbt_inner", "128"}));
  EXPECT_EQ(batch[48].first, "pbt_outer");
  EXPECT_EQ(batch[49], (std::pair<std::string, std::string>{"manual_notch", "0"}));
  EXPECT_EQ(batch[50].first, "notch_position");
  EXPECT_EQ(batch[51], (std::pair<std::string, std::string>{"auto_notch", "0"}));
  EXPECT_EQ(keys.count("filter_width"), 0u);
  // The CW keyer last, at the radio's own defaults: 20 WPM, a 600 Hz pitch; break-in off.
  EXPECT_EQ(batch[52], (std::pair<std::string, std::string>{"keyer_speed", "85"}));
  EXPECT_EQ(batch[53], (std::pair<std::string, std::string>{"cw_pitch", "128"}));
  EXPECT_EQ(batch[54], (std::pair<std::string, std::string>{"break_in", "0"}));
  // Where the scope is shown: 0 the main window, 1 the floating window, 2 both.
  EXPECT_EQ(batch[55], (std::pair<std::string, std::string>{"scope_placement", "1"}));

  // What is written reads back as the same record.
  database::SettingsMap stored(batch.begin(), batch.end());
  // Same directory, fresh record: applying the written map must give back the identical batch,
  // order included.
  ControllerApp again(environment_in(dir));
  app::apply_settings(again, stored, "COM3");
  EXPECT_EQ(app::settings_batch(again), batch);
}

}  // namespace
}  // namespace veltrona::testing
