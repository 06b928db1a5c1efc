// libFuzzer target: the four imports of outside files into memories.db (a memories, settings or
// schedule backup, and EiBi's published schedule as its server sends it, in any 8-bit
// encoding). The first byte chooses the import, the rest is the file. Beyond "no crash": the
// database stays readable, no text read back outgrows the bound on outside texts, and the
// published schedule reports as many entries as its lines hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/temp_dir.hpp"
#include "veltrona/bounded_text.hpp"
#include "veltrona/database/csv_backup.hpp"
#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/files.hpp"
#include "veltrona/text_encoding.hpp"

namespace {

using namespace veltrona::database;
using veltrona::kMaxOutsideText;

void require(bool condition) {
  if (!condition) std::abort();
}

// The database and the imported file in a folder of their own, removed when the run ends.
struct Workspace {
  Workspace() : database(folder / "memories.db") { require(!database.prepare_database().empty()); }
  veltrona::testing::TempDir folder;
  StationDatabase database;
};

Workspace& workspace() {
  static Workspace instance;
  return instance;
}

std::size_t schedule_entries(std::string_view text) {
  std::size_t count = 0;
  for_each_line(text, [&](std::string_view line) { count += parse_schedule_line(line) ? 1 : 0; });
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)workspace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Workspace& space = workspace();
  const StationDatabase& database = space.database;
  const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::filesystem::path file = space.folder / "import.csv";
  require(veltrona::write_file(file, content).ok());

  switch (data[0] % 4) {
    case 0: {
      (void)import_memories_csv(database, file);
      for (const MemoryEntry& memory : database.prepare_database())
        require(memory.name.size() <= kMaxOutsideText && memory.category.size() <= kMaxOutsideText);
      break;
    }
    case 1: {
      (void)import_settings_csv(database, file);
      for (const auto& [key, value] : database.load_settings())
        require(key.size() <= kMaxOutsideText && value.size() <= kMaxOutsideText);
      break;
    }
    case 2: {
      (void)import_eibi_csv(database, file);
      for (const EibiEntry& entry : database.search_stations("", 10'000'000))
        require(entry.station.size() <= kMaxOutsideText);
      break;
    }
    default: {
      const std::string text = veltrona::decode_external_text(content);
      require(veltrona::is_valid_utf8(text));
      const auto imported = import_schedule(database, text);
      require(imported.ok() && *imported == schedule_entries(text));
      break;
    }
  }
  return 0;
}
