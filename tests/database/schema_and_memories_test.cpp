// memories.db from scratch and from an older layout, the seed, and the memory store's reads
// and writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "test_support.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {
namespace {

using ::testing::Contains;
using testing::count_rows;
using ::testing::ElementsAre;
using testing::exec;
using ::testing::Field;
using testing::open_plain;
using testing::TempDir;

constexpr const char* kTimeSignals = "⏰ SIGNAUX HORAIRES";
constexpr const char* kAviation = "\xE2\x9C\x88\xEF\xB8\x8F AVIATION & VOLMET";
constexpr const char* kBroadcast = "📻 RADIODIFFUSION (SWL)";
constexpr const char* kEmergency = "🔴 URGENCE & SÉCURITÉ HF";

// Lists each schema object as "type name", for example "table memories" or "index idx_eibi_freq",
// leaving out SQLite's own sqlite_ objects; sorting by name keeps the comparisons stable, and a
// NULL text becomes "?".
std::vector<std::string> schema_objects(const StationDatabase& database) {
  std::vector<std::string> names;
  auto connection = database.open_connection();
  auto rows = connection->prepare(
      "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY "
      "name");
  while (rows->step() == StepResult::Row)
    names.push_back(rows->text(0).value_or("?"));
  return names;
}

std::vector<std::string> memory_columns(const StationDatabase& database) {
  std::vector<std::string> names;
  auto connection = database.open_connection();
  auto rows = connection->prepare("PRAGMA table_info(memories)");
  while (rows->step() == StepResult::Row)
    names.push_back(rows->text(1).value_or("?"));
  return names;
}

// Row-id order follows the order of the inserts, unlike prepare_database's result, which the tests
// expect grouped by category and then sorted by frequency.
std::vector<std::string> names_by_id(const StationDatabase& database) {
  std::vector<std::string> names;
  auto connection = database.open_connection();
  auto rows = connection->prepare("SELECT name FROM memories ORDER BY id");
  while (rows->step() == StepResult::Row)
    names.push_back(rows->text(0).value_or("?"));
  return names;
}

// On an empty directory one prepare_database call creates the file, all tables, WAL mode and the
// 23 seed rows, and returns the memories as loaded.
TEST(PrepareDatabase, EmptyDirectoryGetsSchemaWalAndTheSeedInCategoryThenFrequencyOrder) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  const auto memories = database.prepare_database();

  // The expected list is sorted by object name, which is why idx_eibi_freq sits between eibi and
  // memories.
  EXPECT_THAT(schema_objects(database),
              ElementsAre("table band_stack", "table cw_messages", "table eibi",
                          "index idx_eibi_freq", "table memories", "table settings"));
  EXPECT_THAT(memory_columns(database), ElementsAre("id", "category", "name", "frequency", "mode",
                                                    "is_data", "filter", "preamp"));
  // journal_mode reads through open_plain, which never switches the mode, so "wal" here is the
  // mode stored in the file by prepare_database.
  EXPECT_EQ(testing::journal_mode(database), "wal");

  ASSERT_EQ(memories.size(), 23u);
  // Collapses neighbouring equal categories into runs: a category split into two separate runs
  // would appear twice and fail the check below, so this tests both the grouping and the order of
  // the four groups.
  std::vector<std::string> category_runs;
  for (const auto& memory : memories) {
    if (category_runs.empty() || category_runs.back() != memory.category)
      category_runs.push_back(memory.category);
  }
  EXPECT_THAT(category_runs, ElementsAre(kTimeSignals, kAviation, kBroadcast, kEmergency));
  // Within one category each frequency must be strictly above the one before it; the streamed name
  // shows which entry broke the order.
  for (std::size_t i = 1; i < memories.size(); ++i) {
    if (memories[i].category == memories[i - 1].category) {
      EXPECT_LT(memories[i - 1].frequency, memories[i].frequency) << memories[i].name;
    }
  }
  const MemoryEntry first = memories.front();
  EXPECT_EQ(first.name, "CHU Canada (Standard)");
  EXPECT_EQ(first.frequency, 3330000u);
  EXPECT_EQ(first.mode, Mode::Am);
  // Index 20 in the returned list holds row id 1, so the returned order differs from the insertion
  // order.
  const MemoryEntry distress = memories[20];
  EXPECT_EQ(distress.category, kEmergency);
  EXPECT_EQ(distress.name, "Détresse Marine (Fréq d'appel mondiale)");
  EXPECT_EQ(distress.frequency, 2182000u);
  EXPECT_EQ(distress.mode, Mode::Usb);
  EXPECT_EQ(distress.preamp, 1);
  EXPECT_EQ(distress.filter, 1);
  EXPECT_FALSE(distress.is_data);
  EXPECT_EQ(distress.id, 1) << "seeded first";

