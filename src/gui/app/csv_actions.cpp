// The three CSV backups as the window offers them, and what their imports change at once.
#include "veltrona/app/csv_actions.hpp"

#include <limits>

#include "veltrona/bounded_text.hpp"
#include "veltrona/database/csv_backup.hpp"
#include "veltrona/decimal.hpp"

namespace veltrona::app {

namespace {

void reload_memories(ControllerApp& app) {
  // An empty table is seeded again here, so the list never stays empty.
  app.memories = app.database.prepare_database();
}

void refresh_stations(ControllerApp& app) {
  app.refresh_station_lists();
}

constexpr CsvSection kSections[] = {
    {"##csv_settings", "Réglages (settings)", &ControllerApp::csv_settings_path,
     database::export_settings_csv, database::import_settings_csv, "Réglages exportés !",
     "Réglages importés !", apply_imported_connection_settings},
    {"##csv_memories", "Mémoires (memories)", &ControllerApp::csv_memories_path,
     database::export_memories_csv, database::import_memories_csv, "Mémoires exportées !",
     "Mémoires restaurées !", reload_memories},
    {"##csv_eibi", "Base mondiale EiBi (eibi)", &ControllerApp::csv_eibi_path,
     database::export_eibi_csv, database::import_eibi_csv, "EiBi exportée !", "EiBi importée !",
     refresh_stations},
};

// What the operator typed is UTF-8 (the system's code page is not, on Windows).
std::filesystem::path utf8_path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

std::span<const CsvSection> csv_sections() {
  return kSections;
}

std::filesystem::path csv_file(const ControllerApp& app, const CsvSection& section) {
  const std::filesystem::path typed = utf8_path(app.*section.path);
  if (typed.is_absolute()) return typed;
  return app.environment.working_directory / typed;
}

void export_csv(ControllerApp& app, const CsvSection& section) {
  const Status done = section.export_file(app.database, csv_file(app, section));
  app.csv_status = done ? section.exported_text : "Erreur : " + done.error();
}

void import_csv(ControllerApp& app, const CsvSection& section) {
  const Status done = section.import_file(app.database, csv_file(app, section));
  if (!done) {
    app.csv_status = "Erreur : " + done.error();
    return;
  }
  app.csv_status = section.imported_text;
  section.after_import(app);
}

void apply_imported_connection_settings(ControllerApp& app) {
  const database::SettingsMap stored = app.database.load_settings();
  if (stored.empty()) return;
  // A stored name longer than any real one is not taken (as at start-up).
  if (const auto port = stored.find("port_name");
      port != stored.end() && port->second.size() <= kMaxOutsideText)
    app.port_name = port->second;
  if (const auto baud = stored.find("baud_rate"); baud != stored.end()) {
    if (const auto value = parse_unsigned(baud->second, std::numeric_limits<std::uint32_t>::max()))
      app.baud_rate = static_cast<std::uint32_t>(*value);
  }
  if (const auto frequency = stored.find("frequency"); frequency != stored.end()) {
    if (const auto value = parse_signed(frequency->second, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()))
      app.set_frequency(*value);
  }
  if (const auto lock = stored.find("tx_lock"); lock != stored.end())
    app.tx_lock = lock->second == "1";
}

}  // namespace veltrona::app
