// The frequency readout, one item per character: a digit senses clicks and shows the pointing
// hand; a dot only takes its place.
#include "veltrona/gui/widgets/digit_readout.hpp"

#include <imgui_internal.h>

#include <cstdio>

namespace veltrona::gui {

namespace {

// Points of space between neighbouring characters, given to SameLine before every character after
// the first.
constexpr float kCharacterGap = 1.0f;

ImVec2 character_size(ImFont* font, const char* begin) {
  // Measures exactly one character at the same scaled size that the draw call below uses, so the
  // reserved box and the drawn glyph match.
  return font->CalcTextSizeA(font->FontSize * GImGui->IO.FontGlobalScale, FLT_MAX, 0.0f, begin,
                             begin + 1);
}

}  // namespace

// Returns true only in a frame where a digit was clicked, and cursor then holds that digit's
// index. Digits are counted apart from dots, so in "14.200" the first '2' is digit 2 and not
// character 3.
bool digit_readout(const char* id, std::string_view form, int& cursor, bool cursor_dimmed,
                   const DigitReadoutLook& look) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return false;
  ImGuiContext& g = *GImGui;
  ImGui::PushID(id);
  // One group around all characters, so the caller's layout sees the readout as one item.
  ImGui::BeginGroup();
  bool changed = false;
  int digit = 0;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (i > 0) ImGui::SameLine(0.0f, kCharacterGap);
    const char* character = form.data() + i;
    const bool is_digit = *character >= '0' && *character <= '9';
    ImFont* font = is_digit ? look.digit_font : look.dot_font;
    const ImVec2 size = character_size(font, character);
    const ImVec2 origin = window->DC.CursorPos;
    const ImRect bb(origin, ImVec2(origin.x + size.x, origin.y + size.y));
    ImGui::ItemSize(size);
    Rgb colour = look.digit;
    if (is_digit) {
      char label[24];  // room for any int, so the label is never cut
      // Labels count digits only, matching the index written to cursor.
      std::snprintf(label, sizeof label, "##digit%d", digit);
      const ImGuiID item_id = window->GetID(label);
      // When ItemAdd fails, the digit is still coloured, drawn and counted, so later indices stay
      // in line with the cursor.
      if (ImGui::ItemAdd(bb, item_id)) {
        bool hovered = false;
        bool held = false;
        if (ImGui::ButtonBehavior(bb, item_id, &hovered, &held)) {
          cursor = digit;
          changed = true;
        }
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        IMGUI_TEST_ENGINE_ITEM_INFO(item_id, label, g.LastItemData.StatusFlags);
      }
      // A cursor outside 0 to the digit count minus one highlights no digit.
      if (digit == cursor) colour = cursor_dimmed ? look.cursor_dim : look.cursor;
      ++digit;
    } else {
      // A non-digit takes space with id 0, so it can never be hovered or clicked.
      ImGui::ItemAdd(bb, 0);
    }
    window->DrawList->AddText(font, font->FontSize * g.IO.FontGlobalScale, origin, colour.packed(),
                              character, character + 1);
  }
  ImGui::EndGroup();
  ImGui::PopID();
  return changed;
}

}  // namespace veltrona::gui