  // Seeds go in in their own order: the row ids follow it.
  const auto by_id = names_by_id(database);
  ASSERT_EQ(by_id.size(), 23u);
  // by_id[10] is the eleventh row inserted; the last two ids belong to the broadcast entries,
  // inserted after the emergency ones that sort last in the returned list.
  EXPECT_EQ(by_id[10], "Shannon Volmet Irlande (Météo Atlantique)");
  EXPECT_EQ(by_id[21], "The Mighty KBC (Musique rétro/Ondes courtes)");
  EXPECT_EQ(by_id[22], "Voice of America (Grandes ondes/SW)");
}

// A memories table in the older five-column layout gains is_data, filter and preamp at the end,
// and its rows keep their values.
TEST(PrepareDatabase, FiveColumnTableGainsTheThreeColumnsWithTheirDefaults) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  {
    // The block limits the test's own connection to the setup, so it is gone before
    // prepare_database opens the file.
    const auto old = open_plain(database.file());
    exec(old,
         "CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, "
         "name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);"
         "INSERT INTO memories (category, name, frequency, mode) VALUES ('A', 'one', 7000000, "
         "'CW'), ('A', 'two', 3600000, 'LSB');");
  }
  const auto memories = database.prepare_database();

  EXPECT_THAT(memory_columns(database), ElementsAre("id", "category", "name", "frequency", "mode",
                                                    "is_data", "filter", "preamp"));
  // Both old rows come back with the defaults (is_data false, filter 1, preamp 0), the 3.6 MHz row
  // first since both are in category 'A'; the table is not empty, so no seed rows are added.
  EXPECT_THAT(memories, ElementsAre(MemoryEntry{2, "A", "two", 3600000, Mode::Lsb, false, 1, 0},
                                    MemoryEntry{1, "A", "one", 7000000, Mode::Cw, false, 1, 0}));
  auto connection = database.open_connection();
  // Reads the stored values rather than the loaded ones, so a default supplied only when reading
  // would fail this check.
  auto stored = connection->prepare("SELECT is_data, filter, preamp FROM memories WHERE id = 1");
  ASSERT_EQ(stored->step(), StepResult::Row);
  EXPECT_EQ(stored->integer(0), 0);
  EXPECT_EQ(stored->integer(1), 1);
  EXPECT_EQ(stored->integer(2), 0);
}

// SQLite's column names ignore case: a column spelt otherwise is there already.
TEST(PrepareDatabase, ColumnSpeltInOtherCaseCountsAsPresent) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  exec(open_plain(database.file()),
       "CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, "
       "name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL, IS_DATA INTEGER "
       "DEFAULT 0);");
  // prepare_schema runs alone first: the existing IS_DATA keeps its spelling and place, and only
  // filter and preamp are appended after it.
  ASSERT_TRUE(database.prepare_schema().ok());
  EXPECT_THAT(memory_columns(database), ElementsAre("id", "category", "name", "frequency", "mode",
                                                    "IS_DATA", "filter", "preamp"));
  // The migrated table is still empty, so prepare_database then inserts all 23 seed rows.
  EXPECT_EQ(database.prepare_database().size(), 23u);
}

// A memories table that takes no column (here a view of that name): the migration fails as a
// whole, says which file, and changes nothing, not even the tables it could have created.
TEST(PrepareDatabase, ColumnThatCannotBeAddedLeavesTheFileAsItWas) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  ASSERT_TRUE(database.open_connection()
                  ->execute("CREATE VIEW memories AS SELECT 1 AS id, 'A' AS category, 'one' AS "
                            "name, 7000000 AS frequency, 'CW' AS mode;")
                  .ok());
  const auto before = schema_objects(database);

  // ALTER TABLE cannot add a column to a view, so the migration fails; the error text must contain
  // the full file path.
  const Status schema = database.prepare_schema();
  ASSERT_FALSE(schema.ok());
  EXPECT_NE(schema.error().find((dir / "memories.db").string()), std::string::npos)
      << schema.error();
  // An unchanged object list means the tables the migration would have created were undone
  // together with the failed column addition.
  EXPECT_EQ(schema_objects(database), before);
  EXPECT_THAT(before, ElementsAre("view memories"));

  // The same failure makes prepare_database return an empty list, not the view's single row.
  EXPECT_TRUE(database.prepare_database().empty());  // nothing seeded, nothing created
  EXPECT_EQ(schema_objects(database), before);
}

