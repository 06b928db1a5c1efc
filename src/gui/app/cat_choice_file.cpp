// The CAT server's own small file: the operator's choice survives restarts without touching the
// settings table or its CSV export.
#include <string>

#include "veltrona/app/cat_service.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/files.hpp"

namespace veltrona::app {

// Starts from the defaults of CatServerChoice, and a missing or unreadable file keeps them all. A
// line with no '=', an unknown key or a value that fails its check is skipped, so it leaves only
// its own field at the default. When a key appears twice, the later line wins.
CatServerChoice load_cat_choice(const std::filesystem::path& file) {
  CatServerChoice choice;
  const auto text = read_file(file);
  if (!text) return choice;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = trim(rest.substr(0, end));
    // With no newline left, this was the last line; emptying rest ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    if (key == "enabled" && (value == "0" || value == "1")) {
      choice.enabled = value == "1";
    } else if (key == "address") {
      // Only the address of the parsed result is kept; the port comes from its own key.
      if (auto place = catserver::parse_listen_address("1", value)) choice.address = place->address;
    } else if (key == "port") {
      // Accepts 1 to 65535; zero is refused and leaves the default port.
      if (auto port = parse_unsigned(value, 65535); port && *port > 0)
        choice.port = static_cast<std::uint16_t>(*port);
    } else if (key == "keying_silence_seconds") {
      // Accepts 0 to 3600 seconds.
      if (auto seconds = parse_unsigned(value, 3600))
        choice.keying_silence_limit = std::chrono::seconds(*seconds);
    }
  }
  return choice;
}

// Writes the four keys in the form load_cat_choice reads back, with "1" or "0" for enabled.
Status store_cat_choice(const std::filesystem::path& file, const CatServerChoice& choice) {
  const std::string text =
      "enabled=" + std::string(choice.enabled ? "1" : "0") + "\naddress=" + choice.address +
      "\nport=" + std::to_string(choice.port) +
      "\nkeying_silence_seconds=" + std::to_string(choice.keying_silence_limit.count()) + "\n";
  return write_file_atomically(file, text);
}

// Each argument that is exactly "--cat-server" or starts with "--cat-server=" turns the server on
// over the stored choice, and later ones override earlier ones. One invalid value fails the whole
// result, and the stored choice is then not returned.
Result<CatServerChoice> choice_from_arguments(const std::vector<std::string>& arguments,
                                              CatServerChoice stored) {
  constexpr std::string_view kOption = "--cat-server";
  for (const std::string& argument : arguments) {
    if (argument.rfind(kOption, 0) != 0) continue;
    const std::string_view rest = std::string_view(argument).substr(kOption.size());
    // Skips a longer option such as "--cat-server-x", which only shares the prefix.
    if (!rest.empty() && rest.front() != '=') continue;  // another option
    stored.enabled = true;
    // The bare option keeps the stored address and port.
    if (rest.empty()) continue;
    auto place = catserver::parse_listen_address(rest.substr(1));
    if (!place) return Error{"option --cat-server invalide : " + place.error()};
    stored.address = place->address;
    stored.port = place->port;
  }
  return stored;
}

}  // namespace veltrona::app
