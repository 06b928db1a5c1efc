// The frequency scale, reserved like Dear ImGui's own items (ItemSize/ItemAdd) and drawn in
// the window's draw list.
#include "veltrona/gui/widgets/frequency_scale.hpp"

#include <imgui_internal.h>

#include <algorithm>

namespace veltrona::gui {

void frequency_scale(std::span<const ScaleLabel> labels) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return;
  const ImVec2 origin = window->DC.CursorPos;
  // Clamped so a negative available width gives an empty box rather than an inverted one.
  const float width = std::max(0.0f, ImGui::GetContentRegionAvail().x);
  // The box holds the tick row with one line of text under it.
  const float height = kScaleTickLength + ImGui::GetTextLineHeight();
  const ImRect bb(origin, ImVec2(origin.x + width, origin.y + height));
  ImGui::ItemSize(bb.GetSize());
  // When clipped nothing is drawn, but ItemSize has already moved the layout on.
  if (!ImGui::ItemAdd(bb, 0)) return;

  ImDrawList& draw = *window->DrawList;
  for (const ScaleLabel& label : labels) {
    // For example, a width of 400 and a fraction of 0.25 put the tick 100 points from the left
    // edge.
    const float x = bb.Min.x + width * std::clamp(label.fraction, 0.0f, 1.0f);
    draw.AddRectFilled(ImVec2(x - 0.5f, bb.Min.y), ImVec2(x + 0.5f, bb.Min.y + kScaleTickLength),
                       kScaleTick.packed());
    const float text_width = ImGui::CalcTextSize(label.text.c_str()).x;
    // Centred on its tick, but kept inside the box: near the right edge the label is pulled back
    // to end at Max.x.
    const float left = std::clamp(x - text_width / 2.0f, bb.Min.x, bb.Max.x - text_width);
    draw.AddText(ImVec2(left, bb.Min.y + kScaleTickLength), kScaleLabel.packed(),
                 label.text.c_str());
  }
}

}  // namespace veltrona::gui
