// The 56 settings: their keys in order, how each stored text is read back into the record and
// how each field is written out.
#pragma once

#include "veltrona/app/controller_app.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/radio_ranges.hpp"

#include <string>
#include <vector>

namespace veltrona::app {

inline constexpr std::size_t kSettingsCount = 56;

// The step the tuning keys and wheel move by: at least 1 Hz, at most the radio's range.
inline constexpr ValueRange kVfoStepRange{1, kFrequencyRange.highest};

// Every key in order, each parsed by its type's rule; absent or unreadable values take their
// defaults, and so do numbers outside what their field may hold (the radio's ranges) and a
// port name longer than any real one. `fallback_port` is the default of port_name. Does not
// derive the active VFO. Gives the values not taken, each as "key = text".
std::vector<std::string> apply_settings(ControllerApp& app, const database::SettingsMap& stored,
                                        const std::string& fallback_port);

// A CI-V address a radio can have: not 00 (everyone) nor E0 and up (the controllers').
constexpr bool is_radio_address(unsigned value) {
  return value >= 0x01 && value <= 0xDF;
}
// Two upper-case hexadecimal digits: 94.
std::string civ_address_text(std::uint8_t address);

// The status text telling the operator which stored values were not taken: "Réglage ignoré :
// agc = 9"; empty when there are none.
std::string ignored_settings_text(const std::vector<std::string>& ignored);

// The kSettingsCount pairs in order; keys 3 to 6 carry the active VFO's values.
database::SettingsBatch settings_batch(const ControllerApp& app);

}  // namespace veltrona::app
