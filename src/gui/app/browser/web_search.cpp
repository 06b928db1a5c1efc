// The address of a station's web search.
#include "veltrona/app/browser.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::app {

// The query is form-encoded before it is appended, so spaces and reserved characters stay inside
// the q parameter; the host is appended as given, with no check or encoding.
std::string web_search_address(std::string_view host, std::string_view query) {
  std::string address = "https://";
  address += host;
  address += "/search?q=";
  address += database::url_form_encode(query);
  return address;
}

std::string station_search_query(std::string_view name, std::uint64_t frequency_hz) {
  std::string query(name);
  query += ' ';
  // Integer division drops the remainder, so 7205999 Hz becomes "7205 kHz" and a name "Radio X"
  // gives the query "Radio X 7205 kHz".
  query += std::to_string(frequency_hz / 1000);
  query += " kHz";
  return query;
}

}  // namespace veltrona::app
