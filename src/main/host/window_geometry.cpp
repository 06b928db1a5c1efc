// Reading and writing the "Pos=", "Size=" and "Maximized=" lines of the window's section.
#include "host/window_geometry.hpp"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "veltrona/decimal.hpp"

namespace veltrona::host {

namespace {
// Screen coordinates and sizes beyond this are a damaged file, not a real screen.
constexpr std::int64_t kLimit = 100000;

// "a,b" as two integers within ±kLimit.
std::optional<std::pair<int, int>> pair_of(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto a = parse_signed(trim(text.substr(0, comma)), -kLimit, kLimit);
  auto b = parse_signed(trim(text.substr(comma + 1)), -kLimit, kLimit);
  if (!a || !b) return std::nullopt;
  return std::pair{static_cast<int>(*a), static_cast<int>(*b)};
}
}  // namespace

void WindowGeometrySection::read_line(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view key = trim(line.substr(0, equals));
  const std::string_view value = trim(line.substr(equals + 1));
  if (key == "Pos") {
    if (auto p = pair_of(value)) {
      geometry.x = p->first;
      geometry.y = p->second;
    }
  } else if (key == "Size") {
    if (auto s = pair_of(value); s && s->first > 0 && s->second > 0) {
      geometry.width = s->first;
      geometry.height = s->second;
    }
  } else if (key == "Maximized") {
    geometry.maximized = value == "1";
  }
}

std::string WindowGeometrySection::write_lines() {
  std::string lines;
  char buffer[64];
  if (geometry.x && geometry.y) {
    std::snprintf(buffer, sizeof buffer, "Pos=%d,%d\n", *geometry.x, *geometry.y);
    lines += buffer;
  }
  if (geometry.width > 0 && geometry.height > 0) {
    std::snprintf(buffer, sizeof buffer, "Size=%d,%d\n", geometry.width, geometry.height);
    lines += buffer;
  }
  lines += geometry.maximized ? "Maximized=1\n" : "Maximized=0\n";
  return lines;
}

}  // namespace veltrona::host
