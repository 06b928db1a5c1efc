// The text field over a fixed buffer of the bound's size.
#include "veltrona/gui/widgets/bounded_input.hpp"

#include <algorithm>
#include <array>

#include "veltrona/bounded_text.hpp"

namespace veltrona::gui {

bool bounded_input_text(const char* id, std::string& text, ImGuiInputTextFlags flags) {
  std::array<char, kMaxOutsideText + 1> buffer{};
  std::copy_n(text.data(), utf8_prefix_length(text, kMaxOutsideText), buffer.data());
  if (!ImGui::InputText(id, buffer.data(), buffer.size(), flags)) return false;
  text = buffer.data();
  return true;
}

}  // namespace veltrona::gui
