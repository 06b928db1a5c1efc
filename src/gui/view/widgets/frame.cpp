// The framed group: its content is drawn first into a channel in front, the frame behind it once
// the content's size is known; a given width narrows the window's content region meanwhile.
#include "veltrona/gui/widgets/frame.hpp"

#include <imgui_internal.h>

#include <algorithm>

namespace veltrona::gui {

Frame::Frame(const char* id, const FrameLook& look, float width) : look_(look), width_(width) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  draw_list_ = window->DrawList;
  origin_ = window->DC.CursorPos;
  // The draw list's own splitter keeps its channels' room from frame to frame; a frame inside
  // another finds it in use and takes its own.
  splitter_in_use_ = draw_list_->_Splitter._Count > 1 ? &splitter_ : &draw_list_->_Splitter;
  splitter_in_use_->Split(draw_list_, 2);
  splitter_in_use_->SetCurrentChannel(draw_list_, 1);
  if (width_ > 0.0f) {
    saved_work_max_x_ = window->WorkRect.Max.x;
    saved_content_max_x_ = window->ContentRegionRect.Max.x;
    const float inner_max_x = origin_.x + width_ - look_.margin_x;
    window->WorkRect.Max.x = inner_max_x;
    window->ContentRegionRect.Max.x = inner_max_x;
  }
  ImGui::SetCursorScreenPos(ImVec2(origin_.x + look_.margin_x, origin_.y + look_.margin_y));
  ImGui::BeginGroup();
  ImGui::PushID(id);
}

Frame::~Frame() {
  ImGui::PopID();
  ImGui::EndGroup();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (width_ > 0.0f) {
    window->WorkRect.Max.x = saved_work_max_x_;
    window->ContentRegionRect.Max.x = saved_content_max_x_;
  }
  const ImVec2 content_max = ImGui::GetItemRectMax();
  const float max_x = width_ > 0.0f ? origin_.x + width_ : content_max.x + look_.margin_x;
  const ImVec2 max(max_x, std::max(content_max.y, origin_.y + look_.margin_y) + look_.margin_y);

  splitter_in_use_->SetCurrentChannel(draw_list_, 0);
  draw_list_->AddRectFilled(origin_, max, look_.fill.packed(), look_.rounding);
  draw_list_->AddRect(origin_, max, look_.border.packed(), look_.rounding, 0, look_.border_width);
  splitter_in_use_->Merge(draw_list_);

  // One item over the whole frame, so that the layout continues below its border.
  window->DC.CursorPos = origin_;
  const ImRect frame(origin_, max);
  ImGui::ItemSize(frame.GetSize());
  ImGui::ItemAdd(frame, 0);
}

}  // namespace veltrona::gui
