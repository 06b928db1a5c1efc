// Construction of the application record, in its fixed order, and its shared operations.
#include "veltrona/app/controller_app.hpp"

#include "veltrona/app/band_plan.hpp"
#include "veltrona/app/settings.hpp"
#include "veltrona/app/unsaved_at_exit.hpp"
#include "veltrona/app/wiki_text.hpp"
#include "veltrona/bounded_text.hpp"
#include "veltrona/files.hpp"

namespace veltrona::app {

namespace {

// The settings key for the EiBi source: read at construction, written by set_eibi_source.
constexpr const char* kEibiSourceKey = "eibi_source";

// Builds a suffix that counts what survived. For 1 memory and 3 settings it gives " avec ce qui
// restait lisible : 1 mémoire et 3 réglages"; with nothing salvaged it is empty.
std::string salvaged_text(const database::StoreOpening& store) {
  const auto counted = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string what;
  if (store.salvaged_memories > 0) what = counted(store.salvaged_memories, "mémoire", "mémoires");
  if (store.salvaged_settings > 0) {
    if (!what.empty()) what += " et ";
    what += counted(store.salvaged_settings, "réglage", "réglages");
  }
  return what.empty() ? std::string() : " avec ce qui restait lisible : " + what;
}

// Ready yields an empty notice, and the constructor relies on that emptiness to mean the store
// opened without trouble.
std::string storage_notice_for(const database::StoreOpening& store) {
  using State = database::StoreOpening::State;
  switch (store.state) {
    case State::Ready:
      return {};
    case State::ReadOnly:
      return "memories.db en lecture seule (" + store.reason +
             ") : réglages et mémoires chargés, les modifications ne seront pas enregistrées";
    case State::Replaced:
      return "memories.db était endommagé (" + store.reason + ") : conservé sous « " +
             store.kept_file.filename().string() + " », une base neuve a été créée" +
             salvaged_text(store);
    case State::Unavailable:
      return "memories.db inaccessible (" + store.reason +
             ") : réglages par défaut, rien ne sera enregistré";
    case State::NotUpgraded:
      return "Ouverture de la base arrêtée : " + store.reason +
             " ; le fichier est laissé intact, réglages par défaut, rien ne sera enregistré";
  }
  // Reached only when the state holds a value outside the listed cases.
  return {};
}

}  // namespace

// The lookups member is first built over the database before the store is opened, and it is
// rebuilt once open_store has run.
ControllerApp::ControllerApp(AppEnvironment env)
    : comm::RadioControls(comm::default_controls()),
      environment(std::move(env)),
      folder_lock(InstanceLock::take(environment.folder_lock_file())),
      database(environment.memories_db()),
      lookups(database),
      browser(environment.browser_opener) {
  // Returning here skips the database, the settings, autosave and the CAT server, so a second copy
  // has no autosave, and persist_settings refuses through second_copy.
  if (folder_lock.state() == InstanceLock::State::HeldElsewhere) {
    // Another copy owns this folder: touch nothing, so that it loses nothing.
    second_copy = true;
    status_text = "Veltrona est déjà ouvert dans ce dossier";
    status_is_error = true;
    return;
  }
  if (environment.list_ports) {
    if (auto ports = environment.list_ports()) available_ports = std::move(*ports);
  }
  // The first listed port, or "COM3" when none is listed, is what apply_settings falls back on.
  const std::string fallback_port = available_ports.empty() ? "COM3" : available_ports.front();

  store = database::open_store(database, std::chrono::system_clock::now());
  lookups = database::ScheduleLookups(database);  // with the access just found
  // A database the program could not bring up to date is neither read nor written.
  const bool opened = store.state != database::StoreOpening::State::NotUpgraded;
  // All three loads are skipped for a NotUpgraded store, so memories, the band stack and the CW
  // messages keep their initial values.
  if (opened) memories = database.prepare_database();
  if (opened) band_stack = database.load_band_stack();
  if (opened) load_cw_messages(*this);
  // When the store did not open, stored holds a failure carrying store.reason, so apply_settings
  // gets an empty map and every setting takes its default.
  auto stored =
      opened ? database.read_settings() : Result<database::SettingsMap>(fail(store.reason));
  const std::vector<std::string> ignored =
      apply_settings(*this, stored ? *stored : database::SettingsMap(), fallback_port);
  // The environment's source is the default, and a stored value replaces it; it is not checked
  // here.
  eibi_source = environment.eibi_server.source;
  if (stored) {
    if (const auto source = stored->find(kEibiSourceKey); source != stored->end())
      eibi_source = source->second;
  }

  storage_notice = storage_notice_for(store);
  // A settings read failure is reported only when the store opening gave no notice of its own.
  if (!stored && storage_notice.empty())
    storage_notice =
        "Réglages illisibles dans memories.db (" + stored.error() + ") : valeurs par défaut";
  // The read-only folder warning is added after any earlier notice, with " ; " between them.
  if (const Status writable = folder_accepts_new_files(environment.working_directory); !writable) {
    if (!storage_notice.empty()) storage_notice += " ; ";
    storage_notice += "dossier en lecture seule (" + writable.error() +
                      ") : l'historique du waterfall et la disposition des fenêtres ne seront "
                      "pas enregistrés";
  }
  // Ignored settings override both of these texts and mark the status as an error.
  if (store.state == database::StoreOpening::State::ReadOnly) {
    status_text = "Prêt (memories.db en lecture seule)";
  } else if (!stored || store.state == database::StoreOpening::State::Unavailable) {
    status_text = "Prêt (sans memories.db)";
  }
  if (!ignored.empty()) {
    status_text = ignored_settings_text(ignored);
    status_is_error = true;
  }
  // Autosave exists only for a writable, available store; without it persist_settings reports
  // storage_notice instead of saving.
  if (database.writable() && store.state != database::StoreOpening::State::Unavailable)
    autosave = std::make_unique<SettingsAutosave>(database, environment.repaint,
                                                  settings_batch(*this), environment.autosave);

  // Runs after apply_settings, so the lists match the restored VFO frequency.
  refresh_station_lists();

  scope::size_from_settings(scope);
  scope::load_history(scope, environment.waterfall_history());

  wiki_text = load_wiki_text(environment.info_txt());
  last_user_action = Clock::now();
  // Each of these two calls puts its message before an earlier error status, so the keyed-at-exit
  // message ends up first.
  tell_of_an_exit_that_lost_changes();
  tell_of_a_session_that_ended_keyed();
  if (!environment.guardian_program.empty())
    link.guardian =
        comm::GuardianSetup{environment.guardian_program, environment.keyed_at_exit_file()};

  // The stored choice is loaded first and the command line overrides it; on a bad option
  // cat.choice stays at its default, no server is started and only cat.error is set.
  auto chosen =
      choice_from_arguments(environment.arguments, load_cat_choice(environment.cat_server_file()));
  if (chosen) {
    cat.choice = std::move(*chosen);
    apply_cat_choice(*this);
  } else {
    cat.error = chosen.error();
  }
}

// The error_code overloads keep a missing or unreadable marker from throwing. Removing the marker
// means the message is shown once, and a failed removal is ignored.
void ControllerApp::tell_of_a_session_that_ended_keyed() {
  std::error_code error;
  if (!std::filesystem::exists(environment.keyed_at_exit_file(), error)) return;
  const std::string told =
      "La dernière session s'est terminée en pleine émission : l'émetteur a été relâché";
  status_text = status_is_error && !status_text.empty() ? told + " ; " + status_text : told;
  status_is_error = true;
  std::filesystem::remove(environment.keyed_at_exit_file(), error);
}

// The marker is removed before its text is parsed, so it is reported at most once even when
// unreadable; an empty told() text leaves the status unchanged.
void ControllerApp::tell_of_an_exit_that_lost_changes() {
  const std::filesystem::path marker = environment.unsaved_at_exit_file();
  std::error_code error;
  if (!std::filesystem::exists(marker, error)) return;
  const Result<std::string> kept = read_file_start(marker, kMaxUnsavedAtExitFile);
  std::filesystem::remove(marker, error);
  const std::string text = kept ? UnsavedAtExit::from_file_text(*kept).told() : std::string();
  if (text.empty()) return;
  status_text = status_is_error && !status_text.empty() ? text + " ; " + status_text : text;
  status_is_error = true;
}

// Without a connection or a sender the command is dropped, and the result of send is ignored.
void ControllerApp::send_command(const comm::RadioCommand& command) {
  if (link.connected && link.command_sender) (void)link.command_sender->send(command);
}

// The signed comparisons clamp before the unsigned value is used, so a negative request such as -5
// becomes kLowestFrequency, as does kLowestFrequency itself. An unchanged frequency returns early
// with no timestamp, command or list refresh.
void ControllerApp::set_frequency(std::int64_t requested_hz) {
  std::uint64_t hz = static_cast<std::uint64_t>(requested_hz);
  if (requested_hz < static_cast<std::int64_t>(kLowestFrequency + 1)) hz = kLowestFrequency;
  if (requested_hz > static_cast<std::int64_t>(kHighestFrequency)) hz = kHighestFrequency;
  if (hz == vfo().frequency) return;
  vfo().frequency = hz;
  last_user_action = Clock::now();
  send_command(comm::command::SetFrequency{hz});
  refresh_station_lists();
}

// The frequency step may do nothing when it is unchanged, but the mode is always sent and the
// lists are refreshed again.
void ControllerApp::tune_to(std::uint64_t hz, Mode new_mode) {
  set_frequency(static_cast<std::int64_t>(hz));
  vfo().mode = new_mode;
  if (!takes_data_mode(new_mode)) vfo().data_mode = false;
  last_user_action = Clock::now();
  send_vfo_mode();
  refresh_station_lists();
}

// SetMode always goes out, and SetDataMode follows only for modes that take a data mode, both with
// the selected filter.
void ControllerApp::send_vfo_mode() {
  const VfoState& selected = vfo();
  send_command(comm::command::SetMode{selected.mode, selected.filter});
  if (takes_data_mode(selected.mode))
    send_command(comm::command::SetDataMode{selected.data_mode, selected.filter});
}

// Replaces the whole selected VFO and clears data when the mode takes none. Unlike set_frequency,
// it sends the frequency even when it is unchanged.
void ControllerApp::apply_memory(std::uint64_t hz, Mode new_mode, std::uint8_t new_filter,
                                 bool data, std::uint8_t new_preamp) {
  vfo() = VfoState{hz, new_mode, new_filter, data && takes_data_mode(new_mode)};
  preamp = new_preamp;
  last_user_action = Clock::now();
  send_command(comm::command::SetFrequency{hz});
  send_vfo_mode();
  send_command(comm::command::SetPreamp{new_preamp});
  refresh_station_lists();
}

// With 12 results and a kSearchLimit of 50, for example, the total is 12. Only a full list makes a
// separate count query, because more rows may match than were returned.
void ControllerApp::refresh_station_lists() {
  const std::uint64_t frequency = vfo().frequency;
  station_results = lookups.search_stations(station_search, frequency);
  // Counted only when the list is full, which it seldom is.
  station_results_total = station_results.size() < database::kSearchLimit
                              ? station_results.size()
                              : lookups.count_search(station_search, frequency);
  nearby_stations = lookups.probable_stations(frequency);
}

// A live status_receiver means a download is already running, so only one runs at a time. The date
// is today's in UTC, taken from system_clock, and forget_finished_download notices the end when
// the sender side disconnects.
void ControllerApp::start_eibi_download() {
  if (status_receiver) return;
  const auto source = database::usable_source(eibi_source);
  if (!source) return;
  database::EibiServer server = environment.eibi_server;
  server.source = *source;
  const std::chrono::year_month_day today(
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  auto [sender, receiver] = make_channel<std::string>();
  status_receiver.emplace(std::move(receiver));
  eibi_download = database::start_eibi_download(database, std::move(server), today,
                                                std::move(sender), environment.repaint);
}

// The typed text is kept even when unusable, but it is saved only when usable and autosave exists;
// the return value tells whether it is usable.
bool ControllerApp::set_eibi_source(std::string typed) {
  eibi_source = std::move(typed);
  if (!database::usable_source(eibi_source)) return false;
  if (autosave) (void)database.save_settings({{kEibiSourceKey, eibi_source}});
  return true;
}

// Polled repeatedly; it acts only once the download's sender has disconnected.
void ControllerApp::forget_finished_download() {
  if (status_receiver && status_receiver->disconnected()) {
    status_receiver.reset();
    eibi_download = {};  // its thread has ended: joined at once
    // A new schedule changes what the station lists find at the same frequency, and the
    // operator must see them without moving the pointer.
    refresh_station_lists();
    environment.repaint.request_repaint();
  }
}

// The browser's result is ignored, so a failed launch changes nothing here.
void ControllerApp::open_web_search(std::string_view name, std::uint64_t frequency_hz) {
  (void)browser.open(
      web_search_address(environment.web_search_host, station_search_query(name, frequency_hz)));
}

// The RadioControls base part is copied first, then the VFOs and the scope switch are added.
comm::RadioSnapshot ControllerApp::radio_snapshot() const {
  comm::RadioSnapshot s;
  static_cast<comm::RadioControls&>(s) = *this;
  s.vfos = vfos;
  s.active_vfo = active_vfo;
  s.scope_enabled = scope.scope_enabled;
  return s;
}

std::vector<comm::RadioCommand> ControllerApp::opening_commands() const {
  return comm::connect_commands(radio_snapshot(), apply_settings_at_connect);
}

void ControllerApp::note_connected() {
  show_comm_window = false;
  // A lost link or a failed attempt reported before is over now.
  set_status("Liaison établie (" + port_name + ")", false);
}

// A successful status changes nothing; an error's text is cut to kMaxStatusText.
void ControllerApp::note_connection_failure(const Status& failure) {
  if (failure) return;
  set_status(bounded_text(failure.error(), kMaxStatusText), true, failure.detail());
}

// Pairs the detail with the exact text it explains.
void ControllerApp::set_status(std::string text, bool is_error, std::string detail) {
  status_text = std::move(text);
  status_is_error = is_error;
  status_detail = {status_text, std::move(detail)};
}

// The detail is shown only while status_text is still the text it was set with, so a later direct
// assignment, as in the constructor, hides a stale detail; otherwise a static empty string is
// returned.
const std::string& ControllerApp::status_tooltip() const {
  static const std::string none;
  return status_detail.explained_text == status_text ? status_detail.words : none;
}

// The CI-V address is copied into the link before it starts; note_connected runs only on success.
Status ControllerApp::start_link() {
  link.radio_address = civ_address;
  Status started =
      comm::start_link(link, port_name, baud_rate, opening_commands(), environment.repaint);
  if (started) note_connected();
  return started;
}

void ControllerApp::stop_link() {
  // No link, no transmission: the worker unkeys the radio before it closes the port.
  (void)key_transmitter(*this, false, KeyingSource::link());
  const bool was_connected = link.connected;
  comm::stop_link(link);
  // Whether a matching goes on is the radio's news, and there is none now.
  tuning = false;
  // "Liaison établie" would be wrong from now on; a lost link's handler says why after this,
  // and starts the attempts again when they are wanted.
  if (was_connected) set_status("Déconnecté (" + port_name + ")", false);
  stop_reconnecting(*this);
}

// Unlike stop_link, this waits for the link to end and changes neither the status nor the
// reconnect attempts.
void ControllerApp::finish_link() {
  (void)key_transmitter(*this, false, KeyingSource::link());
  (void)comm::stop_link_and_wait(link);
}

void ControllerApp::refresh_ports() {
  if (!environment.list_ports) return;
  if (auto ports = environment.list_ports()) available_ports = std::move(*ports);
}

Status ControllerApp::power_on() {
  link.radio_address = civ_address;
  Status started =
      comm::power_on(link, port_name, baud_rate, opening_commands(), environment.repaint);
  if (started) {
    show_comm_window = false;
    // Until the radio has booted and answers (the link then says it is established).
    set_status("Allumage de la radio…", false);
  }
  return started;
}

// Does nothing while disconnected, and then it does not even unkey.
void ControllerApp::power_off() {
  if (!connected()) return;
  (void)key_transmitter(*this, false, KeyingSource::link());
  comm::power_off(link);
  stop_reconnecting(*this);
  set_status("Transceiver éteint, déconnecté (" + port_name + ")", false);
}

// A no-op without autosave.
void ControllerApp::keep_settings_saved(Clock::time_point now) {
  if (autosave) autosave->update(settings_batch(*this), now);
}

std::string ControllerApp::save_failure() const {
  return autosave ? autosave->failure() : std::string();
}

// True only while autosave exists and has not given up.
bool ControllerApp::save_retries() const {
  return autosave && !autosave->gave_up();
}

// The marker for the next start records a settings failure only when saving was expected, so a
// store known unusable from the start is not reported again, while a history failure is always
// recorded. The marker's own write result is ignored.
Status ControllerApp::persist_settings() {
  if (second_copy) return fail("une autre copie de Veltrona utilise ce dossier");
  // A store that could not be written from the start was told of then; a deleted or damaged
  // one is not written to (the next start sets a damaged file aside and keeps what it can).
  const bool saving_expected = autosave != nullptr;
  const bool gave_up = autosave && autosave->gave_up();
  // Autosave is stopped before the final direct save of the settings.
  if (autosave) autosave->stop();
  // Both are attempted whatever the other did.
  Status settings = !saving_expected ? fail(storage_notice)
                    : gave_up        ? fail(autosave->failure())
                                     : database.save_settings(settings_batch(*this));
  Status history = scope::save_history(scope, environment.waterfall_history());
  // The band the operator ends on returns here at the next start.
  if (saving_expected && !gave_up) remember_band_place(*this);
  UnsavedAtExit unsaved;
  if (!settings && saving_expected) unsaved.settings = settings.error();
  if (!history) unsaved.history = history.error();
  if (!unsaved.empty()) (void)write_file(environment.unsaved_at_exit_file(), unsaved.file_text());
  std::string failures;
  // With the settings failing and the history saved, for example, the result is "réglages non
  // enregistrés : " followed by the error alone.
  if (!settings) failures = "réglages non enregistrés : " + settings.error();
  if (!history)
    failures += (failures.empty() ? "" : " ; ") + std::string("historique du waterfall non ") +
                "enregistré : " + history.error();
  if (!failures.empty()) return fail(failures);
  return {};
}

}  // namespace veltrona::app
