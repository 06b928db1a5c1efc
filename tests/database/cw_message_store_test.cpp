// The CW window's eight messages in memories.db: an older file gains their table and loses
// nothing, a stored message is there at the next opening, and odd rows or slots are refused.
#include <gtest/gtest.h>

#include "test_support.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {
namespace {

using testing::count_rows;
using testing::exec;
using testing::open_plain;
using testing::TempDir;

// A plain connection builds the older layout before prepare_database runs, so that call must add
// the cw_messages table while the one memory and the af_gain setting survive.
TEST(CwMessageStore, AnOlderFileGainsTheTableAndKeepsItsMemoriesAndSettings) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  {
    const auto old = open_plain(database.file());
    exec(old,
         "CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, "
         "name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);"
         "INSERT INTO memories (category, name, frequency, mode) VALUES ('A', 'one', 7000000, "
         "'CW');"
         "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
         "INSERT INTO settings VALUES ('af_gain', '77');");
  }
  const auto memories = database.prepare_database();
  ASSERT_EQ(memories.size(), 1u);
  EXPECT_EQ(memories[0].name, "one");
  EXPECT_EQ(database.load_settings().at("af_gain"), "77");
  EXPECT_EQ(count_rows(database, "cw_messages"), 0);
  EXPECT_EQ(database.load_cw_messages(), CwMessages{});

  ASSERT_TRUE(database.save_cw_message(1, "CQ CQ DE F4ABC K"));
  ASSERT_TRUE(database.save_cw_message(8, "TU 73"));
  ASSERT_TRUE(database.save_cw_message(1, "QRZ?"));  // replaces slot 1
  // A second StationDatabase on the same file shows that the messages live in the file rather than
  // in the first object.
  const StationDatabase reopened(dir / "memories.db");
  (void)reopened.prepare_database();
  const CwMessages stored = reopened.load_cw_messages();
  // Slots passed to save_cw_message count from 1, but CwMessages counts from 0: slot 1 is
  // stored[0] and slot 8 is stored[7].
  EXPECT_EQ(stored[0], "QRZ?");
  EXPECT_EQ(stored[7], "TU 73");
  for (std::size_t i = 1; i < 7; ++i)
    EXPECT_EQ(stored[i], "") << "slot " << i + 1;
  // Two rows rather than three: saving slot 1 again replaced its row instead of adding one.
  EXPECT_EQ(count_rows(reopened, "cw_messages"), 2);
  EXPECT_EQ(reopened.load_memories().size(), 1u);
}

TEST(CwMessageStore, SlotsOutsideOneToEightAreNeitherStoredNorRead) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  (void)database.prepare_database();
  EXPECT_FALSE(database.save_cw_message(0, "CQ"));
  EXPECT_FALSE(database.save_cw_message(9, "CQ"));
  EXPECT_EQ(count_rows(database, "cw_messages"), 0);
  {
    const auto raw = open_plain(database.file());
    // Rows written straight into the table skip save_cw_message's check, so loading must keep slot
    // 3 (at index 2) and drop slots 12 and -1.
    exec(raw, "INSERT INTO cw_messages VALUES (12, 'far'), (-1, 'below'), (3, 'three');");
  }
  CwMessages expected;
  expected[2] = "three";
  EXPECT_EQ(database.load_cw_messages(), expected);
}

TEST(CwMessageStore, AFileReadAsItStandsWithoutTheTableGivesEmptyMessages) {
  TempDir dir;
  StationDatabase database(dir / "memories.db");
  {
    const auto old = open_plain(database.file());
    exec(old, "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);");
  }
  // With this access mode the file is read without prepare_database, so a file lacking cw_messages
  // must still load as a default CwMessages.
  database.set_access(StoreAccess::FileAsItStands);
  EXPECT_EQ(database.load_cw_messages(), CwMessages{});
}

}  // namespace
}  // namespace veltrona::database
