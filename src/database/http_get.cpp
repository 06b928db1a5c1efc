// The libcurl transfer behind http_get.
#include "veltrona/database/http_get.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace veltrona::database {

namespace {
struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;

// Collects the body up to max_bytes. over_cap separates a refusal by take_body from any other
// write error, which both end the transfer the same way.
struct Sink {
  std::string bytes;
  std::size_t max_bytes = 0;
  bool over_cap = false;
};

// libcurl 7.88 does not apply its own size limit to a body of unknown length, so the cap is
// enforced here: returning less than offered aborts the transfer.
std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user) {
  // size times count is the byte length of this piece.
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t length = size * count;
  // The subtraction cannot wrap, because bytes never exceeds max_bytes. Returning 0 makes
  // curl_easy_perform end with CURLE_WRITE_ERROR.
  if (length > sink.max_bytes - sink.bytes.size()) {
    sink.over_cap = true;
    return 0;
  }
  sink.bytes.append(data, length);
  return length;
}

// Called by libcurl several times a second during a transfer: non-zero abandons it.
int keep_going(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // `user` is request.cancel, and it is installed only when that pointer is non-null.
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

std::string bracketed_if_ipv6(const std::string& host) {
  // An IPv6 literal such as "::1" becomes "[::1]" so the port colon after it is unambiguous.
  // Names, IPv4 addresses and already bracketed literals pass unchanged.
  if (host.find(':') != std::string::npos && !host.starts_with('[')) return "[" + host + "]";
  return host;
}

long whole_ms(std::chrono::milliseconds value) {
  // A minimum of 1 ms, because libcurl reads a connect time-out of 0 as its own default.
  return static_cast<long>(std::max<std::chrono::milliseconds::rep>(value.count(), 1));
}
}  // namespace

HttpOutcome http_get(const HttpRequest& request) {
  Easy curl(curl_easy_init());
  if (!curl) return HttpRequestFailed{"initialisation de libcurl impossible"};
  const std::string url = "http://" + bracketed_if_ipv6(request.host) + ":" +
                          std::to_string(request.port) + request.path;
  Sink sink;
  sink.max_bytes = request.max_body_bytes;
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, whole_ms(request.connect_timeout));
  // Below 1 byte per second for LOW_SPEED_TIME seconds, libcurl ends with
  // CURLE_OPERATION_TIMEDOUT. A stall time-out of 0 s becomes 1 s.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(
      handle, CURLOPT_LOW_SPEED_TIME,
      static_cast<long>(std::max<std::chrono::seconds::rep>(request.stall_timeout.count(), 1)));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, take_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  if (request.cancel != nullptr) {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, keep_going);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, request.cancel);
  }

  const CURLcode code = curl_easy_perform(handle);
  long status = 0;
  // The status stays 0 when no response arrived.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);

  // Checked before the code, because a cap refusal shows up as a plain write error.
  if (sink.over_cap)
    return HttpRequestFailed{"réponse de plus de " + std::to_string(request.max_body_bytes) +
                             " octets"};
  if (code == CURLE_OK) {
    // A redirection or any other non-success answer carries no schedule.
    if (status < 200 || status > 299)
      return HttpRequestFailed{"le serveur a répondu HTTP " + std::to_string(status)};
    return HttpBody{std::move(sink.bytes)};
  }
  if (code == CURLE_ABORTED_BY_CALLBACK) return HttpRequestFailed{"téléchargement interrompu"};
  // The error buffer is more specific when filled; otherwise the generic text for the code is
  // used.
  std::string reason = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
  const bool answered_with_success = status >= 200 && status <= 299;
  const bool bound_reached = code == CURLE_OPERATION_TIMEDOUT;
  // A 2xx answer that fails mid-body is a body failure, unless the low-speed bound ended it.
  if (answered_with_success && !bound_reached) return HttpBodyFailed{std::move(reason)};
  return HttpRequestFailed{std::move(reason)};
}

}  // namespace veltrona::database
