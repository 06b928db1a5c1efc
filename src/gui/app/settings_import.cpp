// Imported settings over the running record, through the same reading as a start.
#include "veltrona/app/settings_import.hpp"

#include <algorithm>
#include <array>
#include <variant>

#include "veltrona/app/settings.hpp"
#include "veltrona/tunable_range.hpp"

namespace veltrona::app {

namespace {

bool has_key(const database::SettingsBatch& pairs, std::string_view key) {
  return std::any_of(pairs.begin(), pairs.end(),
                     [&](const auto& pair) { return pair.first == key; });
}

std::uint64_t clamped(std::uint64_t hz) {
  return std::clamp(hz, kLowestTunableFrequency, kHighestTunableFrequency);
}

}  // namespace

SortedSettings sort_settings(const ControllerApp& app, const database::SettingsBatch& pairs) {
  const database::SettingsBatch own = settings_batch(app);
  SortedSettings sorted;
  for (const auto& pair : pairs) {
    if (has_key(own, pair.first)) {
      sorted.known.push_back(pair);
    } else {
      sorted.unknown.push_back(pair.first);
    }
  }
  return sorted;
}

void apply_imported_settings(ControllerApp& app, const database::SettingsBatch& pairs) {
  database::SettingsMap merged;
  for (auto& [key, value] : settings_batch(app))
    merged[key] = std::move(value);
  for (const auto& [key, value] : pairs)
    merged[key] = value;
  // The unsuffixed keys are what a start falls back on for both VFOs; the operator who
  // restores "frequency" means the frequency being received.
  const char suffix = app.active_vfo == 0 ? 'a' : 'b';
  for (const char* shared : {"frequency", "mode", "filter", "is_data_mode"}) {
    const std::string own = std::string(shared) + '_' + suffix;
    if (const auto it = std::find_if(pairs.begin(), pairs.end(),
                                     [&](const auto& pair) { return pair.first == shared; });
        it != pairs.end() && !has_key(pairs, own))
      merged[own] = it->second;
  }

  const std::size_t width = app.scope.scope_waterfall_width;
  const std::size_t height = app.scope.scope_waterfall_height;
  apply_settings(app, merged, app.port_name);
  app.scope.scope_waterfall_width = width;
  app.scope.scope_waterfall_height = height;
  app.vfos[0].frequency = clamped(app.vfos[0].frequency);
  app.vfos[1].frequency = clamped(app.vfos[1].frequency);
  scope::recolour(app.scope);
  app.last_user_action = Clock::now();

  if (app.connected()) {
    for (const comm::RadioCommand& command : comm::resynchronisation_burst(app.radio_snapshot())) {
      // The burst ends with the transmit state; an import never keys or unkeys the radio.
      if (!std::holds_alternative<comm::command::SetPtt>(command)) app.send_command(command);
    }
  }
  app.refresh_station_lists();
}

}  // namespace veltrona::app
