// The CSV window in the harness: each outcome text, the status line's colour, the confirmation
// an import waits for, and what a settings, memories or schedule import changes in the running
// program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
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
  // The pending import's button, drawn from the frame after the click.
  void answer(const char* button) {
    frame();
    ui.click(button, whole_frame());
  }
};

TEST(CsvWindow, ImportedSettingsTakeEffectAtOnceAndAreKeptAtExit) {
  struct Case {
    const char* lines;
    std::string port;
    std::uint32_t baud;
    std::uint64_t frequency;
    bool tx_lock;
    std::uint8_t af_gain;
    std::uint8_t palette;
  };
  const Case cases[] = {
      {"port_name;/dev/ttyUSB7\nbaud_rate;9600\nfrequency;7100000\ntx_lock;1\naf_gain;200\n"
       "scope_waterfall_palette;2\n",
       "/dev/ttyUSB7", 9600, 7'100'000, true, 200, 2},
      // Values that do not read, or lie outside what the radio takes, take their defaults, as at
      // a start (20 000 Hz is below the radio's 30 kHz).
      {"baud_rate;9600x\ntx_lock;true\naf_gain;300\n", "COM3", 115200, 14'074'000, false, 60, 0},
      {"baud_rate;+19200\nfrequency;20000\n", "COM3", 19200, 14'074'000, true, 60, 0},
      {"frequency_a;7.1\nbaud_rate;4294967296\n", "COM3", 115200, 14'074'000, true, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    CsvScene scene;
    scene.app.tx_lock = true;
    scene.connect();
    scene.write("settings_backup.csv", std::string("key;value\n") + c.lines);
    scene.press(0, "Importer");
    EXPECT_TRUE(scene.app.csv_status.starts_with("Remplacer ")) << scene.app.csv_status;
    EXPECT_EQ(scene.app.af_gain, 60) << "nothing changes before the confirmation";
    scene.answer("Remplacer");
    EXPECT_TRUE(scene.app.csv_status.starts_with("Réglages importés !")) << scene.app.csv_status;
    EXPECT_EQ(scene.app.port_name, c.port);
    EXPECT_EQ(scene.app.baud_rate, c.baud);
    EXPECT_EQ(scene.app.vfo().frequency, c.frequency);
    EXPECT_EQ(scene.app.af_gain, c.af_gain);
    EXPECT_EQ(scene.app.scope.scope_waterfall_palette, c.palette);
    EXPECT_EQ(scene.app.tx_lock, c.tx_lock);
    // The radio is set to the new state, and never keyed by it.
    const auto sent = scene.link->drain();
    bool tuned = false;
    for (const auto& command : sent) {
      EXPECT_FALSE(std::holds_alternative<cmd::SetPtt>(command));
      if (const auto* set = std::get_if<cmd::SetFrequency>(&command))
        tuned = tuned || set->hz == c.frequency;
    }
    EXPECT_TRUE(tuned);
    ASSERT_TRUE(scene.app.persist_settings().ok());
    const auto stored = scene.app.database.load_settings();
    EXPECT_EQ(stored.at("af_gain"), std::to_string(c.af_gain)) << "the exit keeps the import";
    EXPECT_EQ(stored.at("frequency_a"), std::to_string(c.frequency));
  }
}

TEST(CsvWindow, AnImportAsksFirstKeepsTheOldRowsAndCanBeCancelled) {
  CsvScene scene;
  const std::size_t seeds = scene.app.memories.size();
  ASSERT_EQ(seeds, 23u);
  scene.write("memories_backup.csv",
              "category;name;frequency;mode;is_data;filter;preamp\n"
              "A;Un;7000000;AM;0;1;0\nA;Deux;7100000;LSB;0;1;0\nA;kHz;7100;LSB;0;1;0\n");
  scene.press(1, "Importer");
  EXPECT_EQ(scene.app.csv_status,
            "Remplacer les 23 mémoires actuelles par les 2 du fichier (1 ligne écartée) ?");
  scene.answer("Annuler##csv_import");
  EXPECT_EQ(scene.app.csv_status, "Import annulé : rien n'a changé.");
  EXPECT_EQ(scene.app.memories.size(), seeds);
  scene.frame();
  EXPECT_FALSE(scene.ui.item("Remplacer").has_value());

  scene.press(1, "Importer");
  scene.answer("Remplacer");
  ASSERT_EQ(scene.app.memories.size(), 2u);
  EXPECT_TRUE(scene.app.csv_status.starts_with("Mémoires restaurées ! 2 mémoires ; "))
      << scene.app.csv_status;
  // The 23 memories it replaced are in a dated file beside the database.
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(scene.dir.path()))
    if (entry.path().filename().string().starts_with("memories_backup-")) kept.push_back(entry);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(scene.app.csv_status.find(kept.front().filename().string()), std::string::npos);
  scene.app.csv_memories_path = kept.front().filename().string();
  scene.press(1, "Importer");
  scene.answer("Remplacer");
  EXPECT_EQ(scene.app.memories.size(), seeds) << "the kept file restores them";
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

  // A memories file of only its header is refused and the memories stay.
  scene.write("memories_backup.csv", "category;name;frequency;mode;is_data;filter;preamp\n");
  scene.press(1, "Importer");
  EXPECT_EQ(scene.app.csv_status,
            "Erreur : Ce fichier n'est pas une sauvegarde de mémoires : il ne contient aucune "
            "ligne après l'en-tête.");
  EXPECT_EQ(scene.app.memories.size(), 23u);

  // The schedule import refreshes the station lists at once.
  scene.app.set_frequency(6'070'000);
  scene.write("eibi_backup.csv",
              "frequency;station;time;language;target\n6070000;Channel Test;1300-1400;E;Eu\n");
  scene.press(2, "Importer");
  EXPECT_EQ(scene.app.csv_status,
            "Remplacer les 0 lignes du programme EiBi par les 1 du fichier ?");
  scene.answer("Remplacer");
  EXPECT_TRUE(scene.app.csv_status.starts_with("EiBi importée !")) << scene.app.csv_status;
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
