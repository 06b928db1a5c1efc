// Where a test or benchmark finds the schedule exactly as published. The including target
// defines VELTRONA_FIXTURE_DIR, the fixture directory known when it was built.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace veltrona::testing {

// $VELTRONA_SOURCE_DIR/../shared/fixtures/eibi/<name> when the variable is set (the test runner
// sets it), else the same file under VELTRONA_FIXTURE_DIR.
inline std::filesystem::path eibi_fixture(std::string_view name) {
  std::filesystem::path root;
  if (const char* source = std::getenv("VELTRONA_SOURCE_DIR"); source && *source)
    root = std::filesystem::path(source) / ".." / "shared" / "fixtures";
  else
    root = VELTRONA_FIXTURE_DIR;
  return root / "eibi" / name;
}

}  // namespace veltrona::testing
