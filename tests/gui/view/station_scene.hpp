// A record in a temporary directory and the harness, with ways to lay out one card or tab in a
// plain window or the whole frame, to find a list row by the text it shows, and to read a drawn
// colour back in the premultiplied form the interface's colours are given in.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "../app/app_fixture.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/panel_context.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {

struct PanelScene {
  explicit PanelScene(ImVec2 display = ImVec2(1300, 900),
                      const char* browser_opener = "veltrona-test-no-browser")
      : app(environment_with(dir, browser_opener)), ui(display), ui_width(display.x) {}
  static app::AppEnvironment environment_with(const TempDir& dir, const char* browser_opener) {
    app::AppEnvironment env = environment_in(dir);
    env.browser_opener = browser_opener;
    return env;
  }
  TempDir dir;
  app::ControllerApp app;
  UiHarness ui;
  float ui_width;
  gui::UtcTimeOfDay utc{12, 0};
  std::optional<FakeLink> link;

  // `draw` inside a plain window, with this scene's UTC time.
  template <class Draw>
  UiHarness::Body in_window(Draw draw) {
    return UiHarness::in_window([this, draw] { draw(gui::PanelContext{app, ui.fonts(), utc}); });
  }
  UiHarness::Body whole_frame() {
    return [this] { gui::run_frame(app, ui.fonts()); };
  }
  void frame() { ui.frame(whole_frame()); }
  void connect() { link.emplace(app); }

  // The box of the first drawn text equal to `text` in the last frame.
  std::optional<Box> text_box(const std::string& text) const {
    const auto found = ui.drawn().find_text(text);
    if (!found) return std::nullopt;
    return found->box;
  }
  // The first drawn text that holds `part` (texts of one font and colour on one line are read
  // back as one).
  // With `topmost`, the last one drawn: a floating window's text rather than the same text on
  // the main panel below it.
  std::optional<DrawnText> text_holding(const std::string& part, bool topmost = false) const {
    std::optional<DrawnText> found;
    for (const auto& text : ui.drawn().texts()) {
      if (text.utf8.find(part) == std::string::npos) continue;
      found = text;
      if (!topmost) break;
    }
    return found;
  }
  // The band of a list row through the text holding `part`, across the whole display.
  std::optional<Box> row_band(const std::string& part, bool topmost = false,
                              float half_height = 11.0f) const {
    const auto text = text_holding(part, topmost);
    if (!text) return std::nullopt;
    const float y = text->box.centre().y;
    return Box{ImVec2(0, y - half_height), ImVec2(ui_width, y + half_height)};
  }
  // A memory written straight into the database, then the list read again.
  void add_memory(const std::string& category, const std::string& name, std::uint64_t hz,
                  Mode mode = Mode::Am, bool data = false, std::uint8_t filter = 1,
                  std::uint8_t preamp = 0) {
    database::MemoryEntry entry{0, category, name, hz, mode, data, filter, preamp};
    ASSERT_TRUE(app.database.insert_memory(entry).ok());
    app.memories = app.database.load_memories();
  }
  const database::MemoryEntry* memory_named(const std::string& name) const {
    for (const auto& memory : app.memories)
      if (memory.name == name) return &memory;
    return nullptr;
  }
};

// A straight sRGB colour with alpha, as Dear ImGui blends it, in the premultiplied,
// gamma-correct form: each channel linearised, multiplied by the alpha, encoded again.
inline std::array<int, 4> premultiplied_form(ImU32 colour) {
  const auto channel = [&](int shift) { return ((colour >> shift) & 0xFF) / 255.0; };
  const double alpha = channel(IM_COL32_A_SHIFT);
  const auto premultiply = [&](double c) {
    const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    const double scaled = linear * alpha;
    const double encoded =
        scaled <= 0.0031308 ? scaled * 12.92 : 1.055 * std::pow(scaled, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(encoded * 255.0));
  };
  return {premultiply(channel(IM_COL32_R_SHIFT)), premultiply(channel(IM_COL32_G_SHIFT)),
          premultiply(channel(IM_COL32_B_SHIFT)), static_cast<int>(std::lround(alpha * 255.0))};
}

// Whether a solid colour drawn within `area` has the premultiplied form `expected` (each channel
// within 1, the rounding of an 8-bit round trip).
inline bool drew_premultiplied(const DrawReadback& drawn, const Box& area,
                               std::array<int, 4> expected) {
  for (const ImU32 colour : drawn.colours_in(area)) {
    const auto form = premultiplied_form(colour);
    bool same = true;
    for (int i = 0; i < 4; ++i)
      same = same && std::abs(form[i] - expected[i]) <= 1;
    if (same) return true;
  }
  return false;
}

}  // namespace veltrona::testing
