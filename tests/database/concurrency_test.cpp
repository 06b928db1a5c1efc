// The download thread and the interface thread on one memories.db: while the import holds the
// write lock, lookups keep answering from the last committed schedule and a memory write waits
// for the lock within the busy timeout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "loopback_http_server.hpp"
#include "test_support.hpp"
#include "veltrona/database/eibi_download.hpp"
#include "veltrona/database/eibi_schedule.hpp"

namespace veltrona::database {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::exec;
using ::testing::Field;
using testing::LoopbackHttpServer;
using testing::ServeReply;
using testing::TempDir;

// Holds the import inside its transaction, at a row the test chooses, until released.
struct ImportGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool reached = false;
  bool released = false;
};
ImportGate gate;

void wait_at_gate(sqlite3_context* context, int, sqlite3_value**) {
  std::unique_lock lock(gate.mutex);
  gate.reached = true;
  gate.changed.notify_all();
  gate.changed.wait(lock, [] { return gate.released; });
  sqlite3_result_null(context);
}

// Gives every connection of this process, the import's included, the SQL function
// test_wait_at_gate().
int register_gate(sqlite3* db, char**, const sqlite3_api_routines*) {
  return sqlite3_create_function(db, "test_wait_at_gate", 0, SQLITE_UTF8, nullptr, wait_at_gate,
                                 nullptr, nullptr);
}

TEST(DatabaseConcurrency, ImportHoldsTheWriteLockWhileLookupsAnswerAndWritesWait) {
  ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(register_gate)), SQLITE_OK);
  TempDir dir;
  const StationDatabase database(dir / "memories.db");
  (void)database.prepare_database();
  ASSERT_TRUE(import_schedule(database, "kHz\n7100;0000-2400;;;Old schedule;E;Eu\n").ok());
  {
    const auto connection = database.open_connection();
    exec(*connection,
         "CREATE TRIGGER hold_import AFTER INSERT ON eibi WHEN NEW.station = 'Gate' "
         "BEGIN SELECT test_wait_at_gate(); END;");
  }
  LoopbackHttpServer server(
      ServeReply{200, testing::plausible_schedule("7100;0000-2400;;;New schedule;E;Eu\n"
                                                  "7101;0000-2400;;;Gate;E;Eu\n"
                                                  "7102;0000-2400;;;After the gate;E;Eu\n")});
  EibiServer config;
  config.source = "http://127.0.0.1:" + std::to_string(server.port()) + "/dx/";
  auto [sender, receiver] = make_channel<std::string>();
  const EibiDownloadThread download = start_eibi_download(
      database, config,
      std::chrono::year_month_day(std::chrono::year(2026), std::chrono::June, std::chrono::day(15)),
      std::move(sender), RepaintHandle());
  {
    std::unique_lock lock(gate.mutex);
    ASSERT_TRUE(gate.changed.wait_for(lock, 20s, [] { return gate.reached; }));
  }

  // The import is inside its transaction: readers see the committed schedule at once.
  const auto lookup_started = std::chrono::steady_clock::now();
  EXPECT_THAT(database.probable_stations(7100000),
              ElementsAre(Field(&EibiEntry::station, "Old schedule")));
  EXPECT_THAT(database.search_stations("schedule", 0),
              ElementsAre(Field(&EibiEntry::station, "Old schedule")));
  EXPECT_LT(std::chrono::steady_clock::now() - lookup_started, 2s) << "lookups did not wait";

  auto write = std::async(std::launch::async, [&] {
    return database.insert_memory(MemoryEntry{0, "Pendant", "import", 7100000, Mode::Am});
  });
  EXPECT_EQ(write.wait_for(300ms), std::future_status::timeout) << "the write waits for the lock";
  {
    std::lock_guard lock(gate.mutex);
    gate.released = true;
  }
  gate.changed.notify_all();

  const auto written = write.get();
  EXPECT_TRUE(written.ok()) << written.error();
  std::vector<std::string> messages;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!receiver.disconnected() && std::chrono::steady_clock::now() < deadline) {
    if (auto message = receiver.receive_for(100ms)) messages.push_back(*message);
  }
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Succès ! 103 stations enregistrées (A26).");
  EXPECT_EQ(database.probable_stations(7100000).size(), 3u);
  EXPECT_EQ(testing::count_rows(database, "memories"), 24);
}

}  // namespace
}  // namespace veltrona::database