TEST(PrepareDatabase, SeedsOnlyAnEmptyTableAndAgainOnceTheLastMemoryIsDeleted) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  // The first call seeds 23 rows; the second finds the table not empty and only loads, so the
  // count stays at 23, not 46.
  const auto seeded = database.prepare_database();
  EXPECT_EQ(database.prepare_database().size(), 23u);
  EXPECT_EQ(count_rows(database, "memories"), 23);

  for (const auto& memory : seeded) {
    // delete_memory reports the number of rows removed: 1 for each seeded id.
    const auto deleted = database.delete_memory(memory.id);
    ASSERT_TRUE(deleted.ok()) << deleted.error();
    EXPECT_EQ(*deleted, 1);
  }
  EXPECT_TRUE(database.load_memories().empty());
  const auto again = database.delete_memory(seeded.front().id);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, 0) << "an id already gone is no error";

  // Once the table is empty again the seed goes in anew, and the test expects ids above the 23
  // used before, so deleted ids are not handed out again.
  const auto reseeded = database.prepare_database();
  ASSERT_EQ(reseeded.size(), 23u);
  EXPECT_EQ(reseeded.front().name, "CHU Canada (Standard)");
  EXPECT_GT(reseeded.front().id, 23) << "fresh rows, not the old ones";
}

TEST(PrepareDatabase, UnopenableFileGivesEmptyResultsAndErrors) {
  TempDir dir;
  // A directory at the database path leaves SQLite nothing it can open as a file.
  std::filesystem::create_directory(dir / "memories.db");
  struct Case {
    const char* what;
    std::filesystem::path file;
  };
  const Case cases[] = {
      {"a directory of that name", dir / "memories.db"},
      {"a missing parent directory", dir / "absent" / "memories.db"},
  };
  // For both paths every read returns an empty result and every write returns a failed status.
  for (const auto& [what, file] : cases) {
    SCOPED_TRACE(what);
    const StationDatabase database(file);
    EXPECT_FALSE(database.open_connection().ok());
    EXPECT_TRUE(database.prepare_database().empty());
    EXPECT_TRUE(database.load_memories().empty());
    EXPECT_TRUE(database.load_settings().empty());
    EXPECT_TRUE(database.probable_stations(7000000).empty());
    EXPECT_FALSE(database.insert_memory(MemoryEntry{}).ok());
    EXPECT_FALSE(database.save_settings({{"k", "v"}}).ok());
  }
  // root can write into a directory without write permission, so this case runs only for other
  // users.
  if (::geteuid() != 0) {  // permissions do not bind root
    SCOPED_TRACE("a directory without write permission");
    std::filesystem::create_directory(dir / "locked");
    // Read and execute for the owner but no write: memories.db cannot be created inside, so
    // prepare_database returns an empty list.
    std::filesystem::permissions(
        dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_TRUE(StationDatabase(dir / "locked" / "memories.db").prepare_database().empty());
  }
}

TEST(LoadMemories, OddRowsFallBackOrAreLeftOut) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  {
    // A hand-made table without the NOT NULL constraints, so that every odd value can be stored.
    const auto raw = open_plain(database.file());
    exec(raw,
         "CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT, name TEXT, "
         "frequency INTEGER, mode TEXT, is_data INTEGER DEFAULT 0, filter INTEGER DEFAULT 1, "
         "preamp INTEGER DEFAULT 0);");
    // Each row carries one odd value, named in its name column.
    exec(raw,
         "INSERT INTO memories (id, category, name, frequency, mode, is_data, filter, preamp) "
         "VALUES "
         "(1, 'C', 'null filter and preamp', 1000, 'USB', 0, NULL, NULL),"
         "(2, 'C', 'is_data 2', 2000, 'USB', 2, 2, 1),"
         "(3, 'C', 'is_data 1', 3000, 'LSB', 1, 3, 2),"
         "(4, 'C', 'negative frequency', -5, 'USB', 0, 1, 0),"
         "(5, NULL, 'null category', 5000, 'USB', 0, 1, 0),"
         "(6, 'C', 'lower-case mode', 6000, 'usb', 0, 1, 0),"
         "(7, 'C', 'padded mode', 7000, ' CW', 0, 1, 0),"
         "(8, 'C', 'null mode', 8000, NULL, 0, 1, 0),"
         "(9, 'C', 'filter and preamp out of range', 9000, 'FM', 0, 256, -1),"
         "(10, 'C', 'frequency as text', 'ten', 'AM', 0, 1, 0),"
         "(5000000000, 'C', 'id beyond 32 bits', 11000, 'AM', 0, 1, 0),"
         "(12, 'C', 'filter as text', 12000, 'CW', 'x', 'y', 'z'),"
         "(13, 'B', 'earlier category, higher frequency', 99000, 'AM', 0, 1, 0);");
  }
  // Rows 4 (negative frequency), 5 (NULL category), 8 (NULL mode), 10 (frequency as text) and the
  // id 5000000000 are left out. 'usb' and ' CW' fall back to Mode::Am, so mode matching is exact.
  // NULL, out-of-range (256, -1) and text filter and preamp give 1 and 0. is_data is true only for
  // 1, not for 2. Row 13 comes first because 'B' sorts before 'C', despite its frequency of 99000.
  EXPECT_THAT(
      database.load_memories(),
      ElementsAre(
          MemoryEntry{13, "B", "earlier category, higher frequency", 99000, Mode::Am},
          MemoryEntry{1, "C", "null filter and preamp", 1000, Mode::Usb, false, 1, 0},
          MemoryEntry{2, "C", "is_data 2", 2000, Mode::Usb, false, 2, 1},
          MemoryEntry{3, "C", "is_data 1", 3000, Mode::Lsb, true, 3, 2},
          MemoryEntry{6, "C", "lower-case mode", 6000, Mode::Am, false, 1, 0},
          MemoryEntry{7, "C", "padded mode", 7000, Mode::Am, false, 1, 0},
          MemoryEntry{9, "C", "filter and preamp out of range", 9000, Mode::Fm, false, 1, 0},
          MemoryEntry{12, "C", "filter as text", 12000, Mode::Cw, false, 1, 0}));
}

