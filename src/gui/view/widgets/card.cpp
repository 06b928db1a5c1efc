// The card frame: its content is drawn first into a channel in front, the frame behind it once
// the content's size is known; a given width narrows the window's content region meanwhile.
#include <imgui_internal.h>

#include <algorithm>

#include "veltrona/gui/widgets/card.hpp"

namespace veltrona::gui {

Card::Card(const char* id, float width) : width_(width) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  draw_list_ = window->DrawList;
  origin_ = window->DC.CursorPos;
  splitter_.Split(draw_list_, 2);
  splitter_.SetCurrentChannel(draw_list_, 1);
  if (width_ > 0.0f) {
    saved_work_max_x_ = window->WorkRect.Max.x;
    saved_content_max_x_ = window->ContentRegionRect.Max.x;
    const float inner_max_x = origin_.x + width_ - kCardMargin;
    window->WorkRect.Max.x = inner_max_x;
    window->ContentRegionRect.Max.x = inner_max_x;
  }
  ImGui::SetCursorScreenPos(ImVec2(origin_.x + kCardMargin, origin_.y + kCardMargin));
  ImGui::BeginGroup();
  ImGui::PushID(id);
}

Card::~Card() {
  ImGui::PopID();
  ImGui::EndGroup();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (width_ > 0.0f) {
    window->WorkRect.Max.x = saved_work_max_x_;
    window->ContentRegionRect.Max.x = saved_content_max_x_;
  }
  const ImVec2 content_max = ImGui::GetItemRectMax();
  const float max_x = width_ > 0.0f ? origin_.x + width_ : content_max.x + kCardMargin;
  const ImVec2 max(max_x, std::max(content_max.y, origin_.y + kCardMargin) + kCardMargin);

  splitter_.SetCurrentChannel(draw_list_, 0);
  draw_list_->AddRectFilled(origin_, max, kCardFill.packed(), kCardRounding);
  draw_list_->AddRect(origin_, max, kCardBorder.packed(), kCardRounding, 0, kCardBorderWidth);
  splitter_.Merge(draw_list_);

  // One item over the whole card, so that the layout continues below its border.
  window->DC.CursorPos = origin_;
  const ImRect card(origin_, max);
  ImGui::ItemSize(card.GetSize());
  ImGui::ItemAdd(card, 0);
}

}  // namespace veltrona::gui
