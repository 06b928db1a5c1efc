// The schedule download end to end against a loopback HTTP server: the real published files,
// the text encodings, and every way the network or the database can fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "loopback_http_server.hpp"
#include "test_support.hpp"
#include "veltrona/database/eibi_download.hpp"
#include "veltrona/database/eibi_schedule.hpp"

namespace veltrona::database {
namespace {

using namespace std::chrono_literals;
using testing::all_schedule_rows;
using ::testing::AllOf;
using testing::CloseHalfway;
using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using testing::exec;
using ::testing::Field;
using testing::FullBacklog;
using ::testing::HasSubstr;
using testing::LoopbackHttpServer;
using ::testing::Not;
using testing::open_plain;
using testing::ServeByTarget;
using testing::ServeReply;
using testing::StallAfterAccept;
using ::testing::StartsWith;
using testing::TempDir;

// These are the first two messages of every download that starts; A26 is named because kSummer
// falls in that season.
constexpr const char* kStarting = "Téléchargement de la base EiBi (A26)...";
constexpr const char* kImporting = "Importation dans SQLite (Transaction)...";
// A day of the A26 season, whose file the fixtures hold.
constexpr std::chrono::year_month_day kSummer{std::chrono::year(2026), std::chrono::June,
                                              std::chrono::day(15)};
using testing::plausible_schedule;
using testing::without_filler;

// Builds the final message of a good import, for example success(101) gives "Succès ! 101 stations
// enregistrées (A26).".
std::string success(std::size_t lines, const char* season = "A26") {
  return "Succès ! " + std::to_string(lines) + " stations enregistrées (" + season + ").";
}

// Points the source at the /dx/ directory of a local server, with short timeouts so that the
// failing cases end quickly.
EibiServer loopback(std::uint16_t port) {
  EibiServer server;
  server.source = "http://127.0.0.1:" + std::to_string(port) + "/dx/";
  server.connect_timeout = 500ms;
  server.stall_timeout = 1s;
  return server;
}

struct DownloadRun {
  std::vector<std::string> messages;
  int repaints = 0;
};

// Runs download_eibi on the calling thread, then drains whatever it queued on the channel; the
// counter is shared through a pointer so that the copied callback and this function see the same
// count.
DownloadRun download(const StationDatabase& database, const EibiServer& server,
                     std::chrono::year_month_day today = kSummer) {
  auto [sender, receiver] = make_channel<std::string>();
  auto repaints = std::make_shared<std::atomic<int>>(0);
  download_eibi(database, server, today, sender, RepaintHandle([repaints](auto) { ++*repaints; }));
  DownloadRun run;
  while (auto message = receiver.try_receive())
    run.messages.push_back(*message);
  run.repaints = *repaints;
  return run;
}

class EibiDownload : public ::testing::Test {
 protected:
  // Each test starts from this one-line schedule so it can check that a failure leaves it in
  // place; the 1 kHz line is stored as 1000, the entry previous() returns.
  void SetUp() override {
    (void)database.prepare_database();
    ASSERT_TRUE(import_schedule(database, "kHz\n1;0000-2400;;;Previous;E;Eu\n").ok());
  }
  std::vector<EibiEntry> previous() const { return {{1000, "Previous", "0000-2400", "E", "Eu"}}; }
  // dir is declared before database, so the directory exists by the time the database member takes
  // its path.
  TempDir dir;
  const StationDatabase database{dir / "memories.db", 200ms};
};

TEST_F(EibiDownload, PublishedSchedulesArriveWholeWithTheirAccents) {
  struct Case {
    const char* file;
    std::uint32_t lines;
    std::uint64_t frequency;
    const char* station;
  };
  const Case cases[] = {
      {"sked-a26.csv", 9391, 690000, "Rádio Clube do Pará"},
      {"sked-b25.csv", 10060, 873000, "Nemzetiségi Rádió"},
  };
  for (const auto& [file, lines, frequency, station] : cases) {
    SCOPED_TRACE(file);
    // The server answers every path with this body, so the B25 file is also served at the A26
    // path.
    LoopbackHttpServer server(ServeReply{200, testing::read_bytes(testing::eibi_fixture(file))});
    const DownloadRun run = download(database, loopback(server.port()));

    EXPECT_THAT(run.messages, ElementsAre(kStarting, kImporting, success(lines)));
    // Three repaints, one for each message sent.
    EXPECT_EQ(run.repaints, 3);
    // Only the A26 file is asked for, since the first request already succeeds.
    EXPECT_THAT(server.requested_targets(), ElementsAre("/dx/sked-a26.csv"));
    // Running the B25 case after the A26 one leaves 10060 rows rather than 19451, which shows the
    // import replaces the table.
    EXPECT_EQ(testing::count_rows(database, "eibi"), lines) << "replaced, not appended";
    EXPECT_THAT(database.probable_stations(frequency),
                Contains(Field(&EibiEntry::station, station)));
    const auto rows = all_schedule_rows(database);
    // No stored station name may contain the three-byte sequence matched here.
    EXPECT_THAT(rows, Not(Contains(Field(&EibiEntry::station, HasSubstr("\xEF\xBF\xBD")))));
  }
}

TEST_F(EibiDownload, BodyIsReadAsUtf8WhenValidAndAsWindows1252Otherwise) {
  struct Case {
    const char* what;
    std::string body;
    const char* station;
  };
  // Both bodies must give the same station: the second spells it in single bytes rather than UTF-8
  // sequences, so only reading it as Windows-1252 yields the expected text.
  const Case cases[] = {
      {"UTF-8", plausible_schedule("6070;1300-1400;;;Rádio Pará “Test”;E;Eu\n"),
       "Rádio Pará “Test”"},
      {"Windows-1252",
       plausible_schedule("6070;1300-1400;;;R\xE1"
                          "dio Par\xE1 \x93Test\x94;E;Eu\n"),
       "Rádio Pará “Test”"},
  };
  for (const auto& [what, body, station] : cases) {
    SCOPED_TRACE(what);
    LoopbackHttpServer server(ServeReply{200, body});
    // success(101) counts the given line together with what plausible_schedule adds;
    // without_filler removes those added rows before the comparison.
    EXPECT_EQ(download(database, loopback(server.port())).messages.back(), success(101));
    EXPECT_THAT(without_filler(all_schedule_rows(database)),
                ElementsAre(EibiEntry{6070000, station, "1300-1400", "E", "Eu"}));
  }
}

TEST_F(EibiDownload, NetworkFailuresAreReportedAndKeepThePreviousSchedule) {
  // The 4000 spaces push the body past the 1024-byte cap used by the last two cases.
  const std::string schedule = "kHz\n" + std::string(4000, ' ') + "\n6070;1300-1400;;;X;E;Eu\n";
  struct Case {
    const char* what;
    std::optional<testing::ServerBehaviour> behaviour;  // none: nothing listens
    std::size_t max_body_bytes;
    ::testing::Matcher<std::string> last_message;
  };
  const Case cases[] = {
      {"server down", std::nullopt, 1 << 20,
       AllOf(StartsWith("Erreur réseau : connexion au serveur impossible"), HasSubstr("onnect"))},
      // libcurl words a connect timeout "Timeout was reached" or "Connection timeout after N ms"
      // depending on which of its clocks runs out first.
      {"connection never accepted", FullBacklog{}, 1 << 20,
       AllOf(StartsWith("Erreur réseau : "), ContainsRegex("[Tt]imeout"))},
      {"error status", ServeReply{404, "not here"}, 1 << 20,
       "Erreur réseau : le serveur a répondu HTTP 404 (fichier absent)"},
      {"server error", ServeReply{503, schedule}, 1 << 20,
       AllOf(StartsWith("Erreur réseau : "), HasSubstr("503"))},
      {"redirection", ServeReply{301, schedule}, 1 << 20,
       AllOf(StartsWith("Erreur réseau : "), HasSubstr("301"))},
      {"body stops halfway", CloseHalfway{schedule}, 1 << 20,
       "Erreur lors de la lecture des données réseau."},
      {"silent after accept", StallAfterAccept{}, 1 << 20,
       AllOf(StartsWith("Erreur réseau : le serveur ne répond pas"), HasSubstr("slow"))},
      {"body over the cap, length unknown", ServeReply{200, schedule, false}, 1024,
       AllOf(StartsWith("Erreur réseau : "), HasSubstr("1024"))},
      {"body over the cap, length known", ServeReply{200, schedule, true}, 1024,
       AllOf(StartsWith("Erreur réseau : "), HasSubstr("1024"))},
  };
  for (const auto& [what, behaviour, max_body_bytes, last_message] : cases) {
    SCOPED_TRACE(what);
    std::optional<LoopbackHttpServer> server;
    if (behaviour) server.emplace(*behaviour);
    // With no server, unused_loopback_port supplies a port that nothing listens on, which produces
    // the connection failure.
    EibiServer config = loopback(server ? server->port() : testing::unused_loopback_port());
    config.max_body_bytes = max_body_bytes;
    const DownloadRun run = download(database, config);
    // A missing file is looked for in the previous season too.
    const bool fallback =
        run.messages.size() == 3 &&
        run.messages[1] == "Programme A26 pas encore publié : téléchargement de B25...";
    // The start message, the optional fallback notice, then the error; kImporting never appears
    // because the import is not reached.
    ASSERT_EQ(run.messages.size(), fallback ? 3u : 2u);
    EXPECT_EQ(run.messages.front(), kStarting);
    EXPECT_THAT(run.messages.back(), last_message);
    // Whatever failed, the table still holds only the SetUp entry.
    EXPECT_EQ(all_schedule_rows(database), previous());
  }
}

TEST_F(EibiDownload, DatabaseFailuresAreReportedAndKeepThePreviousSchedule) {
  LoopbackHttpServer server(ServeReply{200, plausible_schedule("6070;1300-1400;;;New;E;Eu\n")});
  {
    SCOPED_TRACE("another connection holds the write lock");
    // BEGIN IMMEDIATE on a second connection holds the write lock, so the download succeeds and
    // the failure comes after kImporting.
    const auto writer = database.open_connection();
    exec(*writer, "BEGIN IMMEDIATE; DELETE FROM settings;");
    EXPECT_THAT(download(database, loopback(server.port())).messages,
                ElementsAre(kStarting, kImporting, "Erreur de transaction SQLite."));
    // The lock is released before the check, so reading the schedule is not blocked by the writer.
    exec(*writer, "COMMIT;");
    EXPECT_EQ(all_schedule_rows(database), previous());
  }
  {
    SCOPED_TRACE("memories.db cannot be opened");
    // A directory under the database's name cannot be opened as a database file, so the error
    // arises when the import opens it.
    std::filesystem::create_directory(dir / "directory.db");
    EXPECT_THAT(download(StationDatabase(dir / "directory.db"), loopback(server.port())).messages,
                ElementsAre(kStarting, kImporting, "Erreur : memories.db verrouillé."));
  }
}

TEST(EibiDownloadCommit, FailedCommitIsReportedAndRolledBack) {
  // A database still in rollback-journal mode, read by another connection: the import's commit
  // cannot take the exclusive lock it needs (and neither can the switch to the write-ahead log).
  TempDir dir;
  const auto file = dir / "memories.db";
  const auto reader = open_plain(file);
  exec(reader,
       "CREATE TABLE eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER NOT NULL, "
       "station TEXT NOT NULL, time TEXT NOT NULL, language TEXT NOT NULL, target TEXT NOT NULL);"
       "INSERT INTO eibi (frequency, station, time, language, target) "
       "VALUES (1000, 'Previous', '0000-2400', 'E', 'Eu');");
  // The open read transaction keeps a shared lock on the file until the COMMIT below.
  exec(reader, "BEGIN; SELECT COUNT(*) FROM eibi;");

  LoopbackHttpServer server(ServeReply{200, plausible_schedule("6070;1300-1400;;;New;E;Eu\n")});
  const StationDatabase database(file, 200ms);
  EXPECT_THAT(download(database, loopback(server.port())).messages,
              ElementsAre(kStarting, kImporting, "Erreur lors du commit final."));
  // Once the reader lets go, the file must hold only the original row, so the failed commit rolled
  // the import back.
  exec(reader, "COMMIT;");
  EXPECT_THAT(all_schedule_rows(database),
              ElementsAre(EibiEntry{1000, "Previous", "0000-2400", "E", "Eu"}));
}

TEST_F(EibiDownload, StartedDownloadRunsOnItsOwnThreadAndClosesTheChannel) {
  LoopbackHttpServer server(ServeReply{200, plausible_schedule("6070;1300-1400;;;New;E;Eu\n")});
  auto [sender, receiver] = make_channel<std::string>();
  // The sender is moved into the thread, so the receiver reports disconnected only once that
  // thread has dropped it.
  const EibiDownloadThread download = start_eibi_download(
      database, loopback(server.port()), kSummer, std::move(sender), RepaintHandle());
  std::vector<std::string> messages;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The loop waits for the channel to close, and the 20 s deadline turns a hung thread into a
  // failed test rather than a hang.
  while (!receiver.disconnected() && std::chrono::steady_clock::now() < deadline) {
    if (auto message = receiver.receive_for(100ms)) messages.push_back(*message);
  }
  EXPECT_TRUE(receiver.disconnected());
  EXPECT_THAT(messages, ElementsAre(kStarting, kImporting, success(101)));
}

TEST_F(EibiDownload, LettingTheDownloadGoAbandonsTheTransferAndJoinsItsThread) {
  LoopbackHttpServer server(StallAfterAccept{});
  auto [sender, receiver] = make_channel<std::string>();
  {
    EibiServer stalled = loopback(server.port());
    stalled.stall_timeout = 600s;  // the bound alone would keep the thread for ten minutes
    const EibiDownloadThread download =
        start_eibi_download(database, stalled, kSummer, std::move(sender), RepaintHandle());
    ASSERT_TRUE(download.started());
    // Receiving kStarting shows the thread has begun the transfer before the handle goes.
    ASSERT_EQ(receiver.receive_for(10s), std::optional<std::string>(kStarting));
  }
  // Gone with its handle: the thread has ended, so its end of the channel is closed already.
  std::vector<std::string> rest;
  // try_receive does not wait: everything the thread sent must already be queued once the handle's
  // destructor has returned.
  while (auto message = receiver.try_receive())
    rest.push_back(*message);
  EXPECT_TRUE(receiver.disconnected());
  ASSERT_FALSE(rest.empty());
  EXPECT_THAT(rest.back(), ::testing::HasSubstr("interrompu"));
  EXPECT_EQ(all_schedule_rows(database).size(), 1u) << "the previous schedule stays";
}

TEST_F(EibiDownload, ImportGoesOnWhenNobodyListensAnyMore) {
  LoopbackHttpServer server(ServeReply{200, plausible_schedule("6070;1300-1400;;;New;E;Eu\n")});
  auto channel = make_channel<std::string>();
  const Sender<std::string> sender = std::move(channel.first);
  { auto dropped = std::move(channel.second); }
  int repaints = 0;
  download_eibi(database, loopback(server.port()), kSummer, sender,
                RepaintHandle([&repaints](auto) { ++repaints; }));
  EXPECT_EQ(repaints, 0) << "no repaint for a text nobody received";
  EXPECT_THAT(without_filler(all_schedule_rows(database)),
              ElementsAre(EibiEntry{6070000, "New", "1300-1400", "E", "Eu"}));
}

// What a server may send back with success that is no schedule, and the ways it may point
// elsewhere: the table changes only for a real schedule.
TEST_F(EibiDownload, OnlyAPlausibleScheduleReplacesTheTable) {
  const std::string a26 = testing::read_bytes(testing::eibi_fixture("sked-a26.csv"));
  const std::string b25 = testing::read_bytes(testing::eibi_fixture("sked-b25.csv"));
  const std::string html =
      "<!DOCTYPE html>\n<html><head><title>Portail</title></head><body>Connectez-vous</body>"
      "</html>\n";
  // The header and 50 lines: a file cut short.
  std::size_t cut = 0;
  // Each pass moves cut just past the next newline, so after 51 passes it ends after the header
  // and 50 schedule lines.
  for (int line = 0; line < 51; ++line)
    cut = a26.find('\n', cut) + 1;
  const std::string first_lines = a26.substr(0, cut);
  struct Case {
    const char* what;
    ServeByTarget replies;
    std::vector<std::string> messages;  // after kStarting
    std::size_t rows;                   // 1: the previous schedule kept
    std::vector<std::string> targets;
  };
  const std::string a26_path = "/dx/sked-a26.csv";
  const std::string b25_path = "/dx/sked-b25.csv";
  // In a refusal the start of the body is shown with its newline turned into a space and cut after
  // 40 characters, followed by an ellipsis.
  const Case cases[] = {
      {"the season's file",
       {{{a26_path, {200, a26}}}},
       {kImporting, success(9391)},
       9391,
       {a26_path}},
      {"not published yet: the previous season's",
       {{{b25_path, {200, b25}}}},
       {"Programme A26 pas encore publié : téléchargement de B25...", kImporting,
        success(10060, "B25")},
       10060,
       {a26_path, b25_path}},
      {"a page served with success",
       {{{a26_path, {200, html}}}},
       {"Erreur : la réponse de http://127.0.0.1:PORT/dx/sked-a26.csv n'est pas un programme "
        "EiBi (0 lignes lisibles, début : « <!DOCTYPE html> <html><head><title>Porta… ») ; la base "
        "actuelle est conservée."},
       1,
       {a26_path}},
      {"a file cut short",
       {{{a26_path, {200, first_lines}}}},
       {"Erreur : la réponse de http://127.0.0.1:PORT/dx/sked-a26.csv n'est pas un programme "
        "EiBi (50 lignes lisibles, début : « kHz:75;Time(UTC):93;Days:59;ITU:49;Stati… ») ; la "
        "base actuelle est conservée."},
       1,
       {a26_path}},
      {"a redirection on the same host",
       {{{a26_path, {301, "", true, "/moved/sked-a26.csv"}}, {"/moved/sked-a26.csv", {200, a26}}}},
       {kImporting, success(9391)},
       9391,
       {a26_path, "/moved/sked-a26.csv"}},
      {"a redirection to another host",
       {{{a26_path, {302, "", true, "http://portal.invalid/login"}}}},
       {"Erreur réseau : redirection vers un autre serveur refusée (http://portal.invalid/login)"},
       1,
       {a26_path}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is reset for every case, because the successful cases replace it with a whole
    // season.
    ASSERT_TRUE(import_schedule(database, "kHz\n1;0000-2400;;;Previous;E;Eu\n").ok());
    // Each reply is tied to one path, which lets the fallback case answer only the B25 path and
    // the redirection cases answer the moved one.
    LoopbackHttpServer server(c.replies);
    const DownloadRun run = download(database, loopback(server.port()));
    std::vector<std::string> expected{kStarting};
    // Each message is copied so that the PORT placeholder can be replaced with the port this
    // server was given.
    for (std::string message : c.messages) {
      if (const auto port = message.find("PORT"); port != std::string::npos)
        message.replace(port, 4, std::to_string(server.port()));
      expected.push_back(message);
    }
    EXPECT_THAT(run.messages, ::testing::ElementsAreArray(expected));
    // A count of 1 means the SetUp schedule is still the only row.
    EXPECT_EQ(testing::count_rows(database, "eibi"), static_cast<std::int64_t>(c.rows));
    // A redirection to another host is refused without being requested, so only the first path
    // appears for it.
    EXPECT_THAT(server.requested_targets(), ::testing::ElementsAreArray(c.targets));
  }
}

TEST(EibiSeasons, TheDateChoosesTheSeasonAndItsFile) {
  using namespace std::chrono;
  struct Case {
    year_month_day date;
    const char* season;
    const char* previous;
  };
  // Per the case comments, the A season begins on the last Sunday of March and the B season on the
  // last Sunday of October, so January still belongs to the previous year's B season.
  const Case cases[] = {
      {2026y / January / 1, "B25", "A25"},    // New Year: still the season begun in October
      {2026y / March / 28, "B25", "A25"},     // the Saturday before the last Sunday of March
      {2026y / March / 29, "A26", "B25"},     // the last Sunday of March
      {2026y / October / 24, "A26", "B25"},   // the day before the last Sunday of October
      {2026y / October / 25, "B26", "A26"},   // the last Sunday of October
      {2026y / December / 31, "B26", "A26"},  // New Year's Eve
      {2027y / March / 27, "B26", "A26"},    {2027y / March / 28, "A27", "B26"},
      {2099y / December / 1, "B99", "A99"},  {2100y / June / 1, "A00", "B99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.season);
    const EibiSeason season = season_on(c.date);
    EXPECT_EQ(season_name(season), c.season);
    // previous_season alternates the letter, going back one year only from A to B: A26 is preceded
    // by B25, and B25 by A25.
    EXPECT_EQ(season_name(previous_season(season)), c.previous);
  }
  // The file name uses the lowercase season name, so December 2026 gives sked-b26.csv.
  EXPECT_EQ(season_file_name(season_on(2026y / December / 16)), "sked-b26.csv");
}

TEST(EibiSeasons, TheSourceMustBeAnHttpOrHttpsAddress) {
  // A usable source is trimmed and given a trailing slash; the scheme must be lowercase http or
  // https and be followed by a host.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"http://www.eibispace.de/dx/", "http://www.eibispace.de/dx/"},
      {" https://mirror.example.org/eibi ", "https://mirror.example.org/eibi/"},
      {"HTTP://host/", std::nullopt},
      {"ftp://www.eibispace.de/dx/", std::nullopt},
      {"www.eibispace.de/dx/", std::nullopt},
      {"http://", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [typed, usable] : cases)
    EXPECT_EQ(usable_source(typed), usable) << typed;
}

}  // namespace
}  // namespace veltrona::database
