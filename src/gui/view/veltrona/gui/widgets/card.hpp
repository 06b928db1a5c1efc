// The card frame that groups the main panel's sections: a rounded, bordered fill behind whatever
// is laid out during the card's lifetime.
#pragma once

#include <imgui.h>

#include "veltrona/gui/theme.hpp"

namespace veltrona::gui {

// A card around whatever is laid out during its lifetime: content inset by 12 points, then a
// filled rounded rectangle with a border drawn behind it, and `id` pushed on the id stack so that
// cards may hold items of the same label. With a `width`, the card is exactly that wide and its
// content region narrowed to fit inside the margins; without, it takes the content's width. The
// card ends as one item covering its whole rectangle (IsItemHovered after it asks about the card).
class Card {
 public:
  explicit Card(const char* id, float width = 0.0f);
  ~Card();
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;

 private:
  ImDrawList* draw_list_ = nullptr;
  ImDrawListSplitter splitter_;
  ImVec2 origin_;
  float width_;
  float saved_work_max_x_ = 0.0f;
  float saved_content_max_x_ = 0.0f;
};

}  // namespace veltrona::gui
