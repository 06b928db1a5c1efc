// Dear ImGui's test-engine hooks, forwarded to the ItemObserver installed in the context.
// Compiled into the imgui library itself, since imgui.cpp calls them.
#include <imgui.h>
#include <imgui_internal.h>

#include "veltrona/gui/widgets/item_observer.hpp"

namespace veltrona::gui {

void observe_items(ImGuiContext& context, ItemObserver* observer) {
  context.TestEngine = observer;
  context.TestEngineHookItems = observer != nullptr;
}

}  // namespace veltrona::gui

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, const ImRect& bb, ImGuiID id) {
  if (auto* observer = static_cast<veltrona::gui::ItemObserver*>(ctx->TestEngine))
    observer->item_added(id, bb.Min, bb.Max);
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label,
                                  ImGuiItemStatusFlags flags) {
  if (auto* observer = static_cast<veltrona::gui::ItemObserver*>(ctx->TestEngine))
    observer->item_info(id, label, flags);
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) {
  return nullptr;
}
