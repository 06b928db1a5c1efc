// One plain-HTTP GET through libcurl with a connect time-out, a stall time-out and a cap on the
// body's size. A failure says whether the request itself failed or the body broke off.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace veltrona::database {

struct HttpRequest {
  std::string host;
  std::uint16_t port = 80;
  std::string path;
  std::chrono::milliseconds connect_timeout{15'000};
  std::chrono::seconds stall_timeout{30};
  std::size_t max_body_bytes = 64 * 1024 * 1024;
  // When given and set, the transfer is abandoned within a fraction of a second.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpBody {
  std::string bytes;
};
// No connection, an error status, a time-out or an oversized body: `reason` says which.
struct HttpRequestFailed {
  std::string reason;
};
// The server answered with success, then the body stopped before its end.
struct HttpBodyFailed {
  std::string reason;
};

using HttpOutcome = std::variant<HttpBody, HttpRequestFailed, HttpBodyFailed>;

// Blocks until the transfer ends; safe on any thread (no signals are used).
HttpOutcome http_get(const HttpRequest& request);

}  // namespace veltrona::database
