// The libcurl transfer behind http_get, with the redirections followed by hand so that a
// redirection to another host is refused.
#include "veltrona/database/http_get.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace veltrona::database {

namespace {
struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Accumulates the response body for one transfer, up to max_bytes, and records whether the cap was
// hit.
struct Sink {
  std::string bytes;
  std::size_t max_bytes = 0;
  bool over_cap = false;
};

// libcurl 7.88 does not apply its own size limit to a body of unknown length, so the cap is
// enforced here: returning less than offered aborts the transfer.
std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t length = size * count;
  // Checking against the remaining room avoids overflowing bytes.size() + length. This works
  // because bytes never grows past max_bytes. With a cap of 100 and 90 bytes stored, a 20-byte
  // chunk sets over_cap and aborts.
  if (length > sink.max_bytes - sink.bytes.size()) {
    sink.over_cap = true;
    return 0;
  }
  sink.bytes.append(data, length);
  return length;
}

// Called by libcurl several times a second during a transfer: non-zero abandons it.
int keep_going(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  // Returning 1 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which http_get
  // reports as an interrupted download.
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

long whole_ms(std::chrono::milliseconds value) {
  // Clamped to at least 1 ms, so a zero or negative duration never reaches libcurl.
  return static_cast<long>(std::max<std::chrono::milliseconds::rep>(value.count(), 1));
}

// The failures an operator meets most, in French; others keep libcurl's words.
std::string french_reason(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "serveur introuvable (nom inconnu ou pas de réseau)";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "proxy introuvable";
    case CURLE_COULDNT_CONNECT:
      return "connexion au serveur impossible";
    case CURLE_OPERATION_TIMEDOUT:
      return "le serveur ne répond pas (délai dépassé)";
    case CURLE_SSL_CONNECT_ERROR:
      return "échec de la connexion sécurisée (TLS)";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "certificat du serveur refusé";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "adresse non prise en charge (http:// ou https:// seulement)";
    case CURLE_URL_MALFORMAT:
      return "adresse mal formée";
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
      return "connexion coupée par le serveur";
    case CURLE_SEND_ERROR:
      return "envoi de la requête impossible";
    // An empty reason tells http_get to fall back to libcurl's own error text.
    default:
      return {};
  }
}

struct Transfer {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string redirect;  // where a redirection points
  std::string error;     // libcurl's error buffer
};

// Each call performs one request on a fresh handle, without following redirections. The caller
// reads the status and the redirect target to decide what happens next.
Transfer transfer(const HttpRequest& request, const std::string& url, Sink& sink) {
  Transfer done;
  Easy curl(curl_easy_init());
  if (!curl) {
    done.code = CURLE_FAILED_INIT;
    return done;
  }
  // The error buffer is local, but the handle that writes into it is cleaned up on return, before
  // the buffer goes away.
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirections are left to http_get so that the target host can be checked first.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // Stops libcurl from using signals, since this runs on the download thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, whole_ms(request.connect_timeout));
  // A transfer that stays below 1 byte per second for stall_timeout seconds (at least 1) fails
  // with CURLE_OPERATION_TIMEDOUT.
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
  done.code = curl_easy_perform(handle);
  // The status is read even after a failure, so the caller can tell whether the server had already
  // answered.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &done.status);
  char* location = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    done.redirect = location;
  done.error = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(done.code);
  return done;
}

HttpRequestFailed status_failure(long status) {
  std::string reason = "le serveur a répondu HTTP " + std::to_string(status);
  if (status == 404) reason += " (fichier absent)";
  return HttpRequestFailed{std::move(reason), {}, status};
}
}  // namespace

std::string url_host(const std::string& url) {
  std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
  // An empty host, from a parse failure or a URL without a host, makes usable_source reject the
  // address.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  char* host = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr)
    return {};
  std::string lower(host);
  curl_free(host);
  // The host is lowercased so that the comparison in http_get ignores case.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

HttpOutcome http_get(const HttpRequest& request) {
  const std::string host = url_host(request.url);
  std::string url = request.url;
  // Each pass performs one transfer with a fresh sink, so a redirection's body is never mixed with
  // the final one.
  for (int redirections = 0;; ++redirections) {
    Sink sink;
    sink.max_bytes = request.max_body_bytes;
    const Transfer done = transfer(request, url, sink);
    if (done.code == CURLE_FAILED_INIT)
      return HttpRequestFailed{"initialisation de libcurl impossible", {}, 0};
    if (sink.over_cap)
      return HttpRequestFailed{
          "réponse de plus de " + std::to_string(request.max_body_bytes) + " octets", {}, 0};
    if (done.code == CURLE_OK) {
      // A 3xx response without a Location header is not followed. It falls through to
      // status_failure below.
      if (done.status >= 300 && done.status <= 399 && !done.redirect.empty()) {
        // Another host could serve anything under the schedule's name: only the same one is
        // followed (an http:// address moving to https:// on its host, a renamed folder).
        if (url_host(done.redirect) != host)
          return HttpRequestFailed{
              "redirection vers un autre serveur refusée (" + done.redirect + ")", {}, done.status};
        // At most kMaxRedirections redirections are followed; the next one is refused.
        if (redirections >= kMaxRedirections)
          return HttpRequestFailed{"trop de redirections", {}, done.status};
        url = done.redirect;
        continue;
      }
      if (done.status < 200 || done.status > 299) return status_failure(done.status);
      // The URL returned is the last one fetched, after any redirections.
      return HttpBody{std::move(sink.bytes), url};
    }
    if (done.code == CURLE_ABORTED_BY_CALLBACK)
      return HttpRequestFailed{"téléchargement interrompu", {}, done.status};
    std::string reason = french_reason(done.code);
    if (reason.empty()) reason = done.error;
    // A transfer that breaks after a 2xx status is a body failure, unless it failed on a timeout.
    // Every other failure is a request failure that carries the status.
    const bool answered_with_success = done.status >= 200 && done.status <= 299;
    const bool bound_reached = done.code == CURLE_OPERATION_TIMEDOUT;
    if (answered_with_success && !bound_reached) return HttpBodyFailed{reason, done.error};
    return HttpRequestFailed{reason, done.error, done.status};
  }
}

}  // namespace veltrona::database
