// Questions about a Dear ImGui context that its public interface does not answer: the active
// and hovered items, item ids computed ahead of time, and the times at which the context will
// want another frame (text cursor blink, pending save of its interface memory).
#pragma once

#include <imgui.h>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace veltrona::gui {

ImGuiID active_item(const ImGuiContext& context);
ImGuiID hovered_item(const ImGuiContext& context);

// The id an item labelled with the last element of `path` gets inside the top-level window
// `window_name`, each earlier element being a PushID label. Items inside a child window belong
// to the child, whose window name is "Parent/label_XXXXXXXX" (the child id in hexadecimal).
ImGuiID item_id(std::string_view window_name, std::initializer_list<std::string_view> path);

// Seconds until the text cursor of the field being edited next appears or disappears; empty
// when no text field is being edited or the cursor does not blink.
std::optional<float> seconds_until_cursor_blink(const ImGuiContext& context);

// Seconds until the context writes its interface memory (empty when nothing is pending).
std::optional<float> seconds_until_settings_save(const ImGuiContext& context);

// Tells the context that its interface memory changed, so that it is written out in time.
void mark_settings_dirty(ImGuiContext& context);

}  // namespace veltrona::gui
