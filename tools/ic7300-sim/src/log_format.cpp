// "2026-12-15T06:40:01.123Z +12.345s FE FE 94 E0 03 FD", with "(+148 FE)" in front of a frame
// whose preamble was longer than the usual two bytes.
#include "log_format.hpp"

#include <cstdio>
#include <ctime>

namespace veltrona::sim {

std::string format_log_line(const ReceivedFrame& frame, std::chrono::nanoseconds since_start) {
  const auto wall = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ +%.3fs",
                utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                utc.tm_sec, static_cast<int>(millis),
                std::chrono::duration<double>(since_start).count());
  std::string line = stamp;
  if (frame.preamble_length > 2) line += " (+" + std::to_string(frame.preamble_length - 2) + " FE)";
  char hex[4];
  for (const auto byte : frame.bytes) {
    std::snprintf(hex, sizeof hex, " %02X", byte);
    line += hex;
  }
  return line;
}

}  // namespace veltrona::sim
