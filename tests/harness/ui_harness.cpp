// The headless interface harness: one Dear ImGui context per test, the program's font atlas,
// and input applied straight to ImGuiIO the way a backend would between two frames.
#include "veltrona/testing/ui_harness.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "veltrona/gui/widgets/context_queries.hpp"

namespace veltrona::testing {

// Keeps the items the observer reports during one frame, each merged into one record per id and
// listed in the order ids were first reported.
class UiHarness::Recorder final : public gui::ItemObserver {
 public:
  // Called by frame() before NewFrame, so after a frame the records hold only that frame's items
  // and never stale ones from earlier frames.
  void begin_frame() {
    items_.clear();
    order_.clear();
  }
  // Geometry and label may arrive in either order for one id; try_emplace merges both into the
  // same record, and order_ gains the id only when it is first seen. Id 0 is skipped, so items
  // without an id are never recorded.
  void item_added(ImGuiID id, const ImVec2& min, const ImVec2& max) override {
    if (id == 0) return;
    auto [it, fresh] = items_.try_emplace(id);
    it->second.id = id;
    it->second.box = Box{min, max};
    if (fresh) order_.push_back(id);
  }
  void item_info(ImGuiID id, const char* label, int status_flags) override {
    if (id == 0) return;
    auto [it, fresh] = items_.try_emplace(id);
    it->second.id = id;
    it->second.label = label != nullptr ? label : "";
    it->second.status_flags = status_flags;
    if (fresh) order_.push_back(id);
  }

  // Copies the records in first-report order; item(label) relies on this order to return the
  // earliest match.
  std::vector<ItemRecord> in_order() const {
    std::vector<ItemRecord> records;
    for (ImGuiID id : order_)
      records.push_back(items_.at(id));
    return records;
  }
  std::optional<ItemRecord> find(ImGuiID id) const {
    auto it = items_.find(id);
    if (it == items_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<ImGuiID, ItemRecord> items_;
  std::vector<ImGuiID> order_;
};

namespace {
// Matches the whole label or the part before "##": for "Gain##rx", both "Gain##rx" and "Gain"
// match, but "Gai" does not.
bool label_matches(const std::string& label, std::string_view wanted) {
  if (label == wanted) return true;
  const std::size_t hidden = label.find("##");
  return hidden != std::string::npos && std::string_view(label).substr(0, hidden) == wanted;
}
}  // namespace

namespace {
// Building the program's atlas takes seconds under the sanitisers, so every harness of a test
// process shares one, built on first use and never changed afterwards (contexts only read it).
ImFontAtlas& shared_program_atlas() {
  // The lambda runs once, on first use, and the atlas is never deleted, so it outlives every
  // context built on it.
  static ImFontAtlas* atlas = [] {
    auto* built = new ImFontAtlas();
    gui::build_fonts(*built, gui::locate_font_files());
    return built;
  }();
  return *atlas;
}
}  // namespace

// Creates the context on the shared atlas and makes it current. Ini and log file names are cleared
// so no file is read or written. Item observation is attached last, once the context is fully set
// up.
UiHarness::UiHarness(ImVec2 display) : recorder_(std::make_unique<Recorder>()) {
  atlas_ = &shared_program_atlas();
  fonts_ = gui::fonts_in(*atlas_);
  context_ = ImGui::CreateContext(atlas_);
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display;
  io.DeltaTime = kFrameSeconds;
  // An identity key map lets key_down index KeysDown directly with an ImGuiKey value.
  for (int key = 0; key < ImGuiKey_COUNT; ++key)
    io.KeyMap[key] = key;
  io.FontDefault = fonts_.regular;
  gui::observe_items(*context_, recorder_.get());
}

// The observer is detached before the context goes, so no report can reach the recorder while the
// context is being destroyed.
UiHarness::~UiHarness() {
  gui::observe_items(*context_, nullptr);
  ImGui::DestroyContext(context_);
}

// Makes this harness's context current first, since several harnesses may exist at once; every
// input setter goes through here.
ImGuiIO& UiHarness::io() {
  ImGui::SetCurrentContext(context_);
  return ImGui::GetIO();
}

// The order matters: records are cleared, the frame is built and rendered, and only then are the
// cursor and the draw data read. The readback is replaced each frame.
void UiHarness::frame(const Body& body) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = kFrameSeconds;
  recorder_->begin_frame();
  ImGui::NewFrame();
  body();
  ImGui::Render();
  cursor_ = ImGui::GetMouseCursor();
  // The glyph index walks the whole atlas, so it is built once, on the first frame, and reused
  // afterwards.
  if (!glyphs_) glyphs_ = std::make_unique<GlyphIndex>(*io.Fonts);
  drawn_.emplace(*ImGui::GetDrawData(), *glyphs_);
}

void UiHarness::frames(int count, const Body& body) {
  for (int i = 0; i < count; ++i)
    frame(body);
}

UiHarness::Body UiHarness::in_window(Body body) {
  return [body = std::move(body)] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Test", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    body();
    ImGui::End();
  };
}

void UiHarness::move_mouse(ImVec2 position) {
  io().MousePos = position;
}
void UiHarness::mouse_down(int button) {
  io().MouseDown[button] = true;
}
void UiHarness::mouse_up(int button) {
  io().MouseDown[button] = false;
}
// Adds to what is already queued: wheel(1) twice before a frame gives MouseWheel 2.
void UiHarness::wheel(float vertical, float horizontal) {
  io().MouseWheel += vertical;
  io().MouseWheelH += horizontal;
}
void UiHarness::key_down(ImGuiKey key) {
  io().KeysDown[key] = true;
}
void UiHarness::key_up(ImGuiKey key) {
  io().KeysDown[key] = false;
}
// Copied into a std::string because a string_view need not end in a null character.
void UiHarness::type_text(std::string_view utf8) {
  const std::string text(utf8);
  io().AddInputCharactersUTF8(text.c_str());
}
void UiHarness::focus_lost() {
  io().AddFocusEvent(false);
}

// Looks the label up in the previous frame's records, so at least one frame must run first. A
// missing label adds a non-fatal test failure and sends no input.
void UiHarness::click(std::string_view label, const Body& body) {
  const std::optional<ItemRecord> found = item(label);
  if (!found) {
    ADD_FAILURE() << "no item labelled \"" << label << "\" in the last frame";
    return;
  }
  click_at(found->box.centre(), body);
}

// The hover frame comes before the press, so the item is already hovered when the button goes
// down.
void UiHarness::click_at(ImVec2 position, const Body& body) {
  move_mouse(position);
  frame(body);
  mouse_down();
  frame(body);
  mouse_up();
  frame(body);
}

void UiHarness::drag(ImVec2 from, ImVec2 to, const Body& body, int steps) {
  move_mouse(from);
  frame(body);
  mouse_down();
  frame(body);
  // t = i / steps, so the last step lands exactly on `to`: from x 0 to 100 in 4 steps moves
  // through 25, 50, 75, 100.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    move_mouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    frame(body);
  }
  mouse_up();
  frame(body);
}

