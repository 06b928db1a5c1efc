// The framed group and the bounded list, with the toolkit's public calls only.
#include "veltrona/gui/windows/group_look.hpp"

#include <algorithm>
#include <cmath>

namespace veltrona::gui {

// Opens an ID scope and a group, and the destructor closes them in reverse order. A GroupFrame
// must therefore be a local whose scope covers the framed widgets.
GroupFrame::GroupFrame(const char* id) {
  ImGui::PushID(id);
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(0.0f, kGroupMargin));
  ImGui::Indent(kGroupMargin);
}

GroupFrame::~GroupFrame() {
  ImGui::Unindent(kGroupMargin);
  ImGui::Dummy(ImVec2(0.0f, kGroupMargin));
  ImGui::EndGroup();
  const ImVec2 min = ImGui::GetItemRectMin();
  // The right edge gets the same margin as the left, but it never lies left of min.
  const ImVec2 max(std::max(ImGui::GetItemRectMax().x + kGroupMargin, min.x),
                   ImGui::GetItemRectMax().y);
  ImGui::GetWindowDrawList()->AddRect(min, max, kGroupOutline.packed(), kGroupRounding);
  ImGui::PopID();
}

void begin_bounded_list(const char* id, float max_height) {
  // Starts at the content height end_bounded_list stored last frame, or max_height the first time,
  // clamped to 1..max_height. Both calls take the key in the parent window, so the keys match.
  const float last = ImGui::GetStateStorage()->GetFloat(ImGui::GetID(id), max_height);
  ImGui::BeginChild(id, ImVec2(0.0f, std::clamp(last, 1.0f, max_height)), false);
}

bool end_bounded_list(const char* id) {
  const float content =
      ImGui::GetCursorPosY() + ImGui::GetScrollY() - ImGui::GetStyle().ItemSpacing.y;
  ImGui::EndChild();
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID(id);
  const float last = storage->GetFloat(key, -1.0f);
  storage->SetFloat(key, content);
  // True when the content height moved by half a point or more, first frame included, so the
  // caller can redraw at the new height.
  return std::abs(content - last) >= 0.5f;
}

}  // namespace veltrona::gui
