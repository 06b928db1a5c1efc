// The CSV window's actions on the record: export and import of the three tables, each outcome
// in csv_status, and what a successful import changes in the running program.
#pragma once

#include <span>
#include <string>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/result.hpp"

namespace veltrona::app {

// One table's backup: its section in the window, its file field and its two operations.
struct CsvSection {
  const char* id;       // the section's id scope, so that each has its own "Exporter"
  const char* caption;  // "Réglages (settings)", ...
  std::string ControllerApp::*path;
  Status (*export_file)(const database::StationDatabase&, const std::filesystem::path&);
  Status (*import_file)(const database::StationDatabase&, const std::filesystem::path&);
  const char* exported_text;
  const char* imported_text;
  void (*after_import)(ControllerApp&);  // what the running program takes from the import
};

// Settings, memories, the EiBi schedule: the window's order.
std::span<const CsvSection> csv_sections();

// The section's field as a path: a relative name lies in the working directory.
std::filesystem::path csv_file(const ControllerApp& app, const CsvSection& section);

// Runs the operation now; csv_status becomes the success text or "Erreur : " + the error.
void export_csv(ControllerApp& app, const CsvSection& section);
void import_csv(ControllerApp& app, const CsvSection& section);

// After a settings import: port name, baud rate (an unsigned 32-bit number only), frequency
// (through set_frequency, a signed 64-bit number only) and tx_lock (exactly "1"), in that order.
// The other settings take effect at the next start.
void apply_imported_connection_settings(ControllerApp& app);

}  // namespace veltrona::app