TEST(MemoryWrites, InsertAndUpdateStoreTheValuesAsGiven) {
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  (void)database.prepare_database();
  // A name full of SQL quoting; it comes back as a plain name and the table survives, so the
  // values are bound rather than pasted into the SQL.
  const std::string hostile = "x'); DROP TABLE memories; --";
  // The given id 99 is not used, leading spaces in category and name are kept, and the result is
  // the count of rows inserted.
  const auto inserted = database.insert_memory(
      MemoryEntry{99, "  Mes DX", "  espaces", 7100000, Mode::Cw, true, 3, 2});
  ASSERT_TRUE(inserted.ok()) << inserted.error();
  EXPECT_EQ(*inserted, 1);
  ASSERT_TRUE(database.insert_memory(MemoryEntry{0, "Z", hostile, 1, Mode::Fm}).ok());

  auto memories = database.load_memories();
  // 23 seed rows plus the two inserted ones.
  ASSERT_EQ(memories.size(), 25u);
  MemoryEntry mine = memories.front();  // "  Mes DX" sorts first
  EXPECT_EQ(mine.category, "  Mes DX");
  EXPECT_EQ(mine.name, "  espaces");
  EXPECT_NE(mine.id, 99) << "the id comes from SQLite";
  EXPECT_EQ(mine.mode, Mode::Cw);
  EXPECT_TRUE(mine.is_data);
  EXPECT_EQ(mine.filter, 3);
  EXPECT_EQ(mine.preamp, 2);
  EXPECT_THAT(memories, Contains(Field(&MemoryEntry::name, hostile)));

  mine.name = "renamed";
  mine.frequency = 14070000;
  mine.mode = Mode::Usb;
  mine.is_data = false;
  // The update finds the row by the id SQLite assigned and replaces the other fields, so the
  // reloaded first entry must equal mine field by field.
  const auto updated = database.update_memory(mine);
  ASSERT_TRUE(updated.ok()) << updated.error();
  EXPECT_EQ(*updated, 1);
  EXPECT_EQ(database.load_memories().front(), mine);

  // No row has this id: the update still succeeds, reports 0 rows changed and adds no row, so the
  // count stays 25.
  mine.id = std::numeric_limits<std::int32_t>::max();
  const auto missing = database.update_memory(mine);
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(*missing, 0);
  EXPECT_EQ(count_rows(database, "memories"), 25);
}

}  // namespace
}  // namespace veltrona::database
