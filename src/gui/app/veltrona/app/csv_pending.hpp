// An import whose file has been read and checked, waiting for the operator to confirm that it
// may replace what the program holds.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "veltrona/database/csv_backup.hpp"

namespace veltrona::app {

struct PendingCsvImport {
  std::size_t section = 0;  // its place in csv_sections()
  std::variant<database::MemoriesFile, database::SettingsFile, database::ScheduleFile> content;
  std::string question;  // what the window asks, naming what will be replaced
};

}  // namespace veltrona::app
