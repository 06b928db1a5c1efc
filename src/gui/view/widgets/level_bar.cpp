// The level bar, written like Dear ImGui's own widgets: reserve the header and the bar, sense
// the bar with ButtonBehavior, follow the pointer while it is held, then draw.
#include "veltrona/gui/widgets/level_bar.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

int level_percent(std::uint8_t value) {
  return static_cast<int>(std::lround(value / 255.0 * 100.0));
}

std::uint8_t level_at(float x, float left, float width) {
  if (width <= 0.0f) return 0;
  // Dear ImGui rounds the pointer down to a whole point, so the pointer is somewhere in the
  // point from there to the next: take its middle. Taken at the point's left edge, a click on
  // the bar's last point would give 254 and 255 would be out of a click's reach.
  const double pointer = std::floor(static_cast<double>(x)) + 0.5;
  const double fraction = std::clamp((pointer - left) / width, 0.0, 1.0);
  return static_cast<std::uint8_t>(std::lround(fraction * 255.0));
}

bool level_bar(const char* label, std::uint8_t& value, Rgb colour, const LevelText& value_text) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return false;
  ImGuiContext& g = *GImGui;

  ImFont* font = fonts_in(*g.IO.Fonts).bold_11;
  const float font_size = font->FontSize * g.IO.FontGlobalScale;
  const ImGuiID id = window->GetID(label);
  const ImVec2 origin = window->DC.CursorPos;
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const float bar_top = origin.y + font_size + kLevelBarHeaderGap;
  const ImRect bar(ImVec2(origin.x, bar_top), ImVec2(origin.x + width, bar_top + kLevelBarHeight));
  ImGui::ItemSize(ImVec2(width, bar.Max.y - origin.y));
  if (!ImGui::ItemAdd(bar, id)) return false;

  bool hovered = false;
  bool held = false;
  ImGui::ButtonBehavior(bar, id, &hovered, &held);
  bool changed = false;
  if (held && ImGui::IsMousePosValid(&g.IO.MousePos)) {
    const std::uint8_t pointed = level_at(g.IO.MousePos.x, bar.Min.x, bar.GetWidth());
    if (pointed != value) {
      value = pointed;
      changed = true;
      ImGui::MarkItemEdited(id);
    }
  }

  ImDrawList* draw = window->DrawList;
  const char* label_end = ImGui::FindRenderedTextEnd(label);
  draw->AddText(font, font_size, origin, kLevelBarLabel.packed(), label, label_end);
  const std::string percent =
      value_text ? value_text(value) : std::to_string(level_percent(value)) + " %";
  const float percent_width = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, percent.c_str(),
                                                  percent.c_str() + percent.size())
                                  .x;
  draw->AddText(font, font_size, ImVec2(bar.Max.x - percent_width, origin.y), colour.packed(),
                percent.c_str(), percent.c_str() + percent.size());

  const float left = bar.Min.x, right = bar.Max.x, top = bar.Min.y, bottom = bar.Max.y;
  draw->AddRectFilled(bar.Min, bar.Max, kLevelBarTrack.packed(), 3.0f);
  draw->AddRect(bar.Min, bar.Max, kLevelBarTrackOutline.packed(), 3.0f, 0, 1.0f);
  const float filled = value / 255.0f * bar.GetWidth();
  const float x = left + filled;
  if (filled > 0.0f) {
    draw->AddRectFilled(bar.Min, ImVec2(x, bottom), colour.packed(), 3.0f);
    draw->AddRectFilled(bar.Min, ImVec2(x, top + 4.0f), kLevelBarHighlight, 1.0f);
  }
  const ImVec2 knob_min(std::max(x - 4.0f, left - 2.0f), top - 2.0f);
  const ImVec2 knob_max(std::min(x + 4.0f, right + 2.0f), bottom + 2.0f);
  draw->AddRectFilled(knob_min, knob_max, kLevelBarKnob.packed(), 2.0f);
  draw->AddRect(knob_min, knob_max, kLevelBarKnobOutline.packed(), 2.0f, 0, 1.0f);
  draw->AddLine(ImVec2(x, top - 1.0f), ImVec2(x, bottom + 1.0f), kLevelBarKnobLine.packed(), 1.5f);
  if (hovered || held) draw->AddRect(bar.Min, bar.Max, IM_COL32_WHITE, 3.0f, 0, 1.0f);

  IMGUI_TEST_ENGINE_ITEM_INFO(id, label, g.LastItemData.StatusFlags);
  return changed;
}

}  // namespace veltrona::gui
