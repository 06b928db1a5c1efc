// Sending, stopping and storing the CW window's messages.
#include "veltrona/app/cw_keyer.hpp"

#include "veltrona/app/controller_app.hpp"
#include "veltrona/bounded_text.hpp"
#include "veltrona/comm/cw_message.hpp"
#include "veltrona/comm/link_messages.hpp"

namespace veltrona::app {

namespace {

// Puts the text in the CW status on success or the error on failure, then returns the outcome so
// callers can return it directly.
Status told(ControllerApp& app, Status outcome, std::string text) {
  app.cw.status = outcome ? std::move(text) : outcome.error();
  app.cw.status_is_error = !outcome;
  return outcome;
}

}  // namespace

Status send_cw_message(ControllerApp& app, std::string_view text) {
  // The text becomes frames before the link and mode checks, so an unsendable message is reported
  // even while offline.
  auto frames = comm::cw_message_frames(text);
  if (!frames) return told(app, fail(frames.error()), {});
  if (!app.connected()) return told(app, fail("Radio non connectée : rien n'est envoyé"), {});
  if (app.vfo().mode != Mode::Cw)
    return told(app, fail("La radio n'envoie ses messages CW qu'en mode CW : choisissez CW"), {});
  // Each frame goes as its own SendMorse command, in order.
  for (std::string& frame : *frames)
    app.send_command(comm::command::SendMorse{std::move(frame)});
  return told(app, {}, "Envoi en cours : " + std::string(text));
}

void stop_cw_message(ControllerApp& app) {
  // The stop is sent even without a connection; only the status text differs.
  app.send_command(comm::command::StopMorse{});
  (void)told(app, {}, app.connected() ? "Envoi arrêté" : "Radio non connectée");
}

Status store_cw_message(ControllerApp& app, std::size_t slot, std::string text) {
  // Slots count from 1, so slot 1 is messages[0].
  if (slot < 1 || slot > database::kCwMessageCount)
    return told(app, fail("Message CW inconnu"), {});
  // The text is cut to the prefix length utf8_prefix_length gives for kCwMessageLength.
  text.resize(utf8_prefix_length(text, kCwMessageLength));
  // The copy in memory changes before the writability check, so a read-only database still keeps
  // the text for this session.
  app.cw.messages[slot - 1] = text;
  if (app.second_copy || !app.database.writable())
    return told(app, fail("memories.db en lecture seule : message non enregistré"), {});
  const Status stored = app.database.save_cw_message(slot, text);
  if (!stored) return told(app, fail("Message non enregistré : " + stored.error()), {});
  return told(app, {}, "Message " + std::to_string(slot) + " enregistré");
}

void set_keyer_control(ControllerApp& app, comm::ControlId id, std::uint8_t value) {
  comm::set_control_value(app, comm::control(id), value);
  // Stamping the action makes apply_link_event skip the radio's setting reports for kHoldOff, so
  // they do not overwrite this value in the meantime.
  app.last_user_action = Clock::now();
  app.send_command(comm::control_command(id, value));
}

void load_cw_messages(ControllerApp& app) {
  app.cw.messages = app.database.load_cw_messages();
}

}  // namespace veltrona::app
