// The CSV window's actions on the record: export and import of the three tables, each outcome
// in csv_status. An import reads and checks its whole file first and then waits for the
// operator's confirmation; confirmed, it keeps the rows it replaces in a dated backup file
// beside the database, writes the file's rows and brings the running program in step.
#pragma once

#include <chrono>
#include <filesystem>
#include <span>
#include <string>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/result.hpp"

namespace veltrona::app {

// One table's backup: its section in the window, its file field and its operations.
struct CsvSection {
  const char* id;       // the section's id scope, so that each has its own "Exporter"
  const char* caption;  // "Réglages (settings)", ...
  std::string ControllerApp::*path;
  Status (*export_file)(const database::StationDatabase&, const std::filesystem::path&);
  const char* exported_text;
  // Reads and checks the file; the pending import names what it would replace.
  Result<PendingCsvImport> (*check_file)(const ControllerApp&, const std::filesystem::path&);
  // Keeps the current rows in `backup`, writes the import and updates the record; the text
  // the operator sees on success.
  Result<std::string> (*replace)(ControllerApp&, const PendingCsvImport&,
                                 const std::filesystem::path& backup);
  const char* backup_stem;  // "memories_backup": the kept rows' file is named after it
};

// Settings, memories, the EiBi schedule: the window's order.
std::span<const CsvSection> csv_sections();

// The section's field as a path: a relative name lies in the working directory.
std::filesystem::path csv_file(const ControllerApp& app, const CsvSection& section);

// Runs the export now; csv_status becomes the success text or "Erreur : " + the error.
void export_csv(ControllerApp& app, const CsvSection& section);

// Reads and checks the file: a file that fails says why in csv_status and changes nothing;
// one that passes becomes csv_pending, with its question in csv_status.
void import_csv(ControllerApp& app, const CsvSection& section);
// The pending import goes ahead, or is dropped with nothing changed.
void confirm_csv_import(ControllerApp& app, std::chrono::system_clock::time_point now =
                                                std::chrono::system_clock::now());
void cancel_csv_import(ControllerApp& app);

// "memories_backup-20261216-083000.csv" beside the database, not yet taken (UTC).
std::filesystem::path backup_file(const ControllerApp& app, const CsvSection& section,
                                  std::chrono::system_clock::time_point now);

}  // namespace veltrona::app
