// The 44 settings: their keys in order, how each stored text is read back into the record and
// how each field is written out.
#pragma once

#include "veltrona/app/controller_app.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::app {

inline constexpr std::size_t kSettingsCount = 44;

// Every key in order, each parsed by its type's rule; absent or unreadable values take their
// defaults. `fallback_port` is the default of port_name. Does not derive the active VFO.
void apply_settings(ControllerApp& app, const database::SettingsMap& stored,
                    const std::string& fallback_port);

// The 44 pairs in order; keys 3 to 6 carry the active VFO's values.
database::SettingsBatch settings_batch(const ControllerApp& app);

}  // namespace veltrona::app
