// What the record does with memories.db when things go wrong: a damaged file kept aside, a
// read-only file or folder, a second copy in the same folder, settings saved while running
// (surviving SIGKILL), a save that meets another writer's lock or a full disk, a file damaged
// or deleted while running, an exit that could not save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <thread>

#include "app_fixture.hpp"
#include "support/read_only.hpp"
#include "veltrona/app/settings.hpp"
#include "veltrona/files.hpp"

namespace veltrona::testing {
namespace {

using app::ControllerApp;
using namespace std::chrono_literals;

app::AppEnvironment quick_saving(const TempDir& dir) {
  app::AppEnvironment env = environment_in(dir);
  env.autosave.settle = 20ms;
  env.autosave.retry = 50ms;
  env.autosave.busy_timeout = 100ms;
  return env;
}

// Runs the record's save step, as the frames would, until `done` holds. The bound only keeps a
// broken build from hanging the run.
template <class Done>
bool pump_until(ControllerApp& app, Done done) {
  for (int i = 0; i < 4000; ++i) {
    app.keep_settings_saved(app::Clock::now());
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

bool saved(ControllerApp& app) {
  return app.autosave && !app.autosave->pending() && app.save_failure().empty();
}

std::string stored_value(const TempDir& dir, const std::string& key) {
  const auto settings = database::StationDatabase(dir / "memories.db").load_settings();
  const auto it = settings.find(key);
  return it == settings.end() ? "(absent)" : it->second;
}

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(Storage, DamagedFileIsKeptAsideAndAFreshDatabaseStarts) {
  TempDir dir;
  const std::string damaged(3000, 'x');
  ASSERT_TRUE(write_file(dir / "memories.db", damaged).ok());

  auto app = std::make_unique<ControllerApp>(environment_in(dir));

  std::string kept;
  for (const std::string& name : names_in(dir.path()))
    if (name.starts_with("memories.db.corrompu-")) kept = name;
  ASSERT_TRUE(std::regex_match(kept, std::regex(R"(memories\.db\.corrompu-\d{8}-\d{6})"))) << kept;
  EXPECT_EQ(read_file(dir / kept).value(), damaged);
  EXPECT_EQ(app->memories.size(), 23u);  // the fresh database, seeded
  EXPECT_NE(app->storage_notice.find(kept), std::string::npos) << app->storage_notice;
  EXPECT_NE(app->storage_notice.find("endommagé"), std::string::npos);

  // The fresh database takes the changes, and the next start finds them without a word.
  app->af_gain = 33;
  ASSERT_TRUE(app->persist_settings().ok());
  app.reset();
  ControllerApp next(environment_in(dir));
  EXPECT_EQ(next.af_gain, 33);
  EXPECT_TRUE(next.storage_notice.empty()) << next.storage_notice;
  EXPECT_EQ(next.status_text, "Prêt (memories.db actif)");
}

TEST(Storage, ReadOnlyFileOrFolderLoadsAndWritesNothing) {
  for (const bool whole_folder : {false, true}) {
    SCOPED_TRACE(whole_folder ? "read-only folder" : "read-only file");
    TempDir dir;
    {
      ControllerApp first(environment_in(dir));
      first.af_gain = 77;
      first.port_name = "/dev/ttyUSB7";
      ASSERT_TRUE(first.persist_settings().ok());
    }
    const std::string bytes_before = read_file(dir / "memories.db").value();
    const std::set<std::string> files_before = names_in(dir.path());
    ReadOnly read_only(whole_folder ? dir.path() : dir / "memories.db");
    if (!read_only.made()) GTEST_SKIP() << "cannot make a read-only file here";

    ControllerApp app(environment_in(dir));

    EXPECT_EQ(app.af_gain, 77);
    EXPECT_EQ(app.port_name, "/dev/ttyUSB7");
    EXPECT_EQ(app.memories.size(), 23u);
    EXPECT_NE(app.storage_notice.find("lecture seule"), std::string::npos) << app.storage_notice;
    EXPECT_NE(app.storage_notice.find("ne seront pas enregistrées"), std::string::npos);
    EXPECT_EQ(app.status_text.find("actif"), std::string::npos) << app.status_text;
    app.af_gain = 12;
    app.keep_settings_saved(app::Clock::now() + 1h);
    EXPECT_FALSE(app.persist_settings().ok());
    EXPECT_EQ(read_file(dir / "memories.db").value(), bytes_before);
    if (whole_folder) {
      EXPECT_EQ(names_in(dir.path()), files_before);
      // What lives beside the database is not saved either, and the notice says so.
      EXPECT_NE(app.storage_notice.find("l'historique du waterfall et la disposition des "
                                        "fenêtres ne seront pas enregistrés"),
                std::string::npos)
          << app.storage_notice;
    }
  }
}

TEST(Storage, UnreachableDatabaseStartsOnDefaultsAndSaysSo) {
  TempDir dir;
  std::filesystem::create_directory(dir / "memories.db");
  ControllerApp app(environment_in(dir));
  EXPECT_EQ(app.af_gain, 60);
  EXPECT_NE(app.storage_notice.find("memories.db inaccessible"), std::string::npos)
      << app.storage_notice;
  EXPECT_EQ(app.status_text, "Prêt (sans memories.db)");
  EXPECT_FALSE(app.persist_settings().ok());
}

// A database whose memories table cannot take the new columns (a view of that name): the opening
// stops with a message naming the file, and the file stays as it was, through the exit.
TEST(Storage, DatabaseThatCannotBeUpgradedIsLeftUntouchedAndNamed) {
  TempDir dir;
  const database::StationDatabase db(dir / "memories.db");
  {
    auto connection = db.open_connection();
    ASSERT_TRUE(connection.ok());
    for (const char* sql :
         {"CREATE VIEW memories AS SELECT 1 AS id, 'A' AS category, 'one' AS name, 7000000 AS "
          "frequency, 'CW' AS mode;",
          "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);",
          "INSERT INTO settings VALUES ('af_gain', '77');"})
      ASSERT_TRUE(connection->execute(sql).ok()) << sql;
  }
  const std::string bytes_before = read_file(dir / "memories.db").value();
  {
    ControllerApp app(environment_in(dir));
    EXPECT_NE(app.storage_notice.find((dir / "memories.db").string()), std::string::npos)
        << app.storage_notice;
    EXPECT_NE(app.storage_notice.find("laissé intact"), std::string::npos) << app.storage_notice;
    EXPECT_TRUE(app.memories.empty());
    EXPECT_EQ(app.af_gain, 60);
    EXPECT_EQ(app.status_text, "Prêt (sans memories.db)");
    app.af_gain = 12;
    app.keep_settings_saved(app::Clock::now() + 1h);
    EXPECT_FALSE(app.persist_settings().ok());
  }
  EXPECT_EQ(read_file(dir / "memories.db").value(), bytes_before);
  EXPECT_EQ(stored_value(dir, "af_gain"), "77");
}

TEST(Storage, SecondCopyInTheSameFolderWritesNothing) {
  TempDir dir;
  ControllerApp first(environment_in(dir));
  first.af_gain = 91;
  {
    ControllerApp second(environment_in(dir));
    EXPECT_TRUE(second.second_copy);
    EXPECT_TRUE(second.status_is_error);
    EXPECT_TRUE(second.memories.empty());  // nothing was even read
    EXPECT_FALSE(second.persist_settings().ok());
  }
  ASSERT_TRUE(first.persist_settings().ok());
  EXPECT_EQ(stored_value(dir, "af_gain"), "91");
  EXPECT_FALSE(std::filesystem::exists(dir / "waterfall_history.bin.tmp"));

  // Once the first copy has gone, the folder is free again.
  TempDir other;
  { ControllerApp gone(environment_in(other)); }
  ControllerApp again(environment_in(other));
  EXPECT_FALSE(again.second_copy);
}

// A change is stored shortly after it, while the program runs: a process killed with SIGKILL
// afterwards loses nothing.
TEST(Storage, ChangeSavedWhileRunningSurvivesSigkill) {
  TempDir dir;
  { ControllerApp first_start(environment_in(dir)); }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ControllerApp app(quick_saving(dir));
    app.af_gain = 201;
    app.port_name = "/dev/ttyACM3";
    const char done = pump_until(app, [&] { return saved(app); }) ? 'y' : 'n';
    (void)::write(ready[1], &done, 1);
    for (;;)
      ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(done, 'y');
  ASSERT_TRUE(WIFSIGNALED(status));

  ControllerApp restarted(environment_in(dir));
  EXPECT_EQ(restarted.af_gain, 201);
  EXPECT_EQ(restarted.port_name, "/dev/ttyACM3");
}

TEST(Storage, SaveWaitsForQuietThenWritesOnlyChangedPairs) {
  TempDir dir;
  ControllerApp app(quick_saving(dir));
  ASSERT_TRUE(app.autosave);
  app.keep_settings_saved(app::Clock::now());
  EXPECT_FALSE(app.autosave->pending());  // nothing changed since the start: nothing to write
  EXPECT_EQ(stored_value(dir, "af_gain"), "(absent)");

  // A change still moving is not written: each frame within the quiet time pushes it back.
  const auto start = app::Clock::now();
  app.af_gain = 5;
  app.keep_settings_saved(start);
  app.af_gain = 6;
  app.keep_settings_saved(start + 15ms);
  app.keep_settings_saved(start + 30ms);
  std::this_thread::sleep_for(50ms);
  app.keep_settings_saved(start + 31ms);
  EXPECT_EQ(stored_value(dir, "af_gain"), "(absent)");

  ASSERT_TRUE(pump_until(app, [&] { return saved(app); }));
  EXPECT_EQ(stored_value(dir, "af_gain"), "6");
  EXPECT_EQ(stored_value(dir, "rf_gain"), "(absent)");  // unchanged pairs are left alone
}

// Another program holds the write lock longer than the saver waits: the failure is reported,
// and the save goes through once the lock is gone.
TEST(Storage, SaveMeetingALockIsReportedAndRetried) {
  TempDir dir;
  ControllerApp app(quick_saving(dir));
  auto blocker = database::StationDatabase(dir / "memories.db").open_connection();
  ASSERT_TRUE(blocker.ok());
  ASSERT_TRUE(blocker->execute("BEGIN EXCLUSIVE").ok());
  ASSERT_TRUE(blocker->execute("UPDATE memories SET name = name").ok());

  app.af_gain = 44;
  ASSERT_TRUE(pump_until(app, [&] { return !app.save_failure().empty(); }));
  EXPECT_NE(app.save_failure().find("locked"), std::string::npos) << app.save_failure();

  ASSERT_TRUE(blocker->execute("COMMIT").ok());
  ASSERT_TRUE(pump_until(app, [&] { return saved(app); }));
  EXPECT_EQ(stored_value(dir, "af_gain"), "44");
}

// The frame that takes in a failed save (or the end of the failures) has already drawn its
// status strip: the saver asks for the next frame itself, so the warning shows and goes at once.
TEST(Storage, AFailureAndItsEndEachAskForAFrame) {
  TempDir dir;
  app::AppEnvironment env = quick_saving(dir);
  const std::thread::id gui = std::this_thread::get_id();
  auto asked = std::make_shared<std::atomic<int>>(0);
  env.repaint = RepaintHandle([asked, gui](std::chrono::milliseconds delay) {
    if (delay.count() == 0 && std::this_thread::get_id() == gui) ++*asked;
  });
  ControllerApp app(std::move(env));
  auto blocker = database::StationDatabase(dir / "memories.db").open_connection();
  ASSERT_TRUE(blocker.ok());
  ASSERT_TRUE(blocker->execute("BEGIN EXCLUSIVE").ok());
  ASSERT_TRUE(blocker->execute("UPDATE memories SET name = name").ok());
  app.af_gain = 45;
  // Each step is one frame's save step: the one that finds the failure asks for a frame.
  const auto step_until = [&](auto done) {
    for (int i = 0; i < 4000; ++i) {
      *asked = 0;
      app.keep_settings_saved(app::Clock::now());
      if (done()) return *asked > 0;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  };
  EXPECT_TRUE(step_until([&] { return !app.save_failure().empty(); }));
  ASSERT_TRUE(blocker->execute("COMMIT").ok());
  EXPECT_TRUE(step_until([&] { return app.save_failure().empty(); }));
}

// The disk fills up: the failed save is reported, the stored settings stay readable, and the
// save goes through once there is room again. A small tmpfs when the test may mount one,
// otherwise a file-size limit on this process.
class FullDisk {
 public:
  explicit FullDisk(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directory(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=512k") == 0;
  }
  ~FullDisk() {
    make_room();
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  void fill() {
    if (mounted_) {
      const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
      const std::string block(4096, 'f');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
      return;
    }
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
    rlimit none = saved_limit_;
    none.rlim_cur = 0;
    limited_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
  }
  void make_room() {
    std::error_code ec;
    std::filesystem::remove(folder_ / "filler", ec);
    if (limited_) ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    limited_ = false;
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  bool limited_ = false;
  rlimit saved_limit_{};
};

TEST(Storage, FullDiskIsReportedAndTheSaveRetried) {
  TempDir dir;
  FullDisk disk(dir / "disk");
  app::AppEnvironment env = quick_saving(dir);
  env.working_directory = dir / "disk";
  ControllerApp app(env);
  app.af_gain = 99;
  ASSERT_TRUE(pump_until(app, [&] { return saved(app); }));

  disk.fill();
  app.af_gain = 150;
  app.port_name = std::string(3000, 'p');
  ASSERT_TRUE(pump_until(app, [&] { return !app.save_failure().empty(); }));
  EXPECT_TRUE(app.save_failure().find("full") != std::string::npos ||
              app.save_failure().find("I/O") != std::string::npos)
      << app.save_failure();
  disk.make_room();
  EXPECT_EQ(database::StationDatabase(dir / "disk" / "memories.db").load_settings().at("af_gain"),
            "99");

  ASSERT_TRUE(pump_until(app, [&] { return saved(app); }));
  EXPECT_EQ(database::StationDatabase(dir / "disk" / "memories.db").load_settings().at("af_gain"),
            "150");
}

// Overwrites the header of `table`'s root page with bytes no page starts with, as a failing
// sector would: the schema stays readable, the table does not.
void damage_table(const std::filesystem::path& file, const std::string& table) {
  std::int64_t root = 0, page_size = 0;
  {
    auto connection = database::StationDatabase(file).open_connection();
    ASSERT_TRUE(connection.ok());
    ASSERT_TRUE(connection->execute("PRAGMA wal_checkpoint(TRUNCATE)").ok());
    auto size = connection->prepare("PRAGMA page_size");
    ASSERT_TRUE(size && size->step() == database::StepResult::Row);
    page_size = size->integer(0).value_or(0);
    auto page = connection->prepare("SELECT rootpage FROM sqlite_master WHERE name = '" + table +
                                    "' AND type = 'table'");
    ASSERT_TRUE(page && page->step() == database::StepResult::Row);
    root = page->integer(0).value_or(0);
  }
  ASSERT_GT(root, 1);
  std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
  bytes.seekp((root - 1) * page_size);
  bytes.write("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
  ASSERT_TRUE(bytes.good());
}

database::MemoryEntry operators_memory() {
  database::MemoryEntry entry;
  entry.category = "Perso";
  entry.name = "Balise du club";
  entry.frequency = 14100000;
  entry.mode = Mode::Cw;
  return entry;
}

bool holds_memory(const ControllerApp& app, const std::string& name) {
  return std::any_of(app.memories.begin(), app.memories.end(),
                     [&](const database::MemoryEntry& m) { return m.name == name; });
}

// A damaged page in the settings table leaves the schema readable, so a plain check of the file
// passes: the start still finds the damage, keeps the file aside and carries what can be read
// (the operator's memories) into the fresh database.
TEST(Storage, DamagedSettingsPageIsSetAsideAndTheMemoriesKept) {
  TempDir dir;
  std::size_t memories_before = 0;
  {
    ControllerApp first(environment_in(dir));
    ASSERT_TRUE(first.database.insert_memory(operators_memory()).ok());
    first.af_gain = 77;
    ASSERT_TRUE(first.persist_settings().ok());
    memories_before = first.database.load_memories().size();
  }
  damage_table(dir / "memories.db", "settings");

  ControllerApp app(environment_in(dir));
  EXPECT_EQ(app.store.state, database::StoreOpening::State::Replaced) << app.storage_notice;
  ASSERT_FALSE(app.store.kept_file.empty());
  EXPECT_TRUE(std::filesystem::exists(app.store.kept_file));
  EXPECT_TRUE(holds_memory(app, "Balise du club"));
  EXPECT_EQ(app.memories.size(), memories_before);  // no built-in seed on top of them
  EXPECT_EQ(app.af_gain, 60);  // the damaged table's values are lost, its file kept
  EXPECT_NE(app.storage_notice.find(std::to_string(memories_before) + " mémoires"),
            std::string::npos)
      << app.storage_notice;
  // The fresh database takes saves again.
  app.af_gain = 33;
  ASSERT_TRUE(app.persist_settings().ok());
  EXPECT_EQ(stored_value(dir, "af_gain"), "33");
}

// While the program runs, the database is damaged or deleted under it: the failure is told once,
// no save is tried again (a retry would fail for ever, or create an empty file in the deleted
// one's place), the exit writes nothing into it, and the next start says what was lost.
TEST(Storage, FileSpoiledWhileRunningIsToldOnceAndNotRetried) {
  struct Case {
    const char* name;
    void (*spoil)(const std::filesystem::path& file);
    const char* told;
  };
  const Case cases[] = {
      {"damaged settings page",
       [](const std::filesystem::path& file) { damage_table(file, "settings"); }, "endommagé"},
      {"file deleted", [](const std::filesystem::path& file) { std::filesystem::remove(file); },
       "supprimé"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      app::AppEnvironment env = quick_saving(dir);
      auto later_wakes = std::make_shared<std::atomic<int>>(0);
      env.repaint = RepaintHandle([later_wakes](std::chrono::milliseconds delay) {
        if (delay.count() > 0) ++*later_wakes;
      });
      ControllerApp app(std::move(env));
      app.af_gain = 50;
      ASSERT_TRUE(pump_until(app, [&] { return saved(app); }));
      c.spoil(dir / "memories.db");

      app.af_gain = 51;
      ASSERT_TRUE(pump_until(app, [&] { return !app.save_failure().empty(); }));
      EXPECT_NE(app.save_failure().find(c.told), std::string::npos) << app.save_failure();
      EXPECT_FALSE(app.save_retries());
      // Several retry periods later: nothing more was tried, and no wake-up asked for one.
      *later_wakes = 0;
      const auto until = app::Clock::now() + 300ms;
      while (app::Clock::now() < until) {
        app.keep_settings_saved(app::Clock::now());
        std::this_thread::sleep_for(5ms);
      }
      EXPECT_EQ(*later_wakes, 0);
      EXPECT_FALSE(app.persist_settings().ok());
    }
    if (std::string(c.name) == "file deleted") {
      EXPECT_FALSE(std::filesystem::exists(dir / "memories.db"));
    }
    ControllerApp next(environment_in(dir));
    EXPECT_TRUE(next.status_is_error);
    EXPECT_NE(next.status_text.find(
                  "Les réglages de la dernière session n'ont pas pu être enregistrés : "),
              std::string::npos)
        << next.status_text;
    EXPECT_NE(next.status_text.find(c.told), std::string::npos) << next.status_text;
  }
}

// An exit whose saves fail (another program holds the database's lock; the history's place is
// taken by a folder) leaves word for the next start, which tells both once.
TEST(Storage, NextStartTellsWhatTheLastExitCouldNotSave) {
  TempDir dir;
  {
    app::AppEnvironment env = quick_saving(dir);
    ControllerApp app(env);
    app.database.set_busy_timeout(100ms);
    std::filesystem::create_directory(dir / "waterfall_history.bin");
    auto blocker = database::StationDatabase(dir / "memories.db").open_connection();
    ASSERT_TRUE(blocker.ok());
    ASSERT_TRUE(blocker->execute("BEGIN EXCLUSIVE").ok());
    ASSERT_TRUE(blocker->execute("UPDATE memories SET name = name").ok());
    app.af_gain = 140;
    EXPECT_FALSE(app.persist_settings().ok());
    ASSERT_TRUE(blocker->execute("COMMIT").ok());
  }
  std::filesystem::remove(dir / "waterfall_history.bin");
  {
    ControllerApp next(environment_in(dir));
    EXPECT_TRUE(next.status_is_error);
    EXPECT_NE(next.status_text.find("Les réglages de la dernière session n'ont pas pu être "
                                    "enregistrés : "),
              std::string::npos)
        << next.status_text;
    EXPECT_NE(next.status_text.find("locked"), std::string::npos) << next.status_text;
    EXPECT_NE(next.status_text.find("L'historique du waterfall de la dernière session n'a pas pu "
                                    "être enregistré : "),
              std::string::npos)
        << next.status_text;
    EXPECT_NE(next.af_gain, 140);
  }
  ControllerApp third(environment_in(dir));  // told once only
  EXPECT_EQ(third.status_text.find("dernière session"), std::string::npos) << third.status_text;
}

// The one-copy lock is a file of its own: deleting (or replacing) the database while the first
// copy runs does not let a second copy in.
TEST(Storage, SecondCopyIsRefusedEvenAfterTheDatabaseIsDeleted) {
  TempDir dir;
  ControllerApp first(environment_in(dir));
  ASSERT_FALSE(first.second_copy);
  for (const char* name : {"memories.db", "memories.db-wal", "memories.db-shm"})
    std::filesystem::remove(dir / name);
  ControllerApp second(environment_in(dir));
  EXPECT_TRUE(second.second_copy);
}

}  // namespace
}  // namespace veltrona::testing
