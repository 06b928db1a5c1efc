// A one-line text field that holds at most the bound on outside texts: a longer paste is cut,
// so that a huge text can neither slow the frames nor fill memory.
#pragma once

#include <imgui.h>

#include <string>

namespace veltrona::gui {

// As ImGui::InputText on a std::string, within kMaxOutsideText bytes; true when edited.
bool bounded_input_text(const char* id, std::string& text, ImGuiInputTextFlags flags = 0);

}  // namespace veltrona::gui
