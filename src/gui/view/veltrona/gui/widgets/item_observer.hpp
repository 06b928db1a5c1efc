// A listener for Dear ImGui's item hooks: the interface test harness installs one in a
// context's TestEngine slot to learn each item's rectangle and label. The program installs none.
#pragma once

#include <imgui.h>

namespace veltrona::gui {

class ItemObserver {
 public:
  virtual ~ItemObserver() = default;
  virtual void item_added(ImGuiID id, const ImVec2& min, const ImVec2& max) = 0;
  virtual void item_info(ImGuiID id, const char* label, int status_flags) = 0;
};

// Routes the context's item hooks to `observer` (nullptr to stop).
void observe_items(ImGuiContext& context, ItemObserver* observer);

}  // namespace veltrona::gui
