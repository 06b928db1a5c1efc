// The one application record: everything the interface knows, the link handle, the scope
// record, the database views and the forms, with the operations every panel shares.
// Used only on the GUI thread; the link worker and the download thread reach it by channels.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "veltrona/app/browser.hpp"
#include "veltrona/app/cat_service.hpp"
#include "veltrona/app/csv_pending.hpp"
#include "veltrona/app/cw_keyer.hpp"
#include "veltrona/app/frequency_entry.hpp"
#include "veltrona/app/keying.hpp"
#include "veltrona/app/reconnection.hpp"
#include "veltrona/app/rit.hpp"
#include "veltrona/app/settings_autosave.hpp"
#include "veltrona/app/wiki_text.hpp"
#include "veltrona/channel.hpp"
#include "veltrona/comm/link_control.hpp"
#include "veltrona/comm/link_messages.hpp"
#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/database/eibi_download.hpp"
#include "veltrona/database/schedule_lookups.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/database/store_opening.hpp"
#include "veltrona/instance_lock.hpp"
#include "veltrona/mode.hpp"
#include "veltrona/repaint.hpp"
#include "veltrona/result.hpp"
#include "veltrona/scope/scope_state.hpp"
#include "veltrona/vfo_state.hpp"

namespace veltrona::app {

using Clock = std::chrono::steady_clock;

inline constexpr std::uint64_t kLowestFrequency = comm::LOWEST_FREQUENCY;
inline constexpr std::uint64_t kHighestFrequency = comm::HIGHEST_FREQUENCY;

// Where the record finds the outside world. The defaults are the program's own; tests give a
// temporary directory, a fixed port list and a loopback schedule server.
struct AppEnvironment {
  // The data folder: where the program's own files live (chosen at start, data_folders.hpp).
  std::filesystem::path working_directory = ".";
  RepaintHandle repaint;
  database::EibiServer eibi_server;
  // The web search engine: an HTTPS page at "/search" taking the text in the key "q".
  std::string web_search_host = "www.google.com";
  std::string browser_opener = kDesktopOpener;
  std::function<Result<std::vector<std::string>>()> list_ports = comm::list_serial_ports;
  AutosaveTiming autosave;

  std::filesystem::path memories_db() const { return working_directory / "memories.db"; }
  // The one-copy-per-folder lock: a file of its own, so that a deleted or replaced database
  // lets no second copy in.
  std::filesystem::path folder_lock_file() const { return working_directory / "veltrona.lock"; }
  // What the last exit could not save, told at the next start.
  std::filesystem::path unsaved_at_exit_file() const {
    return working_directory / "unsaved_at_exit.txt";
  }
  std::filesystem::path waterfall_history() const {
    return working_directory / "waterfall_history.bin";
  }
  std::filesystem::path info_txt() const { return working_directory / "info.txt"; }
  std::filesystem::path cat_server_file() const { return working_directory / "cat_server.txt"; }
  // Left by the port's guardian when the program ended while the radio was keyed.
  std::filesystem::path keyed_at_exit_file() const {
    return working_directory / "keyed_at_exit.txt";
  }
  // The program's command-line arguments (the program name left out).
  std::vector<std::string> arguments;
  // The executable that guards the radio port while a link is up (the program itself, which
  // answers "--port-guardian"); empty for none, as in tests.
  std::filesystem::path guardian_program;
};

enum class ExpandRequest { None, ExpandAll, CollapseAll };

// The radio's levels and switches (split_active, af_gain, ... usb_tx_level) are the fields of
// comm::RadioControls, so that the control table reaches them.
struct ControllerApp : comm::RadioControls {
  explicit ControllerApp(AppEnvironment environment);
  ControllerApp(const ControllerApp&) = delete;
  ControllerApp& operator=(const ControllerApp&) = delete;

  AppEnvironment environment;
  // Held for the record's life: a second copy started in the same folder finds it taken.
  InstanceLock folder_lock;
  // Another copy of the program holds this folder's database: nothing was read and nothing may
  // be written; the interface only says so.
  bool second_copy = false;
  database::StationDatabase database;
  // The GUI thread's own connection for the station lookups, open for the record's lifetime.
  database::ScheduleLookups lookups;
  database::StoreOpening store;

  // Link and connection.
  std::string port_name;
  std::uint32_t baud_rate = 115200;
  std::vector<std::string> available_ports;
  comm::LinkHandle link;           // connected, command_sender, event_receiver, link_stop_flag
  ReconnectionState reconnection;  // reconnection.hpp
  // "Appliquer mes réglages à la connexion": connecting pushes the saved state to the radio
  // instead of reading the radio's own.
  bool apply_settings_at_connect = false;
  // The radio's CI-V address, as set in its menu (94 hex unless the operator changed it).
  std::uint8_t civ_address = comm::TRANSCEIVER_ADDRESS;
  Clock::time_point last_user_action = Clock::now();

