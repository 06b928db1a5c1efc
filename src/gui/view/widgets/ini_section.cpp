// An ImGuiSettingsHandler that forwards one named entry to an IniSection.
#include "veltrona/gui/widgets/ini_section.hpp"

#include <imgui_internal.h>

#include <cstring>

namespace veltrona::gui {

namespace {

IniSection& section_of(ImGuiSettingsHandler* handler) {
  // UserData is the IniSection that add_ini_section registered.
  return *static_cast<IniSection*>(handler->UserData);
}

void* open_entry(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name) {
  IniSection& section = section_of(handler);
  // Only the entry named entry_name() is opened; a null return makes Dear ImGui skip the lines of
  // any other entry of this type.
  return std::strcmp(name, section.entry_name()) == 0 ? &section : nullptr;
}

void read_line(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
  // The blank line that separates sections reaches the handler too.
  if (line[0] != '\0') static_cast<IniSection*>(entry)->read_line(line);
}

void write_all(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out) {
  IniSection& section = section_of(handler);
  const std::string lines = section.write_lines();
  // Writes the [type][entry] header, then the section's own lines, then a blank line before the
  // next section.
  out->appendf("[%s][%s]\n", handler->TypeName, section.entry_name());
  out->append(lines.data(), lines.data() + lines.size());
  out->append("\n");
}

}  // namespace

void add_ini_section(ImGuiContext& context, const char* type_name, IniSection& section) {
  ImGuiSettingsHandler handler;
  handler.TypeName = type_name;
  // The hash lets Dear ImGui match this type's [type_name] headers when reading.
  handler.TypeHash = ImHashStr(type_name);
  handler.ReadOpenFn = open_entry;
  handler.ReadLineFn = read_line;
  handler.WriteAllFn = write_all;
  // Only a pointer is kept, so the section must outlive the context's settings reads and writes.
  handler.UserData = &section;
  context.SettingsHandlers.push_back(handler);
}

}  // namespace veltrona::gui
