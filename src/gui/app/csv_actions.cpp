// The three CSV backups as the window offers them: checked imports that wait for confirmation,
// keep the rows they replace, and change the running program at once.
#include "veltrona/app/csv_actions.hpp"

#include <system_error>
#include <variant>

#include "veltrona/app/settings.hpp"
#include "veltrona/app/settings_import.hpp"
#include "veltrona/database/csv_backup.hpp"
#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/database/store_opening.hpp"

namespace veltrona::app {

namespace {

// Gives the singular form only for exactly one and the plural for every other count, zero
// included: count_of(0, "ligne", "lignes") gives "0 lignes".
std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Returns an empty string when no line was skipped, so the question has no parenthesis then; 3
// skipped lines give " (3 lignes écartées)".
std::string ignored_note(std::size_t lines) {
  if (lines == 0) return {};
  return " (" + count_of(lines, "ligne écartée", "lignes écartées") + ")";
}

// Only the backup's file name goes into the message, not its folder.
std::string kept_in(const std::filesystem::path& backup) {
  return " gardée dans « " + backup.filename().string() + " »";
}

// Builds the refusal for a backup that could not be written. Each replace function returns it
// before it touches the database, which is why the text can say that nothing was replaced.
Error not_kept(const char* what, const std::filesystem::path& backup, const Status& written) {
  return fail(std::string("impossible de garder ") + what + " dans « " +
              backup.filename().string() + " » (" + written.error() + ") : rien n'a été remplacé");
}

// Memories.

Result<PendingCsvImport> check_memories(const ControllerApp& app,
                                        const std::filesystem::path& file) {
  // Only reads and checks the file. The rows travel in the pending import until the operator
  // confirms, and nothing is written before that.
  auto read = database::read_memories_csv(file);
  if (!read) return fail(read.error());
  std::string question = "Remplacer les " +
                         count_of(app.memories.size(), "mémoire actuelle", "mémoires actuelles") +
                         " par les " + std::to_string(read->rows.size()) + " du fichier" +
                         ignored_note(read->ignored_lines) + " ?";
  // The first field is the index into kSections, and 1 is the memories row. That is how
  // confirm_csv_import later reaches replace_memories with this content.
  return PendingCsvImport{1, std::move(*read), std::move(question)};
}

Result<std::string> replace_memories(ControllerApp& app, const PendingCsvImport& pending,
                                     const std::filesystem::path& backup) {
  // std::get throws if the content is another alternative. Only check_memories builds an import
  // for index 1, so it holds a MemoriesFile here.
  const auto& file = std::get<database::MemoriesFile>(pending.content);
  // The current rows go to the backup before anything is replaced. If that export fails, the
  // function returns and the database keeps its rows.
  if (Status kept = database::export_memories_csv(app.database, backup); !kept)
    return not_kept("les mémoires actuelles", backup, kept);
  // If the replacement fails, the backup written just above stays on disk.
  if (Status replaced = database::replace_memories(app.database, file.rows); !replaced)
    return fail(replaced.error());
  // An empty table is seeded again here, so the list never stays empty.
  app.memories = app.database.prepare_database();
  // The count is the file's rows, not the reloaded list, which seeding can make longer.
  return "Mémoires restaurées ! " + count_of(file.rows.size(), "mémoire", "mémoires") +
         " ; l'ancienne liste est" + kept_in(backup) + ".";
}

// Settings.

Result<PendingCsvImport> check_settings(const ControllerApp& app,
                                        const std::filesystem::path& file) {
  auto read = database::read_settings_csv(file);
  if (!read) return fail(read.error());
  // Splits the rows into keys the program knows and keys it does not.
  SortedSettings sorted = sort_settings(app, read->rows);
  // A file with no known key is refused, and the message names its first unknown key as an
  // example.
  if (sorted.known.empty())
    return fail("Ce fichier n'est pas une sauvegarde de réglages : aucune de ses clés (« " +
                sorted.unknown.front() + " »…) n'est un réglage du programme.");
  std::string question = "Remplacer " + std::to_string(sorted.known.size()) + " des " +
                         std::to_string(kSettingsCount) + " réglages actuels par ceux du fichier" +
                         ignored_note(read->ignored_lines + sorted.unknown.size()) + " ?";
  // Only the known rows are kept for confirmation, so unknown keys never reach the database.
  database::SettingsFile known{std::move(sorted.known), read->ignored_lines};
  // Index 0 is the settings row of kSections.
  return PendingCsvImport{0, std::move(known), std::move(question)};
}

Result<std::string> replace_settings(ControllerApp& app, const PendingCsvImport& pending,
                                     const std::filesystem::path& backup) {
  const auto& file = std::get<database::SettingsFile>(pending.content);
  // The running values, which the database may not hold yet.
  if (Status kept = database::write_settings_csv(backup, settings_batch(app)); !kept)
    return not_kept("les réglages actuels", backup, kept);
  // The rows are saved before they are applied. If saving fails, the running program keeps its
  // values.
  if (Status stored = app.database.save_settings(file.rows); !stored) return fail(stored.error());
  // The running program takes the imported values at once, without a restart.
  apply_imported_settings(app, file.rows);
  return "Réglages importés ! " +
         count_of(file.rows.size(), "réglage appliqué", "réglages appliqués") +
         " ; la version précédente est" + kept_in(backup) + ".";
}

// Schedule.

Result<PendingCsvImport> check_schedule(const ControllerApp& app,
                                        const std::filesystem::path& file) {
  auto read = database::read_schedule_csv(file);
  if (!read) return fail(read.error());
  // If the rows cannot be counted, the question shows 0 instead of refusing the import.
  const auto current = database::schedule_row_count(app.database).value_or(0);
  // The published format changes only the wording of the question.
  const bool published = read->format == database::ScheduleFormat::Published;
  std::string question = "Remplacer les " +
                         count_of(static_cast<std::size_t>(current), "ligne du programme EiBi",
                                  "lignes du programme EiBi") +
                         " par les " + std::to_string(read->rows.size()) +
                         (published ? " du programme publié par EiBi" : " du fichier") +
                         ignored_note(read->ignored_lines) + " ?";
  // Index 2 is the EiBi row of kSections.
  return PendingCsvImport{2, std::move(*read), std::move(question)};
}

Result<std::string> replace_schedule(ControllerApp& app, const PendingCsvImport& pending,
                                     const std::filesystem::path& backup) {
  const auto& file = std::get<database::ScheduleFile>(pending.content);
  if (Status kept = database::export_eibi_csv(app.database, backup); !kept)
    return not_kept("le programme actuel", backup, kept);
  if (Status replaced = database::replace_schedule_rows(app.database, file.rows); !replaced)
    return fail(replaced.error());
  // The station lists are read again, so they follow the new schedule at once.
  app.refresh_station_lists();
  return "EiBi importée ! " + count_of(file.rows.size(), "ligne", "lignes") +
         " ; l'ancien programme est" + kept_in(backup) + ".";
}

// The order of these rows is the index stored in PendingCsvImport: 0 settings, 1 memories, 2 EiBi.
// Each row holds the widget id, label, path field, export function, export message, check, replace
// and backup stem. The settings export writes what the database holds, while the backup taken
// before an import writes the running values.
constexpr CsvSection kSections[] = {
    {"##csv_settings", "Réglages (settings)", &ControllerApp::csv_settings_path,
     database::export_settings_csv, "Réglages exportés !", check_settings, replace_settings,
     "settings_backup"},
    {"##csv_memories", "Mémoires (memories)", &ControllerApp::csv_memories_path,
     database::export_memories_csv, "Mémoires exportées !", check_memories, replace_memories,
     "memories_backup"},
    {"##csv_eibi", "Base mondiale EiBi (eibi)", &ControllerApp::csv_eibi_path,
     database::export_eibi_csv, "EiBi exportée !", check_schedule, replace_schedule, "eibi_backup"},
};

// What the operator typed is UTF-8 (the system's code page is not, on Windows).
std::filesystem::path utf8_path(const std::string& text) {
  // Building the path from a u8string makes the bytes count as UTF-8 whatever the system's code
  // page is.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

std::span<const CsvSection> csv_sections() {
  return kSections;
}

std::filesystem::path csv_file(const ControllerApp& app, const CsvSection& section) {
  // section.path is a pointer to member that picks which typed path field to read. A relative path
  // is taken from the working directory.
  const std::filesystem::path typed = utf8_path(app.*section.path);
  if (typed.is_absolute()) return typed;
  return app.environment.working_directory / typed;
}

std::filesystem::path backup_file(const ControllerApp& app, const CsvSection& section,
                                  std::chrono::system_clock::time_point now) {
  // Backups are written in the folder of the database file.
  const std::filesystem::path folder = app.database.file().parent_path();
  const std::string stem = std::string(section.backup_stem) + "-" + database::utc_stamp(now);
  std::filesystem::path backup = folder / (stem + ".csv");
  // With an error_code, exists does not throw. On an error it returns false, so the loop stops and
  // keeps that name.
  std::error_code ec;
  // Two imports within a second must not keep the second one's rows over the first one's.
  for (int n = 2; std::filesystem::exists(backup, ec); ++n)
    backup = folder / (stem + "-" + std::to_string(n) + ".csv");
  // If "memories_backup-<stamp>.csv" exists, the next tries are "memories_backup-<stamp>-2.csv",
  // then "-3.csv", and so on.
  return backup;
}

void export_csv(ControllerApp& app, const CsvSection& section) {
  // An export drops any import that is waiting, so no earlier question stays open.
  app.csv_pending.reset();
  const Status done = section.export_file(app.database, csv_file(app, section));
  app.csv_status = done ? section.exported_text : "Erreur : " + done.error();
}

void import_csv(ControllerApp& app, const CsvSection& section) {
  // A new check replaces any import that is still waiting for confirmation.
  app.csv_pending.reset();
  auto checked = section.check_file(app, csv_file(app, section));
  if (!checked) {
    app.csv_status = "Erreur : " + checked.error();
    return;
  }
  app.csv_status = checked->question;
  // The import stays here until confirm_csv_import or cancel_csv_import takes it.
  app.csv_pending.emplace(std::move(*checked));
}

void confirm_csv_import(ControllerApp& app, std::chrono::system_clock::time_point now) {
  if (!app.csv_pending) return;
  // The import is moved out and cleared before replacing. A failed replace then leaves nothing to
  // confirm again, and a second confirm does nothing.
  const PendingCsvImport pending = std::move(*app.csv_pending);
  app.csv_pending.reset();
  const CsvSection& section = kSections[pending.section];
  // The backup name is taken from the moment of confirmation, not from the check.
  const auto done = section.replace(app, pending, backup_file(app, section, now));
  app.csv_status = done ? *done : "Erreur : " + done.error();
}

void cancel_csv_import(ControllerApp& app) {
  if (!app.csv_pending) return;
  app.csv_pending.reset();
  app.csv_status = "Import annulé : rien n'a changé.";
}

}  // namespace veltrona::app