  // Tuning: VFO A and VFO B as the radio holds them; `active_vfo` is the one it has selected,
  // which its 25 00 / 26 00 replies describe (25 01 / 26 01: the other one).
  std::uint8_t active_vfo = 0;
  std::array<VfoState, 2> vfos{};
  VfoState& vfo() { return vfos[active_vfo & 1]; }
  const VfoState& vfo() const { return vfos[active_vfo & 1]; }
  VfoState& other_vfo() { return vfos[(active_vfo + 1) & 1]; }
  const VfoState& other_vfo() const { return vfos[(active_vfo + 1) & 1]; }
  std::uint64_t vfo_step = 10;
  bool vfo_hovered = false;
  float knob_angle = 0.0f;
  float knob_drag_rest = 0.0f;
  // RIT and delta-TX as the radio reported them last (rit.hpp); the window and the network
  // clients change them alike.
  RitState rit;
  // Where each band button returns (band_plan.hpp), as memories.db keeps it.
  std::vector<database::BandStackEntry> band_stack;
  FrequencyEntry frequency_entry;  // the VFO card's typed frequency

  // Transmit and meters.
  bool tx_lock = false;
  // Written only by key_transmitter (keying.hpp).
  bool ptt_active = false;
  KeyingState keying;
  // Seconds a transmission may last before the program unkeys it; 0: no limit.
  std::uint32_t tx_timeout_seconds = kDefaultTransmitTimeOut;
  std::uint8_t s_meter = 0, po_meter = 0, swr_meter = 0, alc_meter = 0, comp_meter = 0;
  std::uint8_t vd_meter = 0, id_meter = 0;  // the final amplifier's drain voltage and current
  // The antenna tuner is matching: from "TUNE" until the radio reports its tuner on or off.
  bool tuning = false;

  scope::ScopeState scope;
  // The radio's own scope geometry, from the last sweep that told it; none before one has.
  std::optional<comm::event::ScopeGeometry> scope_geometry;

  // Windows and panels.
  bool show_comm_window = false, show_gains_window = false, show_memory_window = false,
       show_csv_window = false, show_wiki_window = false, show_cw_window = false;
  std::uint8_t lower_tab = 0;
  std::string status_text = "Prêt (memories.db actif)";
  bool status_is_error = false;  // status_text reports a failure (drawn in the warning colour)
  // The system's own words behind a status text said in French, shown in its tooltip; they go
  // only with the text they were given for (explained_text), whoever replaces it later.
  struct StatusDetail {
    std::string explained_text;
    std::string words;
  } status_detail;
  // What the operator must know about memories.db for the whole run (read-only, replaced,
  // unreachable); empty when all is well.
  std::string storage_notice;
  std::unique_ptr<SettingsAutosave> autosave;  // absent when nothing may be saved
  std::optional<Receiver<std::string>> status_receiver;
  // The download's thread, owned: the record's end abandons the transfer and joins it.
  database::EibiDownloadThread eibi_download;
  // The folder the schedule is downloaded from, as the operator typed it (settings key
  // "eibi_source"; the environment's source when absent).
  std::string eibi_source;

  // Station database views and the memory editor.
  std::vector<database::MemoryEntry> memories;
  std::string memory_form_category = "📻 RADIODIFFUSION (SWL)";
  std::string memory_form_name;
  std::string memory_form_frequency;
  Mode memory_form_mode = Mode::Am;
  bool memory_form_is_data = false;
  std::uint8_t memory_form_filter = 1;
  std::uint8_t memory_form_preamp = 0;
  std::optional<std::int32_t> memory_form_editing_id;
  ExpandRequest memory_expand_request = ExpandRequest::None;
  // The memory whose 🗑 was clicked, until the operator confirms or cancels.
  std::optional<database::MemoryEntry> memory_delete_pending;
  std::string station_search;
  std::vector<database::EibiEntry> station_results;
  std::size_t station_results_total = 0;  // what the search found before its limit of 50
  std::vector<database::EibiEntry> nearby_stations;

  // CSV and mini-wiki.
  std::string csv_settings_path = "settings_backup.csv";
  std::string csv_memories_path = "memories_backup.csv";
  std::string csv_eibi_path = "eibi_backup.csv";
  std::string csv_status = "En attente...";
  std::optional<PendingCsvImport> csv_pending;  // a checked import awaiting confirmation
  std::string wiki_text;
  TextLines wiki_lines;  // rebuilt by the window whenever it no longer fits wiki_text

