// The CSV window in the harness: each outcome text, the status line's colour, and what a
// settings, memories or schedule import changes in the running program.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <variant>

#include "station_scene.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;

struct CsvScene : PanelScene {
  CsvScene() {
    app.show_csv_window = true;
    ui.frames(2, whole_frame());
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // The section's button: the window lists the settings, memories, then schedule sections.
  void press(int section, const char* button) {
    const auto buttons = ui.items_labelled(button);
    ASSERT_EQ(buttons.size(), 3u);
    ui.click_at(buttons[static_cast<std::size_t>(section)].box.centre(), whole_frame());
  }
};

TEST(CsvWindow, SettingsImportAppliesOnlyTheConnectionSettingsThatRead) {
  struct Case {
    const char* lines;
    std::string port;
    std::uint32_t baud;
    std::uint64_t frequency;
    bool tx_lock;
  };
  const Case cases[] = {
      {"port_name;/dev/ttyUSB7\nbaud_rate;9600\nfrequency;7100000\ntx_lock;1\naf_gain;200\n",
       "/dev/ttyUSB7", 9600, 7'100'000, true},
      {"baud_rate;9600x\ntx_lock;true\n", "COM3", 115200, 14'074'000, false},
      {"baud_rate;+19200\nfrequency;20000\n", "COM3", 19200, 30'000, false},
      {"frequency;7.1\nbaud_rate;4294967296\n", "COM3", 115200, 14'074'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    CsvScene scene;
    scene.app.tx_lock = true;
    scene.connect();
    scene.write("settings_backup.csv", std::string("key;value\n") + c.lines);
    scene.press(0, "Importer");
    EXPECT_EQ(scene.app.csv_status, "Réglages importés !");
    EXPECT_EQ(scene.app.port_name, c.port);
    EXPECT_EQ(scene.app.baud_rate, c.baud);
    EXPECT_EQ(scene.app.frequency, c.frequency);
    EXPECT_EQ(scene.app.af_gain, 60) << "only the next start takes af_gain";
    const bool lock_in_file = std::strstr(c.lines, "tx_lock") != nullptr;
    EXPECT_EQ(scene.app.tx_lock, lock_in_file ? c.tx_lock : true);
    const auto sent = scene.link->drain();
    const bool tuned = c.frequency != 14'074'000;
    ASSERT_EQ(sent.size(), tuned ? 1u : 0u);
    if (tuned) {
      EXPECT_EQ(std::get<cmd::SetFrequency>(sent[0]).hz, c.frequency);
    }
  }
}

TEST(CsvWindow, OutcomesAndTheirTexts) {
  CsvScene scene;
  scene.press(1, "Exporter");
  EXPECT_EQ(scene.app.csv_status, "Mémoires exportées !");
  scene.press(0, "Exporter");
  EXPECT_EQ(scene.app.csv_status, "Réglages exportés !");
  scene.press(2, "Exporter");
  EXPECT_EQ(scene.app.csv_status, "EiBi exportée !");
  scene.ui.frame(scene.whole_frame());
  const auto status = scene.ui.drawn().find_text("Statut : EiBi exportée !");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->colour, IM_COL32(255, 255, 0, 255));

  // A memories file of only its header: the table empties and the seeds come back.
  scene.write("memories_backup.csv", "category;name;frequency;mode;is_data;filter;preamp\n");
  scene.press(1, "Importer");
  EXPECT_EQ(scene.app.csv_status, "Mémoires restaurées !");
  EXPECT_EQ(scene.app.memories.size(), 23u);

  // The schedule import refreshes the station lists at once.
  scene.app.set_frequency(6'070'000);
  scene.write("eibi_backup.csv",
              "frequency;station;time;language;target\n6070000;Channel Test;1300-1400;E;Eu\n");
  scene.press(2, "Importer");
  EXPECT_EQ(scene.app.csv_status, "EiBi importée !");
  ASSERT_EQ(scene.app.nearby_stations.size(), 1u);
  EXPECT_EQ(scene.app.nearby_stations.front().station, "Channel Test");
  EXPECT_EQ(scene.app.station_results.size(), 1u);

  // A file that is not there: the system's own text after "Erreur : ".
  scene.app.csv_memories_path = "absent.csv";
  scene.press(1, "Importer");
  EXPECT_EQ(scene.app.csv_status.rfind("Erreur : ", 0), 0u) << scene.app.csv_status;
  EXPECT_NE(scene.app.csv_status.find(std::strerror(ENOENT)), std::string::npos)
      << scene.app.csv_status;
  EXPECT_EQ(scene.app.memories.size(), 23u);
}

}  // namespace
}  // namespace veltrona::testing
