// The download thread's body: fetch the season's schedule, decode it, import it, and tell the
// interface each step through the progress channel.
#include "veltrona/database/eibi_download.hpp"

#include <system_error>
#include <thread>
#include <utility>

#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/database/http_get.hpp"
#include "veltrona/text_encoding.hpp"

namespace veltrona::database {

namespace {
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

HttpRequest schedule_request(const EibiServer& server, const std::atomic<bool>* cancel) {
  return HttpRequest{server.host,
                     server.port,
                     kEibiSchedulePath,
                     server.connect_timeout,
                     server.stall_timeout,
                     server.max_body_bytes,
                     cancel};
}
}  // namespace

void download_eibi(const StationDatabase& database, const EibiServer& server,
                   const Sender<std::string>& progress, const RepaintHandle& repaint,
                   const std::atomic<bool>* cancel) {
  const Reporter reporter(progress, repaint);
  reporter.report("Téléchargement de la base EiBi (A26)...");
  HttpOutcome outcome = http_get(schedule_request(server, cancel));
  if (const auto* failed = std::get_if<HttpRequestFailed>(&outcome)) {
    reporter.report("Erreur réseau : " + failed->reason);
    return;
  }
  if (std::holds_alternative<HttpBodyFailed>(outcome)) {
    reporter.report("Erreur lors de la lecture des données réseau.");
    return;
  }
  // The server publishes ISO-8859-1; UTF-8 is kept when the body happens to be valid UTF-8.
  const std::string text = decode_external_text(std::get<HttpBody>(outcome).bytes);
  reporter.report("Importation dans SQLite (Transaction)...");
  const auto imported = import_schedule(database, text);
  if (!imported) {
    reporter.report(imported.error());
    return;
  }
  reporter.report("Succès ! " + std::to_string(*imported) + " stations enregistrées.");
}

EibiDownloadThread::EibiDownloadThread(std::thread thread,
                                       std::shared_ptr<std::atomic<bool>> cancel)
    : thread_(std::move(thread)), cancel_(std::move(cancel)) {}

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
  cancel_->store(true);
  thread_.join();
}

EibiDownloadThread start_eibi_download(StationDatabase database, EibiServer server,
                                       Sender<std::string> progress, RepaintHandle repaint) {
  // Copies kept for telling the interface when no thread can be started at all.
  const Sender<std::string> fallback_progress = progress;
  const RepaintHandle fallback_repaint = repaint;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread([database = std::move(database), server = std::move(server),
                        progress = std::move(progress), repaint = std::move(repaint), cancel] {
      download_eibi(database, server, progress, repaint, cancel.get());
    });
    return EibiDownloadThread(std::move(thread), std::move(cancel));
  } catch (const std::system_error& error) {
    Reporter(fallback_progress, fallback_repaint)
        .report(std::string("Erreur réseau : ") + error.what());
    return {};
  }
}

}  // namespace veltrona::database
