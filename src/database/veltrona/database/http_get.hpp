// One HTTP or HTTPS GET with a connect time-out, a stall time-out and a cap on the body's size,
// through libcurl (WinHTTP on Windows). Redirections are followed while they stay on the same
// host. A failure says whether the request itself failed or the body broke off, in French, with
// the library's own words beside. The proxy is the environment's as libcurl reads it
// (http_proxy, HTTPS_PROXY, ALL_PROXY, NO_PROXY), or the one Windows is set to use.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace veltrona::database {

struct HttpRequest {
  std::string url;  // http:// or https://
  std::chrono::milliseconds connect_timeout{15'000};
  std::chrono::seconds stall_timeout{30};
  std::size_t max_body_bytes = 64 * 1024 * 1024;
  // When given and set, the transfer is abandoned within a fraction of a second.
  const std::atomic<bool>* cancel = nullptr;
};

inline constexpr int kMaxRedirections = 5;

struct HttpBody {
  std::string bytes;
  std::string url;  // where it came from, after the redirections
};
// No connection, an error status, a time-out or an oversized body: `reason` says which.
struct HttpRequestFailed {
  std::string reason;  // in French
  std::string detail;  // the library's own text, when it gave one
  long status = 0;     // the server's answer, 0 without one
};
// The server answered with success, then the body stopped before its end.
struct HttpBodyFailed {
  std::string reason;
  std::string detail;
};

using HttpOutcome = std::variant<HttpBody, HttpRequestFailed, HttpBodyFailed>;

// Blocks until the transfer ends; safe on any thread (no signals are used).
HttpOutcome http_get(const HttpRequest& request);

// The host named by an http:// or https:// address, in lower case; empty when there is none.
std::string url_host(const std::string& url);

}  // namespace veltrona::database
