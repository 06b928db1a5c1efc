// A framed group: a rounded, bordered fill drawn behind whatever is laid out during the frame
// object's lifetime, with an inner margin. The card frame is one look of it.
#pragma once

#include <imgui.h>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

struct FrameLook {
  float margin_x;  // left and right
  float margin_y;  // top and bottom
  float rounding;
  float border_width;
  Rgb border;
  Rgb fill;
};

// Content inset by the margins, `id` pushed on the id stack. With a `width`, the frame is exactly
// that wide and the content region narrowed to fit inside the margins; without, it takes the
// content's width. The frame ends as one item covering its whole rectangle (IsItemHovered after
// it asks about the frame).
class Frame {
 public:
  Frame(const char* id, const FrameLook& look, float width = 0.0f);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

 private:
  FrameLook look_;
  ImDrawList* draw_list_ = nullptr;
  ImDrawListSplitter splitter_;
  ImDrawListSplitter* splitter_in_use_ = nullptr;
  ImVec2 origin_;
  float width_;
  float saved_work_max_x_ = 0.0f;
  float saved_content_max_x_ = 0.0f;
};

}  // namespace veltrona::gui
