// Lets code outside Dear ImGui keep a section of its own in the context's interface memory file
// (e.g. "[Host][Window]" with the native window's geometry), read and written along with it.
#pragma once

#include <imgui.h>

#include <string>
#include <string_view>

namespace veltrona::gui {

class IniSection {
 public:
  virtual ~IniSection() = default;
  // The entry's name, the second bracket of the header; constant for the section's lifetime.
  virtual const char* entry_name() const = 0;
  // One "key=value" line of the section, as read from the file.
  virtual void read_line(std::string_view line) = 0;
  // The section's lines, each ending in a newline, without its header.
  virtual std::string write_lines() = 0;
};

// Registers `section` as "[type_name][entry name]" in `context`. `type_name` must be a constant
// and `section` must outlive the context's last save (ImGui writes the file once more when the
// context is destroyed). Register before the file is read.
void add_ini_section(ImGuiContext& context, const char* type_name, IniSection& section);

}  // namespace veltrona::gui
