// The download thread's body: fetch the season's schedule, decode it, import it, and tell the
// interface each step through the progress channel.
#include "veltrona/database/eibi_download.hpp"

#include <cctype>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/database/http_get.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/text_encoding.hpp"

namespace veltrona::database {

namespace {
// Holds references only, so it must not outlive the sender and repaint handle it was built from. A
// repaint is requested only when send reports the text was delivered.
class Reporter {
 public:
  Reporter(const Sender<std::string>& progress, const RepaintHandle& repaint)
      : progress_(progress), repaint_(repaint) {}
  // A receiver that has gone away is no reason to stop.
  void report(std::string text) const {
    if (progress_.send(std::move(text))) repaint_.request_repaint();
  }

 private:
  const Sender<std::string>& progress_;
  const RepaintHandle& repaint_;
};

HttpRequest schedule_request(const EibiServer& server, EibiSeason season,
                             const std::atomic<bool>* cancel) {
  // The file name is appended directly to the source, which usable_source makes end with '/'. For
  // example, season {'A', 2024} asks for source + "sked-a24.csv".
  return HttpRequest{server.source + season_file_name(season), server.connect_timeout,
                     server.stall_timeout, server.max_body_bytes, cancel};
}

// The start of what came back, on one line, as the operator may recognise it.
std::string body_start(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown;
  for (const char c : trim(text).substr(0, kShown))
    shown += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  // The ellipsis is added only when the trimmed text is longer than the 40 characters shown.
  if (trim(text).size() > kShown) shown += "…";
  return shown;
}

std::string network_error(const HttpRequestFailed& failed) {
  std::string text = "Erreur réseau : " + failed.reason;
  // The libcurl detail is appended in brackets only when it differs from the reason already given.
  if (!failed.detail.empty() && failed.detail != failed.reason) text += " [" + failed.detail + "]";
  return text;
}
}  // namespace

// Season A runs from the last Sunday of March up to the day before the last Sunday of October, and
// B covers the rest. Early-year dates belong to the B season of the previous year. So 2024-01-10
// gives {'B', 2023}, 2024-06-01 gives {'A', 2024}, and 2024-11-05 gives {'B', 2024}.
EibiSeason season_on(std::chrono::year_month_day date) {
  using namespace std::chrono;
  const year y = date.year();
  const sys_days day(date);
  if (day < sys_days(y / March / Sunday[last])) return {'B', static_cast<int>(y) - 1};
  if (day < sys_days(y / October / Sunday[last])) return {'A', static_cast<int>(y)};
  return {'B', static_cast<int>(y)};
}

// B of a year follows A of the same year, so stepping back from B24 gives A24, and from A24 gives
// B23.
EibiSeason previous_season(EibiSeason season) {
  if (season.letter == 'B') return {'A', season.year};
  return {'B', season.year - 1};
}

std::string season_name(EibiSeason season) {
  char digits[4];
  // Adding 100 before the second modulo keeps the value in 0..99 even for a negative year, so two
  // digits and the terminator always fit. 2024 gives "24" and 2005 gives "05".
  std::snprintf(digits, sizeof digits, "%02d", ((season.year % 100) + 100) % 100);
  return std::string(1, season.letter) + digits;
}

std::string season_file_name(EibiSeason season) {
  std::string name = season_name(season);
  name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return "sked-" + name + ".csv";
}

// Only an http or https address whose host libcurl can parse is accepted. A trailing slash is
// added so that a file name can be appended to it.
std::optional<std::string> usable_source(std::string_view typed) {
  std::string source(trim(typed));
  const bool scheme = source.starts_with("http://") || source.starts_with("https://");
  if (!scheme || url_host(source).empty()) return std::nullopt;
  if (!source.ends_with('/')) source += '/';
  return source;
}

// Every path ends with a report. The flow is: fetch the current season, retry once with the
// previous season on a 404, stop on any fetch error, and reject an implausibly short schedule
// before touching the table. Only then is the eibi table replaced in one transaction.
void download_eibi(const StationDatabase& database, const EibiServer& server,
                   std::chrono::year_month_day today, const Sender<std::string>& progress,
                   const RepaintHandle& repaint, const std::atomic<bool>* cancel) {
  const Reporter reporter(progress, repaint);
  EibiSeason season = season_on(today);
  reporter.report("Téléchargement de la base EiBi (" + season_name(season) + ")...");
  HttpOutcome outcome = http_get(schedule_request(server, season, cancel));
  // Only a 404 triggers the fallback. Any other failure, or a 404 on the earlier season, is
  // reported as a network error below.
  if (const auto* failed = std::get_if<HttpRequestFailed>(&outcome);
      failed && failed->status == 404) {
    // A new season's file appears some days after the season has begun.
    const EibiSeason earlier = previous_season(season);
    reporter.report("Programme " + season_name(season) + " pas encore publié : téléchargement de " +
                    season_name(earlier) + "...");
    season = earlier;
    outcome = http_get(schedule_request(server, season, cancel));
  }
  if (const auto* failed = std::get_if<HttpRequestFailed>(&outcome)) {
    reporter.report(network_error(*failed));
    return;
  }
  if (std::holds_alternative<HttpBodyFailed>(outcome)) {
    reporter.report("Erreur lors de la lecture des données réseau.");
    return;
  }
  const HttpBody& body = std::get<HttpBody>(outcome);
  // The server publishes ISO-8859-1; UTF-8 is kept when the body happens to be valid UTF-8.
  const std::string text = decode_external_text(body.bytes);
  const std::vector<ScheduleLine> entries = parse_schedule(text);
  // A response with too few parseable lines is rejected here, before replace_schedule runs, so the
  // existing table is kept.
  if (entries.size() < kPlausibleScheduleLines) {
    reporter.report("Erreur : la réponse de " + body.url + " n'est pas un programme EiBi (" +
                    std::to_string(entries.size()) + " lignes lisibles, début : « " +
                    body_start(text) + " ») ; la base actuelle est conservée.");
    return;
  }
  reporter.report("Importation dans SQLite (Transaction)...");
  if (const auto replaced = replace_schedule(database, entries); !replaced) {
    reporter.report(replaced.error());
    return;
  }
  reporter.report("Succès ! " + std::to_string(entries.size()) + " stations enregistrées (" +
                  season_name(season) + ").");
}

EibiDownloadThread::EibiDownloadThread(std::thread thread,
                                       std::shared_ptr<std::atomic<bool>> cancel)
    : thread_(std::move(thread)), cancel_(std::move(cancel)) {}

// The download this object already holds is cancelled and joined first. Assigning over a joinable
// std::thread would call std::terminate.
EibiDownloadThread& EibiDownloadThread::operator=(EibiDownloadThread&& other) noexcept {
  if (this != &other) {
    cancel_and_join();
    thread_ = std::move(other.thread_);
    cancel_ = std::move(other.cancel_);
  }
  return *this;
}

EibiDownloadThread::~EibiDownloadThread() {
  cancel_and_join();
}

void EibiDownloadThread::cancel_and_join() {
  if (!thread_.joinable()) return;
  // cancel_ is set whenever thread_ is joinable, because the constructor and the move assignment
  // set both together.
  cancel_->store(true);
  thread_.join();
}

// The thread owns moved copies of its arguments. The cancel flag is shared by the lambda and the
// returned object, so it lives until both are gone. If the thread cannot be created, the error is
// reported and an empty object is returned, whose destructor does nothing.
EibiDownloadThread start_eibi_download(StationDatabase database, EibiServer server,
                                       std::chrono::year_month_day today,
                                       Sender<std::string> progress, RepaintHandle repaint) {
  // Copies kept for telling the interface when no thread can be started at all.
  const Sender<std::string> fallback_progress = progress;
  const RepaintHandle fallback_repaint = repaint;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread(
        [database = std::move(database), server = std::move(server), progress = std::move(progress),
         repaint = std::move(repaint), cancel,
         today] { download_eibi(database, server, today, progress, repaint, cancel.get()); });
    return EibiDownloadThread(std::move(thread), std::move(cancel));
  } catch (const std::system_error& error) {
    Reporter(fallback_progress, fallback_repaint)
        .report(std::string("Erreur réseau : ") + error.what());
    return {};
  }
}

}  // namespace veltrona::database
