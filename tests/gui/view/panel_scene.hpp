// The whole frame in the windowless harness, with a record in a temporary directory, an
// optional stand-in link whose commands and events the test holds, and the repaint requests the
// frame made.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <variant>
#include <vector>

#include "../app/app_fixture.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/widgets/rgb.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {

struct PanelScene {
  TempDir dir;
  std::vector<std::chrono::milliseconds> repaints;
  app::ControllerApp app{with_repaints(environment_in(dir))};
  UiHarness ui;
  std::optional<Sender<comm::LinkEvent>> events;
  std::optional<Receiver<comm::RadioCommand>> commands;

  app::AppEnvironment with_repaints(app::AppEnvironment env) {
    env.repaint =
        RepaintHandle([this](std::chrono::milliseconds delay) { repaints.push_back(delay); });
    return env;
  }

  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts()); };
  }
  void frame() { ui.frame(body()); }
  void settle() { ui.frames(2, body()); }
  void click(std::string_view label) { ui.click(label, body()); }

  // A link that looks connected, its worker's ends held here.
  void connect() {
    auto [command_sender, command_receiver] = make_channel<comm::RadioCommand>();
    auto [event_sender, event_receiver] = make_channel<comm::LinkEvent>();
    app.link.command_sender.emplace(std::move(command_sender));
    app.link.event_receiver.emplace(std::move(event_receiver));
    app.link.connected = true;
    events.emplace(std::move(event_sender));
    commands.emplace(std::move(command_receiver));
  }
  // The channel stays, but the record counts as disconnected: whatever is sent shows up here.
  void connect_then_drop() {
    connect();
    app.link.connected = false;
  }
  std::vector<comm::RadioCommand> sent() {
    std::vector<comm::RadioCommand> out;
    while (auto command = commands->try_receive())
      out.push_back(std::move(*command));
    return out;
  }
  void report(comm::LinkEvent event) { ASSERT_TRUE(events->send(std::move(event))); }

  std::optional<ItemRecord> item(std::string_view label) const { return ui.item(label); }
  Box box_of(std::string_view label) const {
    const auto found = ui.item(label);
    EXPECT_TRUE(found.has_value()) << label;
    return found ? found->box : Box{};
  }
  // A panel button shows as lit when its face is filled with its active colour.
  bool lit(std::string_view label, gui::Rgb colour) const {
    return ui.drawn().has_colour(colour.packed(), box_of(label));
  }
  // The pointer over the VFO card, found by its heading.
  void hover_vfo_card() {
    frame();
    const auto title = ui.drawn().find_text("ETAT DOUBLE VFO");
    ASSERT_TRUE(title.has_value());
    ui.move_mouse(ImVec2(title->box.max.x + 20, title->box.centre().y));
    frame();
    ASSERT_TRUE(app.vfo_hovered);
  }
};

}  // namespace veltrona::testing
