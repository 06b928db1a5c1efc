// The varied sweeps and the prepared working directory of the application benchmarks.
#include "support/app_session.hpp"

#include <string>

#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/files.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace veltrona::bench {

// Each point comes from one linear congruential step on 32-bit state, keeping bits 16 and up and
// reducing them modulo 161 into 0..160. For seed 0 the state starts at 1 and steps to 1103527590.
// Its bits from 16 up give 16838, so the first point is 16838 % 161 = 94.
std::vector<std::uint8_t> varied_sweep(std::size_t width, std::uint32_t seed) {
  std::vector<std::uint8_t> sweep(width);
  std::uint32_t state = seed * 2654435761u + 1u;
  for (auto& point : sweep) {
    state = state * 1103515245u + 12345u;
    point = static_cast<std::uint8_t>((state >> 16) % 161);
  }
  return sweep;
}

app::AppEnvironment environment_in(const std::filesystem::path& directory) {
  app::AppEnvironment environment;
  environment.working_directory = directory;
  // Listing ports always succeeds with an empty list, so the app finds no serial port to open.
  environment.list_ports = [] {
    return Result<std::vector<std::string>>(std::vector<std::string>{});
  };
  return environment;
}

Result<std::uint32_t> prepare_working_directory(const std::filesystem::path& directory,
                                                std::string_view schedule,
                                                std::optional<std::uint64_t> saved_frequency) {
  if (directory.empty()) return fail("no temporary directory");
  const app::AppEnvironment environment = environment_in(directory);

  const database::StationDatabase database(environment.memories_db());
  if (database.prepare_database().empty()) return fail("memories.db could not be prepared");
  auto imported = database::import_schedule(database, schedule);
  if (!imported) return fail("schedule import failed: " + imported.error());

  std::string history;
  // One sweep per row, seeded by the row index, is appended byte by byte, so the file holds the
  // rows back to back with nothing between them.
  for (std::uint32_t row = 0; row < scope::kDefaultWaterfallHeight; ++row) {
    const auto sweep = varied_sweep(scope::kDefaultWaterfallWidth, row);
    history.append(sweep.begin(), sweep.end());
  }
  if (auto written = write_file(environment.waterfall_history(), history); !written)
    return fail("waterfall_history.bin: " + written.error());

  // The first start writes info.txt; later starts, the ones measured, only read it.
  app::ControllerApp first_start(environment);
  if (saved_frequency) {
    first_start.vfo().frequency = first_start.vfos[0].frequency = *saved_frequency;
    (void)first_start.persist_settings();
  }
  // Checking the row count confirms that the started app found and loaded the file just written.
  if (first_start.scope.history.size() != scope::kDefaultWaterfallHeight)
    return fail("the waterfall history was not loaded back");
  return imported;
}

}  // namespace veltrona::bench
