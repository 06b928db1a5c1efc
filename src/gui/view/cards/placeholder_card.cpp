// A titled, empty card.
#include "veltrona/gui/cards/placeholder_card.hpp"

#include <imgui.h>

#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/card.hpp"

namespace veltrona::gui {

// The block closes the card before the hover test, so the test reads whatever item the card leaves
// last. The flag keeps the result true even while another item is held active.
bool placeholder_card(const char* id, const char* title, float width, float height,
                      const Fonts& fonts) {
  {
    const Card card(id, width);
    ImGui::PushFont(fonts.bold_13);
    ImGui::TextColored(palette::kCardTitle.vec4(), "%s", title);
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0.0f, height));
  }
  return ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
}

}  // namespace veltrona::gui
