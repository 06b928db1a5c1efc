// The raised push-button, written like Dear ImGui's own widgets: reserve the rectangle, sense it
// with ButtonBehavior, then draw shadow, face, bevel, outline (each lightened by the hover wash
// while hovered) and caption.
#include "veltrona/gui/widgets/panel_button.hpp"

#include <imgui_internal.h>

#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

bool panel_button(const char* text, bool active, Rgb active_colour, float width, float height,
                  ImFont* caption_font) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return false;
  ImGuiContext& g = *GImGui;

  const ImGuiID id = window->GetID(text);
  const ImVec2 origin = window->DC.CursorPos;
  const ImRect bb(origin, ImVec2(origin.x + width, origin.y + height));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, id)) return false;

  bool hovered = false;
  bool held = false;
  const bool clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

  ImDrawList* draw = window->DrawList;
  const float r = kPanelButtonRounding;
  // Inside BeginDisabled() the style's alpha is lowered: the button then reads as disabled.
  const auto ink = [](ImU32 colour) { return ImGui::GetColorU32(colour); };
  draw->AddRectFilled(ImVec2(bb.Min.x, bb.Min.y + 1.5f), ImVec2(bb.Max.x, bb.Max.y + 1.5f),
                      ink(kPanelButtonShadow.packed()), r);

  // The hover wash covers the face, its bevel and its outline. It is premultiplied, and Dear
  // ImGui's straight-alpha blending cannot give its result, so each of them is drawn in the
  // colour the wash turns it into.
  const bool washed = !active && hovered;
  const auto wash = [washed, &ink](Rgb colour) {
    return ink((washed ? laid_over(kPanelButtonHoverWash, colour) : colour).packed());
  };
  const bool pressed_in = active || held;
  const float drop = pressed_in ? 1.0f : 0.0f;
  const ImVec2 face_min(bb.Min.x, bb.Min.y + drop);
  const ImVec2 face_max(bb.Max.x, bb.Max.y + drop);
  draw->AddRectFilled(face_min, face_max,
                      active ? ink(active_colour.packed()) : wash(kPanelButtonFace), r);

  const ImU32 bevel = wash(pressed_in ? kPanelButtonSunkenBevel : kPanelButtonRaisedBevel);
  const float bevel_width = pressed_in ? 1.2f : 1.0f;
  const ImVec2 corner(face_min.x + 1.0f, face_min.y + 1.0f);
  draw->AddLine(corner, ImVec2(face_max.x - 1.0f, corner.y), bevel, bevel_width);
  draw->AddLine(corner, ImVec2(corner.x, face_max.y - 1.0f), bevel, bevel_width);

  draw->AddRect(face_min, face_max, wash(kPanelButtonOutline), r, 0, 1.0f);

  ImFont* font = caption_font != nullptr ? caption_font : fonts_in(*g.IO.Fonts).regular_11;
  const char* text_end = ImGui::FindRenderedTextEnd(text);
  if (text != text_end) {
    // Centred as a block: the lines keep their left alignment within it.
    const float size = font->FontSize * g.IO.FontGlobalScale;
    const ImVec2 text_size = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text, text_end);
    const ImVec2 text_pos(ImFloor(face_min.x + (width - text_size.x) * 0.5f),
                          ImFloor(face_min.y + (height - text_size.y) * 0.5f));
    draw->AddText(font, size, text_pos, ink(IM_COL32_WHITE), text, text_end);
  }

  IMGUI_TEST_ENGINE_ITEM_INFO(id, text, g.LastItemData.StatusFlags);
  return clicked;
}

bool panel_button(const char* text, bool active, Rgb active_colour, float width, float height,
                  const Fonts& fonts) {
  return panel_button(text, active, active_colour, width, height, fonts.regular_11);
}

}  // namespace veltrona::gui
