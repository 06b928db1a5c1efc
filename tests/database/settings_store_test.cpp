// The settings table: upserts, empty and repeated batches, and batches that must store nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {
namespace {

using testing::count_rows;
using testing::exec;
using ::testing::HasSubstr;
using ::testing::Pair;
using testing::TempDir;
using ::testing::UnorderedElementsAre;

// Each test gets a fresh directory whose database is already prepared, so the settings table
// exists before the first save.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override { (void)database.prepare_database(); }
  TempDir dir;
  // Short waits for locks keep the refused-batch cases quick.
  const StationDatabase database{dir / "memories.db", std::chrono::milliseconds(100)};
};

TEST_F(SettingsStore, BatchesUpsertInOrderAndKeepAbsentKeys) {
  ASSERT_TRUE(database.save_settings({{"vfo_step", "10"}, {"port_name", "COM3"}}).ok());
  ASSERT_TRUE(database.save_settings({{"vfo_step", "100"}, {"empty", ""}}).ok());
  // A key repeated within one batch: the pairs are applied in order, so the later value is the one
  // kept.
  ASSERT_TRUE(database.save_settings({{"twice", "first"}, {"twice", "second"}}).ok());
  EXPECT_THAT(database.load_settings(),
              UnorderedElementsAre(Pair("vfo_step", "100"), Pair("port_name", "COM3"),
                                   Pair("empty", ""), Pair("twice", "second")));
  // Four rows, not five: re-saving vfo_step replaced its row instead of adding a second one.
  EXPECT_EQ(count_rows(database, "settings"), 4);

  const auto before = database.load_settings();
  // An empty batch succeeds and leaves every stored pair as it was.
  const auto empty = database.save_settings({});
  EXPECT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(database.load_settings(), before);
}

TEST_F(SettingsStore, RefusedBatchStoresNoPairAndReportsTheError) {
  ASSERT_TRUE(database.save_settings({{"a", "old"}}).ok());
  {
    const auto connection = database.open_connection();
    // The trigger aborts any insert whose key is 'bad', so the third pair of the next batch fails.
    exec(*connection,
         "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END;");
  }
  const auto failed = database.save_settings({{"a", "new"}, {"b", "2"}, {"bad", "x"}, {"c", "3"}});
  ASSERT_FALSE(failed.ok());
  EXPECT_THAT(failed.error(), HasSubstr("refused by trigger"));
  // Neither the change to 'a' nor 'b', both written before the failing pair, remains, so the batch
  // behaves as one transaction.
  EXPECT_THAT(database.load_settings(), UnorderedElementsAre(Pair("a", "old")));
}

TEST_F(SettingsStore, BatchWhileAnotherConnectionHoldsTheWriteLockStoresNothing) {
  const auto writer = database.open_connection();
  // The writer holds the write lock with an uncommitted row, so save_settings waits its 100 ms and
  // then fails with an error mentioning "locked".
  exec(*writer, "BEGIN IMMEDIATE; INSERT INTO settings (key, value) VALUES ('other', '1');");
  const auto refused = database.save_settings({{"x", "1"}, {"y", "2"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.error(), HasSubstr("locked"));
  exec(*writer, "COMMIT;");
  // After the commit only the writer's row is there; neither x nor y was written.
  EXPECT_THAT(database.load_settings(), UnorderedElementsAre(Pair("other", "1")));
}

}  // namespace
}  // namespace veltrona::database