void UiHarness::drag_item(std::string_view label, ImVec2 offset, const Body& body, int steps) {
  const std::optional<ItemRecord> found = item(label);
  if (!found) {
    ADD_FAILURE() << "no item labelled \"" << label << "\" in the last frame";
    return;
  }
  const ImVec2 from = found->box.centre();
  drag(from, ImVec2(from.x + offset.x, from.y + offset.y), body, steps);
}

// The characters are queued after click's frames and reach the focused field in one further frame.
void UiHarness::type_into(std::string_view label, std::string_view utf8, const Body& body) {
  click(label, body);
  type_text(utf8);
  frame(body);
}

void UiHarness::press_key(ImGuiKey key, const Body& body, int held_frames) {
  key_down(key);
  frames(held_frames, body);
  key_up(key);
  frame(body);
}

// Returns the first match in report order when several items share the shown label.
std::optional<ItemRecord> UiHarness::item(std::string_view label) const {
  for (const ItemRecord& record : recorder_->in_order())
    if (label_matches(record.label, label)) return record;
  return std::nullopt;
}

std::optional<ItemRecord> UiHarness::item(ImGuiID id) const {
  return recorder_->find(id);
}

std::vector<ItemRecord> UiHarness::items_labelled(std::string_view label) const {
  std::vector<ItemRecord> found;
  for (const ItemRecord& record : recorder_->in_order())
    if (label_matches(record.label, label)) found.push_back(record);
  return found;
}

ImGuiID UiHarness::id_of(std::string_view window_name,
                         std::initializer_list<std::string_view> path) {
  return gui::item_id(window_name, path);
}

ImGuiID UiHarness::active_item() const {
  return gui::active_item(*context_);
}
ImGuiID UiHarness::hovered_item() const {
  return gui::hovered_item(*context_);
}

}  // namespace veltrona::testing