  BrowserLauncher browser;

  // The network CAT server for digital-mode and logging programs.
  CatService cat;
  // The CW window's messages and its last word (cw_keyer.hpp).
  CwKeyerState cw;

  bool connected() const { return link.connected; }

  // Sends while connected; a vanished worker is ignored.
  void send_command(const comm::RadioCommand& command);
  // Clamped to 30 000..74 800 000 Hz (the value is read as signed, so an unsigned
  // subtraction that went below zero lands on the lower limit).
  void set_frequency(std::int64_t requested_hz);
  void tune_to(std::uint64_t hz, Mode new_mode);
  // The selected VFO's mode with its filter, then its data flag with the same filter where the
  // mode has a data mode (the radio refuses one in CW and RTTY).
  void send_vfo_mode();
  void apply_memory(std::uint64_t hz, Mode new_mode, std::uint8_t new_filter, bool data,
                    std::uint8_t new_preamp);
  void refresh_station_lists();

  // The schedule download on a thread of its own, unless one runs: its progress texts arrive
  // through status_receiver, which stays present while the thread runs.
  void start_eibi_download();
  // Lets go of status_receiver once the download thread has ended and its last text has been
  // taken, so that the download can be started again (a failed one retried).
  void forget_finished_download();
  bool eibi_download_running() const { return status_receiver.has_value(); }
  // Takes and stores a new schedule source at once; false when it is not an http:// or
  // https:// address (it is then kept as typed but not stored, and no download starts).
  bool set_eibi_source(std::string typed);

  // Opens the web search about a station (its name and frequency) in the system browser; a
  // failure is not reported.
  void open_web_search(std::string_view name, std::uint64_t frequency_hz);

  // Connection control.
  comm::RadioSnapshot radio_snapshot() const;
  // What a connection writes first: the scope stream if wanted, or the whole saved state when
  // the operator chose to apply it.
  std::vector<comm::RadioCommand> opening_commands() const;
  Status start_link();
  void stop_link();
  // The exit's stop: stop_link, then a bounded wait for the worker to write what is queued
  // (the unkey first of all) and close the port.
  void finish_link();
  void refresh_ports();
  Status power_on();
  void power_off();

  // Saves changed settings shortly after the operator (or the radio) stops changing them; called
  // once per frame, and while the window is hidden.
  void keep_settings_saved(Clock::time_point now);
  // Why the last save while running failed; empty when it succeeded.
  std::string save_failure() const;
  // Whether a failed save will be tried again (not when the file is gone or damaged).
  bool save_retries() const;

  // Exit: the saver stopped, then every setting in one batch, then the waterfall history;
  // the failures, if any. What fails unforeseen is left in unsaved_at_exit.txt for the next
  // start to tell.
  Status persist_settings();

  // After a successful start_link, or once the radio switched on by power_on answers: the
  // settings window closes, an earlier failure text is replaced.
  void note_connected();
  // A connection that failed: its reason in the status strip, in the warning colour, the
  // system's own words in the tooltip.
  void note_connection_failure(const Status& failure);
  // Replaces the status text; `detail` goes to its tooltip.
  void set_status(std::string text, bool is_error, std::string detail = {});
  // The status text's tooltip words, or empty when it has none.
  const std::string& status_tooltip() const;

  // At start-up: the status strip says so when the port's guardian found the last session
  // ending with the radio keyed.
  void tell_of_a_session_that_ended_keyed();
  // At start-up: the status strip says what the last exit could not save.
  void tell_of_an_exit_that_lost_changes();
};

// Where each meter the program reads keeps its last reading; only the radio's reports set them.
inline constexpr std::array<std::pair<comm::MeterKind, std::uint8_t ControllerApp::*>, 7>
    kMeterReadings = {{
        {comm::MeterKind::SMeter, &ControllerApp::s_meter},
        {comm::MeterKind::RfPower, &ControllerApp::po_meter},
        {comm::MeterKind::Swr, &ControllerApp::swr_meter},
        {comm::MeterKind::Alc, &ControllerApp::alc_meter},
        {comm::MeterKind::Compression, &ControllerApp::comp_meter},
        {comm::MeterKind::Voltage, &ControllerApp::vd_meter},
        {comm::MeterKind::Current, &ControllerApp::id_meter},
    }};

constexpr std::uint8_t ControllerApp::*meter_reading(comm::MeterKind kind) {
  for (const auto& [meter, reading] : kMeterReadings)
    if (meter == kind) return reading;
  return nullptr;
}

}  // namespace veltrona::app
