// The main window's place and size, kept in Dear ImGui's interface memory file as
// "[Host][Window]" so that the window reopens where the operator left it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "veltrona/gui/widgets/ini_section.hpp"

namespace veltrona::host {

struct WindowGeometry {
  std::optional<int> x;  // screen position of the content area; empty: the system places it
  std::optional<int> y;
  int width = 0;  // logical points; 0: the program's default
  int height = 0;
  bool maximized = false;
};

class WindowGeometrySection final : public gui::IniSection {
 public:
  const char* entry_name() const override { return "Window"; }
  void read_line(std::string_view line) override;
  std::string write_lines() override;

  WindowGeometry geometry;
};

}  // namespace veltrona::host
