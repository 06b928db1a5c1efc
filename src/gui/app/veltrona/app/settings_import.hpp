// Settings restored from a backup file reach the running program at once: the record takes
// them as a start would, so the next save (and the exit) keeps them, and a connected radio is
// set to them.
#pragma once

#include <string>
#include <vector>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::app {

struct SortedSettings {
  database::SettingsBatch known;     // the program's own keys, in the file's order
  std::vector<std::string> unknown;  // keys the program does not have
};

SortedSettings sort_settings(const ControllerApp& app, const database::SettingsBatch& pairs);

// Each pair over the record's current settings, read by the rules of a start (a value that
// does not read takes its default). A frequency, mode, filter or data flag given without its
// VFO's own key goes to the active VFO. The waterfall keeps the size of the sweeps it holds.
// While connected the radio gets the new state (never a key-down).
void apply_imported_settings(ControllerApp& app, const database::SettingsBatch& pairs);

}  // namespace veltrona::app
