// libFuzzer target: stored settings as a damaged or hand-edited memories.db may hold them. Each
// input line is one pair: its first byte chooses one of the 43 keys, the rest is the stored
// text. Beyond "no crash": every value the record takes lies in what its field may hold (the
// radio's ranges, the scope's bounds, the bound on outside texts), each value not taken is named
// briefly, and what the record then writes reads back as itself with nothing ignored.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "support/temp_dir.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/app/settings.hpp"
#include "veltrona/bounded_text.hpp"

namespace {

using namespace veltrona;

void require(bool condition) {
  if (!condition) std::abort();
}

// One record for the whole run, built in a folder of its own.
struct Workspace {
  Workspace() {
    app::AppEnvironment environment;
    environment.working_directory = folder.path();
    environment.list_ports = []() -> Result<std::vector<std::string>> {
      return std::vector<std::string>{};
    };
    environment.browser_opener = "veltrona-fuzz-no-browser";
    record = std::make_unique<app::ControllerApp>(std::move(environment));
    keys = app::settings_batch(*record);
  }
  testing::TempDir folder;
  std::unique_ptr<app::ControllerApp> record;
  database::SettingsBatch keys;  // the 43 keys, in order
};

Workspace& workspace() {
  static Workspace instance;
  return instance;
}

void check_held(const app::ControllerApp& a) {
  require(a.agc >= 1 && a.agc <= 3);
  require(a.preamp <= 2);
  require(kVfoRange.holds(a.active_vfo));
  require(kFrequencyRange.holds(a.vfos[0].frequency) && kFrequencyRange.holds(a.vfos[1].frequency));
  require(kFilterRange.holds(a.vfos[0].filter) && kFilterRange.holds(a.vfos[1].filter));
  require(app::kVfoStepRange.holds(a.vfo_step));
  require(a.port_name.size() <= kMaxOutsideText);
  const scope::ScopeState& s = a.scope;
  require(scope::kSpanRange.holds(s.scope_span));
  require(std::isfinite(s.scope_waterfall_offset) &&
          scope::kWaterfallOffsetRange.holds(s.scope_waterfall_offset));
  require(std::isfinite(s.scope_waterfall_gain) &&
          scope::kWaterfallGainRange.holds(s.scope_waterfall_gain));
  require(s.scope_waterfall_palette < scope::kPaletteCount);
  require(scope::kWaterfallWidthRange.holds(s.scope_waterfall_width));
  require(scope::kWaterfallHeightRange.holds(s.scope_waterfall_height));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)workspace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Workspace& space = workspace();
  app::ControllerApp& record = *space.record;
  database::SettingsMap stored;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    if (!line.empty()) {
      const auto key = static_cast<unsigned char>(line[0]) % space.keys.size();
      stored[space.keys[key].first] = std::string(line.substr(1));
    }
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }

  const auto ignored = app::apply_settings(record, stored, "COM3");
  check_held(record);
  require(ignored.size() <= stored.size());
  for (const std::string& text : ignored)
    require(text.size() <= 64);
  require(app::ignored_settings_text(ignored).empty() == ignored.empty());

  const database::SettingsBatch written = app::settings_batch(record);
  const database::SettingsMap again(written.begin(), written.end());
  require(app::apply_settings(record, again, "COM3").empty());
  require(app::settings_batch(record) == written);
  return 0;
}
