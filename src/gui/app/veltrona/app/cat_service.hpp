// The network CAT server as the application runs it: the operator's choice (stored in its own
// small file, apart from the settings), the running server, and the GUI thread's side of
// the conversation: clients' sets applied through the same shared operations as a click, the
// state published for their reads, and keying released when the client that keyed leaves.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrona/catserver/cat_server.hpp"
#include "veltrona/result.hpp"

namespace veltrona::app {

struct ControllerApp;

struct CatServerChoice {
  bool enabled = false;
  std::string address = catserver::kDefaultAddress;
  std::uint16_t port = catserver::kDefaultPort;
  // A client silent this long loses the keying it holds; 0 (the default) never: digital-mode
  // programs send nothing while they transmit, and a vanished client is caught by its
  // connection's end (and the socket's keepalive).
  std::chrono::seconds keying_silence_limit{0};
  bool operator==(const CatServerChoice&) const = default;
};

// "cat_server.txt": "enabled=", "address=", "port=", "keying_silence_seconds=" (0: off) lines. A
// missing file or a line that cannot be read leaves that value at its default.
CatServerChoice load_cat_choice(const std::filesystem::path& file);
Status store_cat_choice(const std::filesystem::path& file, const CatServerChoice& choice);

// The command line's "--cat-server[=[ADDR:]PORT]": the server on for this run, at the given
// place or at the stored one. Without the option, `stored` as it is.
Result<CatServerChoice> choice_from_arguments(const std::vector<std::string>& arguments,
                                              CatServerChoice stored);

struct CatService {
  CatServerChoice choice;
  std::unique_ptr<catserver::CatServer> server;  // present while listening
  std::string error;                             // why it is not listening, for the window
  std::optional<catserver::ClientId> keyed_by;   // the client whose set keyed the transmitter
  std::optional<catserver::CatSnapshot> published;
  std::string port_field;  // the window's port text while it is being edited
  // RIT and delta-TX as clients last set them (the program does not read them from the radio):
  // one offset, two switches.
  int rit_offset = 0;
  bool rit_on = false, xit_on = false;
};

// Starts, restarts or stops the server to match `app.cat.choice`.
void apply_cat_choice(ControllerApp& app);
// The operator's new choice: applied at once and stored for the next start.
void change_cat_choice(ControllerApp& app, const CatServerChoice& choice);
// Stops it; a transmitter a client keyed is unkeyed first.
void stop_cat_server(ControllerApp& app);

// Once a frame: every waiting client message applied, the state published, the sets answered.
// Returns whether anything arrived.
bool serve_cat_clients(ControllerApp& app);
// Publishes the state if it changed since the last time (the end of every frame).
void publish_cat_state(ControllerApp& app);

catserver::CatSnapshot cat_snapshot(const ControllerApp& app);

}  // namespace veltrona::app
