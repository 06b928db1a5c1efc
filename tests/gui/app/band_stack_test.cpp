// Band stacking: each band button returns where the operator last was on its band, across a
// restart of the program on the same memories.db; a right-click gives the band's default; an
// old database gains the table and keeps everything it held.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "veltrona/app/band_plan.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;
using Commands = std::vector<comm::RadioCommand>;

const app::Band& band(std::string_view name) {
  for (const app::Band& b : app::band_table())
    if (b.name == name) return b;
  ADD_FAILURE() << name;
  return app::band_table().front();
}

TEST(BandStack, EachBandReturnsWhereTheOperatorLastWasAcrossARestart) {
  TempDir dir;
  {
    app::ControllerApp first(environment_in(dir));
    // On 40 m in USB data with FIL2 (FT8), then to 20 m, where nothing is remembered yet: the
    // band's default.
    first.vfo() = VfoState{7'074'000, Mode::Usb, 2, true};
    app::return_to_band(first, band("20m"));
    EXPECT_EQ(first.vfo().frequency, 14'200'000u);
    EXPECT_EQ(first.vfo().mode, Mode::Usb);
    // Tuned to CW on 20 m, in FIL3, then the program closes there.
    first.vfo() = VfoState{14'030'000, Mode::Cw, 3, false};
    ASSERT_TRUE(first.persist_settings().ok());
  }
  app::ControllerApp second(environment_in(dir));
  FakeLink link(second);
  second.vfo() = VfoState{3'650'000, Mode::Lsb, 1, false};
  app::return_to_band(second, band("40m"));
  EXPECT_EQ(second.vfo(), (VfoState{7'074'000, Mode::Usb, 2, true}));
  // Frequency, then the mode with its filter, then the data flag with the same filter.
  EXPECT_EQ(link.drain(), (Commands{cmd::SetFrequency{7'074'000}, cmd::SetMode{Mode::Usb, 2},
                                    cmd::SetDataMode{true, 2}}));
  app::return_to_band(second, band("20m"));
  EXPECT_EQ(second.vfo(), (VfoState{14'030'000, Mode::Cw, 3, false}));
  // 80 m was left for 40 m above: it remembers 3.650 MHz LSB FIL1.
  app::return_to_band(second, band("80m"));
  EXPECT_EQ(second.vfo(), (VfoState{3'650'000, Mode::Lsb, 1, false}));
}

TEST(BandStack, ARightClickGivesTheBandsDefaultWhateverIsRemembered) {
  TempDir dir;
  app::ControllerApp record(environment_in(dir));
  record.vfo() = VfoState{7'074'000, Mode::Usb, 2, true};
  app::return_to_band(record, band("20m"));
  record.vfo() = VfoState{14'074'000, Mode::Usb, 2, true};
  app::go_to_band_default(record, band("40m"));
  EXPECT_EQ(record.vfo().frequency, 7'100'000u);
  EXPECT_EQ(record.vfo().mode, Mode::Lsb);
  // The place left for the default is still 20 m's.
  app::return_to_band(record, band("20m"));
  EXPECT_EQ(record.vfo(), (VfoState{14'074'000, Mode::Usb, 2, true}));
}

TEST(BandStack, APlaceOutsideItsBandIsNotReturnedTo) {
  TempDir dir;
  {
    // A hand-edited row: 40 m's place on 20 m.
    const database::StationDatabase db(dir / "memories.db");
    (void)db.prepare_database();
    ASSERT_TRUE(db.save_band_stack_entry({"40m", 14'074'000, Mode::Usb, false, 1}).ok());
  }
  app::ControllerApp record(environment_in(dir));
  app::return_to_band(record, band("40m"));
  EXPECT_EQ(record.vfo().frequency, 7'100'000u);
}

// A memories.db from before band stacking: its memories and settings stay, and it gains the
// table the band buttons need.
TEST(BandStack, AnOldDatabaseGainsTheTableAndLosesNothing) {
  TempDir dir;
  const auto file = dir / "memories.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    const char* old_schema =
        "CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, "
        "name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL, is_data INTEGER "
        "DEFAULT 0, filter INTEGER DEFAULT 1, preamp INTEGER DEFAULT 0);"
        "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO memories (category, name, frequency, mode) VALUES ('Perso', 'Balise', "
        "14100000, 'CW');"
        "INSERT INTO settings VALUES ('af_gain', '77');";
    ASSERT_EQ(sqlite3_exec(db, old_schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  {
    app::ControllerApp record(environment_in(dir));
    ASSERT_EQ(record.memories.size(), 1u);
    EXPECT_EQ(record.memories[0].name, "Balise");
    EXPECT_EQ(record.af_gain, 77);
    record.vfo() = VfoState{21'074'000, Mode::Usb, 1, true};
    app::return_to_band(record, band("40m"));
    ASSERT_TRUE(record.persist_settings().ok());
  }
  const database::StationDatabase db(file);
  const std::vector<database::BandStackEntry> places = db.load_band_stack();
  EXPECT_EQ(places.size(), 2u) << "15 m left, 40 m at exit";
  EXPECT_EQ(db.load_memories().size(), 1u);
}

}  // namespace
}  // namespace veltrona::testing
