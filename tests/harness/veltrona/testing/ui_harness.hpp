// Runs real view code in a Dear ImGui context without a window, frame by frame, with the
// program's fonts, synthetic pointer, wheel and keyboard input, a record of every item laid
// out (id, rectangle, label) and a read-back of what each frame drew.
#pragma once

#include <imgui.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/widgets/item_observer.hpp"
#include "veltrona/testing/draw_readback.hpp"

namespace veltrona::testing {

struct ItemRecord {
  ImGuiID id = 0;
  Box box;
  std::string label;  // as given to the widget, "##" part included; empty when it gave none
  int status_flags = 0;
};

class UiHarness {
 public:
  using Body = std::function<void()>;
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  // A context of `display` points with the program's fonts (built once per process and shared
  // by every harness, since building them takes a while).
  explicit UiHarness(ImVec2 display = ImVec2(1300, 900));
  ~UiHarness();
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  ImGuiContext& context() { return *context_; }
  ImGuiIO& io();
  const gui::Fonts& fonts() const { return fonts_; }

  // One frame: input queued since the last frame, NewFrame, `body`, Render, then the records.
  void frame(const Body& body);
  void frames(int count, const Body& body);
  // `body` laid out inside a plain full-display window named "Test" (no title bar, no padding
  // changes), the usual host for a widget under test.
  static Body in_window(Body body);

  // Pointer, wheel and keyboard: applied at the next frame.
  void move_mouse(ImVec2 position);
  void mouse_down(int button = 0);
  void mouse_up(int button = 0);
  void wheel(float vertical, float horizontal = 0.0f);
  // Keys are ImGuiKey_ values (the harness maps each named key to its own index).
  void key_down(ImGuiKey key);
  void key_up(ImGuiKey key);
  void type_text(std::string_view utf8);
  void focus_lost();

  // Composite gestures, running frames of `body` as they go.
  // Pointer over the item's centre, one frame; press, one frame; release, one frame.
  void click(std::string_view label, const Body& body);
  void click_at(ImVec2 position, const Body& body);
  // Press on `from`, move in `steps` frames to `to`, release there.
  void drag(ImVec2 from, ImVec2 to, const Body& body, int steps = 4);
  // Press on the item's centre, move by `offset` in `steps` frames, release.
  void drag_item(std::string_view label, ImVec2 offset, const Body& body, int steps = 4);
  // Click the item (a text field takes the keyboard focus), then type `utf8` in one frame.
  void type_into(std::string_view label, std::string_view utf8, const Body& body);
  // Key held for `frames` frames, then released in the frame after.
  void press_key(ImGuiKey key, const Body& body, int frames = 1);

  // Items of the last frame.
  std::optional<ItemRecord> item(std::string_view label) const;  // full label or shown part
  std::optional<ItemRecord> item(ImGuiID id) const;
  std::vector<ItemRecord> items_labelled(std::string_view label) const;
  // The id of an item at `path` (string PushID labels, then the item's label) in top-level window
  // `window_name`, computed the way Dear ImGui does.
  static ImGuiID id_of(std::string_view window_name, std::initializer_list<std::string_view> path);

  ImGuiID active_item() const;
  ImGuiID hovered_item() const;
  ImGuiMouseCursor cursor() const { return cursor_; }
  const DrawReadback& drawn() const { return *drawn_; }

 private:
  class Recorder;

  ImGuiContext* context_ = nullptr;
  gui::Fonts fonts_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<GlyphIndex> glyphs_;
  std::optional<DrawReadback> drawn_;
  ImGuiMouseCursor cursor_ = ImGuiMouseCursor_Arrow;
  ImFontAtlas* atlas_ = nullptr;
};

}  // namespace veltrona::testing
