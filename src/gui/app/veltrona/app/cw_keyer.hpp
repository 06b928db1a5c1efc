// The CW window's side of the record: the eight messages kept in memories.db, a message sent
// through the radio's keyer (checked and cut by comm::cw_message_frames, as the CAT server's
// send_morse is), the stop, and what the window last had to tell the operator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/result.hpp"

namespace veltrona::app {

struct ControllerApp;

// The radio's own keyer memories hold 70 characters each; so do the window's.
inline constexpr std::size_t kCwMessageLength = 70;

struct CwKeyerState {
  database::CwMessages messages;  // as stored, slot 1 first
  std::string status;             // the last send, stop or save, in French
  bool status_is_error = false;
};

// Sends `text` in frames of at most 30 characters, while connected and in CW (outside CW the
// radio refuses its keyer's messages). Refused with the French reason, and then nothing is sent.
Status send_cw_message(ControllerApp& app, std::string_view text);
// The keyer stops sending at once (17 FF); messages still waiting to go out are dropped.
void stop_cw_message(ControllerApp& app);
// Slot 1..8 holds `text` from now on, in the record and in memories.db.
Status store_cw_message(ControllerApp& app, std::size_t slot, std::string text);
// The keyer speed, pitch or break-in set from the window: the field first, the hold-off
// stamped, then the command (while connected).
void set_keyer_control(ControllerApp& app, comm::ControlId id, std::uint8_t value);
// Reads the stored messages into the record (at start-up).
void load_cw_messages(ControllerApp& app);

}  // namespace veltrona::app
