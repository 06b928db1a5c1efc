// The waterfall history file: headerless rows of scope bytes, newest first, read at start-up
// and rewritten at exit.
#include <algorithm>
#include <string>

#include "veltrona/files.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace veltrona::scope {

void load_history(ScopeState& scope, const std::filesystem::path& path) {
  const std::size_t width = scope.scope_waterfall_width;
  const std::size_t room = scope.scope_waterfall_height > scope.history.size()
                               ? scope.scope_waterfall_height - scope.history.size()
                               : 0;
  // Only the rows that fit are read: a huge file costs no more than a full history.
  const Result<std::string> content = read_file_start(path, width * room);
  if (!content) return;
  if (width != 0) {
    const std::size_t rows = std::min(content->size() / width, room);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content->data());
    for (std::size_t i = 0; i < rows; ++i) {
      scope.history.emplace_back(bytes + i * width, bytes + (i + 1) * width);
    }
  }
  recolour(scope);
}

Status save_history(const ScopeState& scope, const std::filesystem::path& path) {
  std::string content;
  for (const auto& row : scope.history)
    content.append(row.begin(), row.end());
  return write_file_atomically(path, content);
}

}  // namespace veltrona::scope
