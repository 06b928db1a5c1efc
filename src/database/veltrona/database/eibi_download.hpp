// The background download of the EiBi broadcast schedule: one plain-HTTP GET of the season's
// file, then its import into memories.db, with progress texts sent to the interface.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "veltrona/channel.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/repaint.hpp"

namespace veltrona::database {

// Where the schedule is fetched from, and the bounds a user expects of a download.
struct EibiServer {
  std::string host = "www.eibispace.de";
  std::uint16_t port = 80;
  std::chrono::milliseconds connect_timeout{15'000};
  // The transfer is abandoned when no byte arrives for this long (whole seconds, at least 1).
  std::chrono::seconds stall_timeout{30};
  // Far above a real season's file (about half a megabyte).
  std::size_t max_body_bytes = 64 * 1024 * 1024;
};

inline constexpr const char* kEibiSchedulePath = "/dx/sked-a26.csv";

// The whole download, on the calling thread: every report goes to `progress`, each successful
// send followed by a repaint request. The last text sent is the outcome. A set `cancel`
// abandons the transfer (not an import already under way).
void download_eibi(const StationDatabase& database, const EibiServer& server,
                   const Sender<std::string>& progress, const RepaintHandle& repaint,
                   const std::atomic<bool>* cancel = nullptr);

// The download's thread, owned: letting it go abandons the transfer and waits for the thread
// (an import under way is finished first), so nothing runs on after the program.
class EibiDownloadThread {
 public:
  EibiDownloadThread() = default;  // none
  EibiDownloadThread(std::thread thread, std::shared_ptr<std::atomic<bool>> cancel);
  EibiDownloadThread(EibiDownloadThread&&) noexcept = default;
  EibiDownloadThread& operator=(EibiDownloadThread&& other) noexcept;
  ~EibiDownloadThread();

  bool started() const { return thread_.joinable(); }
  void cancel_and_join();

 private:
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> cancel_;
};

// Runs download_eibi on a thread of its own, owned by the result; the channel closes when it
// ends.
[[nodiscard]] EibiDownloadThread start_eibi_download(StationDatabase database, EibiServer server,
                                                     Sender<std::string> progress,
                                                     RepaintHandle repaint);

}  // namespace veltrona::database
