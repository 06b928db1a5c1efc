// Reading stored setting texts back into the record and writing the record out.
#include "veltrona/app/settings.hpp"

#include <gtest/gtest.h>

#include <set>

#include "app_fixture.hpp"

namespace veltrona::testing {
namespace {

using app::ControllerApp;

struct ParseCase {
  database::SettingsMap stored;
  std::function<bool(const ControllerApp&)> holds;
  const char* what;
};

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
       [](auto& a) { return a.mode_a == Mode::Usb && a.mode_b == Mode::Cw; },
       "lower case"},
      {{{"mode", "CW"}, {"mode_a", "Usb"}}, [](auto& a) { return a.mode_a == Mode::Usb; }, "Usb"},
      {{{"mode", "CW"}, {"mode_a", ""}}, [](auto& a) { return a.mode_a == Mode::Usb; }, "empty"},
      {{{"mode", "FM"}}, [](auto& a) { return a.mode_a == Mode::Fm; }, "mode fallback"},
      {{{"is_data_mode", "1"}, {"is_data_mode_b", "true"}},
       [](auto& a) { return a.is_data_mode_a && !a.is_data_mode_b; },
       "true is not 1"},
      {{{"frequency", "7100000"}},
       [](auto& a) { return a.frequency_a == 7'100'000 && a.frequency_b == 7'100'000; },
       "frequency fallback"},
      {{{"filter", "7"}}, [](auto& a) { return a.filter_a == 7; }, "not validated"},
      {{{"port_name", ""}}, [](auto& a) { return a.port_name.empty(); }, "empty port kept"},
      {{{"scope_waterfall_offset", "2.5e1"}},
       [](auto& a) { return a.scope.scope_waterfall_offset == 25.0f; },
       "float exponent"},
      {{{"scope_waterfall_gain", "abc"}},
       [](auto& a) { return a.scope.scope_waterfall_gain == 1.0f; },
       "float default"},
      {{{"scope_waterfall_width", "1000000000000"}, {"scope_waterfall_height", "99999999"}},
       [](auto& a) {
         return a.scope.scope_waterfall_width == 475 && a.scope.scope_waterfall_height == 100;
       },
       "absurd waterfall size"},
      {{{"scope_waterfall_width", "0"}},
       [](auto& a) { return a.scope.scope_waterfall_width == 0; },
       "width 0 kept"},
  };
  for (const ParseCase& c : cases) {
    TempDir dir;
    ControllerApp app(environment_in(dir));
    app::apply_settings(app, c.stored, "COM3");
    EXPECT_TRUE(c.holds(app)) << c.what;
  }
}

TEST(SettingsWrite, AllKeysInOrderWithActiveVfoValuesInKeys3To6) {
  TempDir dir;
  ControllerApp app(environment_in(dir));
  app.active_vfo = 1;
  app.frequency_b = 21'074'000;
  app.mode_b = Mode::Cw;
  app.filter_b = 2;
  app.is_data_mode_b = true;
  app.derive_active_vfo();
  app.scope.scope_waterfall_offset = 25.0f;
  app.scope.scope_waterfall_gain = 2.5f;

  const auto batch = app::settings_batch(app);
  ASSERT_EQ(batch.size(), app::kSettingsCount);
  std::set<std::string> keys;
  for (const auto& [key, value] : batch)
    keys.insert(key);
  EXPECT_EQ(keys.size(), app::kSettingsCount);

  EXPECT_EQ(batch[0].first, "port_name");
  EXPECT_EQ(batch[2], (std::pair<std::string, std::string>{"frequency", "21074000"}));
  EXPECT_EQ(batch[3].second, "CW");
  EXPECT_EQ(batch[4].second, "2");
  EXPECT_EQ(batch[5].second, "1");
  EXPECT_EQ(batch[25], (std::pair<std::string, std::string>{"scope_waterfall_offset", "25"}));
  EXPECT_EQ(batch[26].second, "2.5");
  EXPECT_EQ(batch[35], (std::pair<std::string, std::string>{"frequency_a", "14074000"}));
  EXPECT_EQ(batch[36].second, "21074000");
  EXPECT_EQ(batch[37].second, "USB");
  EXPECT_EQ(batch[42], (std::pair<std::string, std::string>{"is_data_mode_b", "1"}));
  // The transmit time-out, ten minutes unless the operator chose otherwise.
  EXPECT_EQ(batch[43], (std::pair<std::string, std::string>{"tx_timeout_seconds", "600"}));

  // What is written reads back as the same record.
  database::SettingsMap stored(batch.begin(), batch.end());
  ControllerApp again(environment_in(dir));
  app::apply_settings(again, stored, "COM3");
  again.derive_active_vfo();
  EXPECT_EQ(app::settings_batch(again), batch);
}

}  // namespace
}  // namespace veltrona::testing
