// The framed groups of the memory editor and the CSV sections, and the bounded lists of the
// memory manager and the station card: a list as tall as its rows up to a limit, scrolling
// beyond it.
#pragma once

#include <imgui.h>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

inline constexpr float kGroupMargin = 6.0f;
inline constexpr float kGroupRounding = 4.0f;
inline constexpr Rgb kGroupOutline{60, 60, 66};

// Content inset by the margin, `id` pushed on the id stack, a thin rounded outline around it.
class GroupFrame {
 public:
  explicit GroupFrame(const char* id);
  ~GroupFrame();
  GroupFrame(const GroupFrame&) = delete;
  GroupFrame& operator=(const GroupFrame&) = delete;
};

// A child area of the available width, as tall as its content was in the last frame, at most
// `max_height` (the limit in its first frame). Pair with end_bounded_list and the same id, which
// says whether the content's height changed: the area is then drawn at the wrong height, and
// another frame must follow, asked for by the caller, without waiting for input.
void begin_bounded_list(const char* id, float max_height);
[[nodiscard]] bool end_bounded_list(const char* id);

}  // namespace veltrona::gui
