// Opens an address in the system web browser without any shell in between, so that no
// character of the address can ever run a command. Linux: the desktop's opener program is
// started directly with the address as its one argument and reaped later without waiting;
// Windows: the shell's "open" verb.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrona::app {

// The opener program looked up on the PATH (Linux); unused on Windows.
inline constexpr const char* kDesktopOpener = "xdg-open";

class BrowserLauncher {
 public:
  explicit BrowserLauncher(std::string opener = kDesktopOpener) : opener_(std::move(opener)) {}
  // Collects the openers that have ended. One still running (an opener may wait for the
  // browser it started) is left to the system, which collects it when the program ends.
  ~BrowserLauncher();
  BrowserLauncher(const BrowserLauncher&) = delete;
  BrowserLauncher& operator=(const BrowserLauncher&) = delete;

  // Hands `address` to the browser; false when the opener could not be started. Never waits.
  bool open(const std::string& address);

  // Collects every opener that has ended without waiting for the others; returns how many are
  // still running (always 0 on Windows).
  std::size_t reap();

 private:
  std::string opener_;
  std::vector<std::int64_t> running_;  // process ids of openers not yet collected
};

// "https://" + host + "/search?q=" + the query, encoded as a form field.
std::string web_search_address(std::string_view host, std::string_view query);

// The text a station's web search asks for: the name, a space, the frequency in whole kHz
// (fraction dropped), " kHz".
std::string station_search_query(std::string_view name, std::uint64_t frequency_hz);

}  // namespace veltrona::app
