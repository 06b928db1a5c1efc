// libFuzzer target: the waterfall history file as any earlier run, another program or a damaged
// disk may leave it. The first four bytes choose the stored width and height, the rest is the
// file. Beyond "no crash": only whole rows of the width are taken, never more than the height,
// the image matches the size, and the history written back is the file's start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/temp_dir.hpp"
#include "veltrona/files.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace {

using namespace veltrona;

void require(bool condition) {
  if (!condition) std::abort();
}

testing::TempDir& folder() {
  static testing::TempDir instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // Sizes up to a little beyond the radio's own (475 x 100), kept small so that each input
  // stays quick; sizes beyond the bounds are the settings' concern.
  const std::size_t width = (data[0] | data[1] << 8) % 1200;
  const std::size_t height = (data[2] | data[3] << 8) % 300;
  const std::string_view file(reinterpret_cast<const char*>(data) + 4, size - 4);
  const auto path = folder() / "waterfall_history.bin";
  require(write_file(path, file).ok());

  scope::ScopeState state;
  state.scope_waterfall_width = width;
  state.scope_waterfall_height = height;
  scope::size_from_settings(state);
  scope::load_history(state, path);

  const std::size_t rows = width == 0 ? 0 : std::min(file.size() / width, height);
  require(state.history.size() == rows);
  for (const auto& row : state.history)
    require(row.size() == width);
  require(state.pixels.size() == width * height);
  require(state.spectrum.size() == width);

  const auto saved = folder() / "saved.bin";
  require(scope::save_history(state, saved).ok());
  const auto back = read_file(saved);
  require(back.ok() && *back == file.substr(0, rows * width));
  return 0;
}
