// The WinHTTP transfer behind http_get on Windows, with the redirections followed by hand so
// that a redirection to another host is refused. The proxy is the one Windows is set to use.
// The calls are blocking ones, and a cancel is seen between them (after each piece of the body):
// a server that has gone silent holds it until the stall time-out. Closing the request handle
// from another thread, which WinHTTP documents for ending a blocking call, hangs under Wine.
#include "veltrona/win32_text.hpp"
// windows.h (through win32_text.hpp) first: winhttp.h needs its types.
#include <winhttp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>

#include "veltrona/database/http_get.hpp"

namespace veltrona::database {

namespace {

struct InternetCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

struct ParsedUrl {
  bool secure = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path_and_query;
};

// Each length is set to -1 with a null pointer, so WinHttpCrackUrl points the fields into `wide`
// instead of copying them. The assign calls below copy the text out while `wide` is still alive.
std::optional<ParsedUrl> parse_url(const std::string& url) {
  const std::wstring wide = win32::widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  // Flags 0 leave any escapes as written. An empty address is refused before WinHttpCrackUrl is
  // called.
  if (wide.empty() || !WinHttpCrackUrl(wide.c_str(), 0, 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
    return std::nullopt;
  if (parts.dwHostNameLength == 0) return std::nullopt;
  ParsedUrl parsed;
  parsed.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  parsed.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  parsed.port = parts.nPort;
  parsed.path_and_query.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query (the part from '?') is appended so that the request target keeps it.
  if (parts.lpszExtraInfo != nullptr)
    parsed.path_and_query.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (parsed.path_and_query.empty()) parsed.path_and_query = L"/";
  return parsed;
}

// The failures an operator meets most, in French; others are named by their number.
std::string french_reason(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "serveur introuvable (nom inconnu ou pas de réseau)";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "connexion au serveur impossible";
    case ERROR_WINHTTP_TIMEOUT:
      return "le serveur ne répond pas (délai dépassé)";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      return "certificat du serveur refusé";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "adresse non prise en charge (http:// ou https:// seulement)";
    case ERROR_WINHTTP_INVALID_URL:
      return "adresse mal formée";
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "connexion coupée par le serveur";
    default:
      return "erreur WinHTTP " + std::to_string(error);
  }
}

// Keeps the value positive and inside int range, because http_get casts it to int. For example 0
// ms gives 1, and 5000000000 ms gives 2147483647.
DWORD whole_ms(std::chrono::milliseconds value) {
  return static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(value.count(), 1, 0x7fffffff));
}

// A request with no cancel flag is never cancelled. The flag is read at each check, so a flag set
// during a blocking WinHTTP call is seen only after that call returns.
bool cancelled(const HttpRequest& request) {
  return request.cancel != nullptr && request.cancel->load();
}

// The result of one GET without following redirections; http_get decides the outcome from it. The
// error stays ERROR_SUCCESS unless failed() records one, and a status of 0 means no status was
// read.
struct Transfer {
  DWORD error = ERROR_SUCCESS;  // the first WinHTTP failure
  DWORD status = 0;
  std::string redirect;  // where a redirection points, as the server wrote it
  bool over_cap = false;
  bool short_body = false;  // fewer bytes than the announced length
};

// Two-call pattern. The first call, with no buffer, fails with ERROR_INSUFFICIENT_BUFFER and
// reports the size in bytes including the terminator. Any other failure, such as an absent header,
// gives nullopt. After the second call the size excludes the terminator, so the resize trims it.
// For example, a 10-character Location reports 22 bytes, then 20, leaving 10 wchar_t.
std::optional<std::wstring> header_text(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return std::nullopt;
  text.resize(size / sizeof(wchar_t));
  return text;
}

// Opens its own connection and request, so each redirection hop starts fresh. It then sends a GET
// and reads the status. It either records a redirection, stops on an announced length over the
// cap, or reads the body into `body`.
Transfer transfer(HINTERNET session, const HttpRequest& request, const ParsedUrl& url,
                  std::string& body) {
  Transfer done;
  // `failed` reads GetLastError inside the return expression, before the handle destructors run.
  const auto failed = [&done] {
    done.error = GetLastError();
    return done;
  };
  // request_owner is declared after connection, so it is destroyed first: the request handle
  // closes before its connection.
  Internet connection(WinHttpConnect(session, url.host.c_str(), url.port, 0));
  if (!connection) return failed();
  const Internet request_owner(WinHttpOpenRequest(
      connection.get(), L"GET", url.path_and_query.c_str(), nullptr, WINHTTP_NO_REFERER,
      WINHTTP_DEFAULT_ACCEPT_TYPES, url.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request_owner) return failed();
  HINTERNET request_handle = request_owner.get();
  // With automatic redirections off, every 3xx reaches http_get, which checks the host before
  // following.
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(request_handle, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never));
  if (!WinHttpSendRequest(request_handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0) ||
      !WinHttpReceiveResponse(request_handle, nullptr))
    return failed();
  // WINHTTP_QUERY_FLAG_NUMBER makes WinHTTP write the status as a DWORD into done.status. The size
  // passed is that DWORD's size in bytes.
  DWORD size = sizeof(done.status);
  if (!WinHttpQueryHeaders(request_handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &done.status, &size,
                           WINHTTP_NO_HEADER_INDEX))
    return failed();
  // Any 3xx returns before the body is read. Without a Location header the redirect stays empty,
  // and http_get reports the status as a failure.
  if (done.status >= 300 && done.status <= 399) {
    if (const auto location = header_text(request_handle, WINHTTP_QUERY_LOCATION))
      done.redirect = win32::narrow(location->c_str(), location->size());
    return done;
  }
  // A length over the cap is refused before any byte is read. For example, Content-Length 5000000
  // with a cap of 1000000 sets over_cap at once. Text wcstoull cannot read gives 0.
  std::optional<unsigned long long> announced;
  if (const auto length = header_text(request_handle, WINHTTP_QUERY_CONTENT_LENGTH)) {
    announced = std::wcstoull(length->c_str(), nullptr, 10);
    if (*announced > request.max_body_bytes) {
      done.over_cap = true;
      return done;
    }
  }
  for (;;) {
    // Cancel is checked before each read, so a read already in progress finishes first. The return
    // carries no error; http_get checks the flag itself.
    if (cancelled(request)) return done;
    char chunk[64 * 1024];
    DWORD got = 0;
    if (!WinHttpReadData(request_handle, chunk, sizeof(chunk), &got)) return failed();
    // A read of zero bytes marks the end of the body.
    if (got == 0) break;
    // The subtraction cannot wrap, because every append is checked first and the body never
    // exceeds the cap. For example, with a cap of 100000 and 65536 bytes held, a next piece of
    // 65536 exceeds 34464 and sets over_cap.
    if (got > request.max_body_bytes - body.size()) {
      done.over_cap = true;
      return done;
    }
    body.append(chunk, got);
  }
  // A short body can be judged only against an announced length. For example, an announced 200000
  // with 150000 received is short. A body sent without Content-Length is never marked short.
  done.short_body = announced && body.size() < *announced;
  return done;
}

// For example, 404 gives "le serveur a répondu HTTP 404 (fichier absent)", and the status travels
// with the failure.
HttpRequestFailed status_failure(long status) {
  std::string reason = "le serveur a répondu HTTP " + std::to_string(status);
  if (status == 404) reason += " (fichier absent)";
  return HttpRequestFailed{std::move(reason), {}, status};
}

// A Location header made absolute against the address it answered.
std::string absolute_location(const std::string& base, const std::string& location) {
  if (location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0) return location;
  const std::size_t scheme_end = base.find("://");
  if (scheme_end == std::string::npos) return location;
  // substr up to scheme_end + 1 keeps the colon, for example "https:".
  if (location.rfind("//", 0) == 0) return base.substr(0, scheme_end + 1) + location;
  const std::size_t path_start = base.find('/', scheme_end + 3);
  const std::string origin = path_start == std::string::npos ? base : base.substr(0, path_start);
  if (location.rfind('/', 0) == 0) return origin + location;
  std::string path = path_start == std::string::npos ? "/" : base.substr(path_start);
  // The query and fragment are cut first, so a '/' inside "?x=a/b" is not taken as the directory.
  path = path.substr(0, path.find_first_of("?#"));
  return origin + path.substr(0, path.rfind('/') + 1) + location;
}

}  // namespace

std::string url_host(const std::string& url) {
  const auto parsed = parse_url(url);
  if (!parsed) return {};
  std::string lower = win32::narrow(parsed->host.c_str(), parsed->host.size());
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

HttpOutcome http_get(const HttpRequest& request) {
  // The proxy comes from the automatic setting first. Where WinHttpOpen refuses that access type,
  // it falls back to the default proxy configuration.
  Internet session(WinHttpOpen(L"Veltrona", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session)
    session.reset(WinHttpOpen(L"Veltrona", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return HttpRequestFailed{"initialisation de WinHTTP impossible", {}, 0};
  // The connect time-out bounds name resolution and connection. The stall time-out, at least one
  // second, bounds each send and receive, in the order WinHttpSetTimeouts takes them.
  const DWORD connect_ms = whole_ms(request.connect_timeout);
  const DWORD stall_ms = whole_ms(std::chrono::duration_cast<std::chrono::milliseconds>(
      std::max(request.stall_timeout, std::chrono::seconds(1))));
  WinHttpSetTimeouts(session.get(), static_cast<int>(connect_ms), static_cast<int>(connect_ms),
                     static_cast<int>(stall_ms), static_cast<int>(stall_ms));

  // The host comes from the original address once. Every hop is compared with it, not with the
  // previous hop.
  const std::string host = url_host(request.url);
  std::string url = request.url;
  // `redirections` counts hops already followed; the limit is checked just before following
  // another one.
  for (int redirections = 0;; ++redirections) {
    const auto parsed = parse_url(url);
    if (!parsed) {
      // An address WinHTTP cannot read: another scheme, or a broken http(s) one.
      const bool http_scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
      const bool other_scheme = !http_scheme && url.find("://") != std::string::npos;
      return HttpRequestFailed{french_reason(other_scheme ? ERROR_WINHTTP_UNRECOGNIZED_SCHEME
                                                          : ERROR_WINHTTP_INVALID_URL),
                               {},
                               0};
    }
    // A fresh body for each hop keeps the bytes of a redirection page out of the final body.
    std::string body;
    const Transfer done = transfer(session.get(), request, *parsed, body);
    const long status = static_cast<long>(done.status);
    // Cancel is checked first, so a cancelled download is reported as interrupted even when the
    // transfer also failed.
    if (cancelled(request)) return HttpRequestFailed{"téléchargement interrompu", {}, status};
    if (done.over_cap)
      return HttpRequestFailed{
          "réponse de plus de " + std::to_string(request.max_body_bytes) + " octets", {}, 0};
    if (done.error != ERROR_SUCCESS) {
      const std::string reason = french_reason(done.error);
      const std::string detail = "WinHTTP " + std::to_string(done.error);
      // A failure after a 2xx status means the headers arrived but the body did not, which gives
      // HttpBodyFailed. A time-out, even after a 2xx status, stays a request failure.
      const bool answered_with_success = status >= 200 && status <= 299;
      if (answered_with_success && done.error != ERROR_WINHTTP_TIMEOUT)
        return HttpBodyFailed{reason, detail};
      return HttpRequestFailed{reason, detail, status};
    }
    // A 3xx without a Location header falls through to status_failure below.
    if (status >= 300 && status <= 399 && !done.redirect.empty()) {
      // Another host could serve anything under the schedule's name: only the same one is
      // followed (an http:// address moving to https:// on its host, a renamed folder).
      const std::string next = absolute_location(url, done.redirect);
      if (url_host(next) != host)
        return HttpRequestFailed{
            "redirection vers un autre serveur refusée (" + next + ")", {}, status};
      // The host is checked before the count, so a redirection to another server is reported as
      // such even at the limit.
      if (redirections >= kMaxRedirections)
        return HttpRequestFailed{"trop de redirections", {}, status};
      url = next;
      continue;
    }
    if (status < 200 || status > 299) return status_failure(status);
    if (done.short_body) return HttpBodyFailed{"connexion coupée par le serveur", {}};
    // The address the body finally came from is returned with it.
    return HttpBody{std::move(body), url};
  }
}

}  // namespace veltrona::database
