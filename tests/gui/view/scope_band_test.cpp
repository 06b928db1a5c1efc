// The scope band under the main window's columns, in the whole frame with a recording texture
// service: a click into its waterfall tunes to the frequency under the pointer, the placement
// box shows and hides each place, the pointer over either place marks both, the band is drawn
// only where the window has room for it and then always above the status strip, and sweeps are
// news only while one place shows them.
#include "veltrona/gui/cards/scope_band.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "../app/app_fixture.hpp"
#include "support/drawn_scale.hpp"
#include "support/fake_texture_service.hpp"
#include "veltrona/app/keying.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/scope_display.hpp"
#include "veltrona/gui/widgets/frequency_scale.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;
namespace cmd = comm::command;
using Placement = scope::ScopePlacement;

constexpr const char* kWindowTitle = "Analyseur de Spectre & Waterfall";
constexpr const char* kBandCaption = "SPECTRE & WATERFALL";

struct BandScene {
  explicit BandScene(ImVec2 display = ImVec2(1300, 900)) : ui(display) {
    // The first upload is due (33 ms after start-up have passed).
    app.scope.last_upload = app::Clock::now() - 1s;
  }
  TempDir dir;
  std::shared_ptr<int> immediate_repaints = std::make_shared<int>(0);
  app::ControllerApp app{with_repaints(environment_in(dir))};
  UiHarness ui;
  FakeTextureService textures;
  std::optional<FakeLink> link;

  app::AppEnvironment with_repaints(app::AppEnvironment env) {
    env.repaint = RepaintHandle([count = immediate_repaints](std::chrono::milliseconds delay) {
      if (delay <= 0ms) ++*count;
    });
    return env;
  }
  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts(), &textures); };
  }
  void frame() { ui.frame(body()); }
  void settle() { ui.frames(2, body()); }
  bool band_drawn() const { return ui.drawn().find_text(kBandCaption).has_value(); }
  bool window_drawn() const {
    return ui.item(UiHarness::id_of(kWindowTitle, {"#CLOSE"})) != std::nullopt;
  }
  // The band's views: those laid out last (the floating window is laid out before the panel).
  Box band_item(const char* label) const { return ui.items_labelled(label).back().box; }
  // Chooses `entry` in the band's placement box, or the floating window's when the band is not
  // shown. The box is found by its closed text, which ends the row's line of text: the band's is
  // drawn first (behind the floating window).
  void choose_placement(const char* entry) {
    const std::string closed =
        gui::placement_label(static_cast<std::uint8_t>(app.scope.scope_placement));
    std::optional<DrawnText> box;
    for (const DrawnText& t : ui.drawn().texts())
      if (t.utf8.find("Affichage :") != std::string::npos && t.utf8.ends_with(closed)) {
        box = t;
        break;
      }
    ASSERT_TRUE(box.has_value()) << closed;
    ui.click_at(ImVec2(box->box.max.x - 4.0f, box->box.centre().y), body());
    settle();
    ui.click(entry, body());
    settle();
  }
  // Whether a sweep from the link asks for a frame at once.
  bool sweep_is_news() {
    auto [sender, receiver] = make_channel<comm::LinkEvent>();
    app.link.event_receiver.emplace(std::move(receiver));
    *immediate_repaints = 0;
    EXPECT_TRUE(sender.send(comm::event::Scope{comm::ScopeSweep(475, 90)}));
    gui::run_hidden(app);
    app.link.event_receiver.reset();
    return *immediate_repaints > 0;
  }
};

// With the floating window closed, the band's scale names round kHz steps of the picture's
// edges and a click into its waterfall straight under a label tunes there: the radio's centre
// mode, its fixed mode, and before any sweep told the edges.
TEST(ScopeBand, AClickOnItsWaterfallTunesToTheFrequencyUnderThePointer) {
  struct Case {
    const char* what;
    std::optional<comm::event::ScopeGeometry> geometry;
    const char* clicked;
    std::uint64_t tuned;
  };
  const Case cases[] = {
      {"centre +-5 kHz", comm::event::ScopeGeometry{false, 14'069'000, 14'079'000, 5'000, false},
       "14076", 14'076'000},
      {"fixed 7.000 to 7.300 MHz", comm::event::ScopeGeometry{true, 7'000'000, 7'300'000, 0, false},
       "7100", 7'100'000},
      {"no sweep yet: +-50 kHz around 14.074 MHz", std::nullopt, "14040", 14'040'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BandScene scene;
    scene.link.emplace(scene.app);
    scene.app.vfos[0].frequency = 14'074'000;
    scene.app.scope.scope_span = 100'000;
    scene.app.scope_geometry = c.geometry;
    scene.settle();
    ASSERT_FALSE(scene.window_drawn());
    ASSERT_TRUE(scene.band_drawn());
    ASSERT_EQ(scene.ui.drawn().images().size(), 1u) << "the shared texture, in the band";
    EXPECT_EQ(scene.ui.drawn().images()[0].texture,
              scene.textures.imgui_id(*scene.app.scope.texture));
    const Box spectrum = scene.band_item("##spectrum"), waterfall = scene.band_item("##waterfall");
    EXPECT_FLOAT_EQ(spectrum.width(), waterfall.width());
    EXPECT_GT(spectrum.width(), 1000.0f) << "across the panel";
    EXPECT_GE(waterfall.height(), 80.0f);

    const DrawnScale scale = drawn_scale(scene.ui.drawn(), spectrum, waterfall);
    const std::vector<std::string>& names = scale.names;
    const std::vector<float>& ticks = scale.ticks;
    ASSERT_EQ(names.size(), ticks.size());
    const auto x = under_label(scale, c.clicked);
    ASSERT_TRUE(x.has_value()) << c.clicked;
    scene.ui.click_at(ImVec2(*x, waterfall.centre().y), scene.body());
    const double tolerance = click_tolerance_hz(c.geometry, waterfall.width());
    EXPECT_NEAR(static_cast<double>(scene.app.vfo().frequency), static_cast<double>(c.tuned),
                tolerance);
    std::vector<std::uint64_t> tuned;
    for (const auto& command : scene.link->drain())
      if (const auto* f = std::get_if<cmd::SetFrequency>(&command)) tuned.push_back(f->hz);
    EXPECT_EQ(tuned, (std::vector<std::uint64_t>{scene.app.vfo().frequency}));
  }
}

// The box chooses the places; leaving the floating window out closes it, and the top bar's
// button opening it again brings both back. The choice is saved at exit.
TEST(ScopeBand, ThePlacementShowsAndHidesEachPlace) {
  BandScene scene;
  scene.settle();
  EXPECT_TRUE(scene.band_drawn()) << "both places by default, the window closed";
  EXPECT_FALSE(scene.window_drawn());

  scene.ui.click("Spectre / Waterfall", scene.body());
  scene.settle();
  EXPECT_TRUE(scene.window_drawn());
  EXPECT_TRUE(scene.band_drawn());
  EXPECT_EQ(scene.ui.drawn().images().size(), 2u) << "one texture shown in both places";
  const std::size_t uploads = scene.textures.uploads();
  EXPECT_EQ(scene.textures.live(), 1u);

  struct Step {
    const char* entry;
    Placement placement;
    bool band;
    bool window;
  };
  const Step steps[] = {
      {"Fenêtre flottante", Placement::FloatingWindow, false, true},
      {"Les deux", Placement::Both, true, true},
      {"Fenêtre principale", Placement::MainWindow, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.entry);
    scene.choose_placement(step.entry);
    EXPECT_EQ(scene.app.scope.scope_placement, step.placement);
    EXPECT_EQ(scene.band_drawn(), step.band);
    EXPECT_EQ(scene.window_drawn(), step.window);
    EXPECT_EQ(scene.app.scope.scope_show_window, step.window);
  }
  EXPECT_EQ(scene.textures.uploads(), uploads) << "no sweep came: nothing sent again";

  // The floating window asked for from the top bar shows beside the band.
  scene.ui.click("Spectre / Waterfall", scene.body());
  scene.settle();
  EXPECT_TRUE(scene.window_drawn());
  EXPECT_TRUE(scene.band_drawn());
  EXPECT_EQ(scene.app.scope.scope_placement, Placement::Both);

  scene.choose_placement("Fenêtre flottante");
  gui::exit_application(scene.app);
  const database::StationDatabase db(scene.dir / "memories.db");
  EXPECT_EQ(db.load_settings().at("scope_placement"), "1");
}

// The pointer over either place's waterfall sets the marker both show in the next frame: the
// band, laid out after the floating window, does not take it back.
TEST(ScopeBand, ThePointerOverEitherPlaceMarksBoth) {
  BandScene scene;
  scene.app.scope.scope_show_window = true;
  scene.settle();
  ASSERT_TRUE(scene.window_drawn());
  ASSERT_TRUE(scene.band_drawn());
  const std::vector<ItemRecord> views = scene.ui.items_labelled("##waterfall");
  ASSERT_EQ(views.size(), 2u);
  const Box window = views.front().box, band = views.back().box;
  const auto marker_x = [&](const Box& view) -> std::optional<float> {
    const Box around{ImVec2(view.min.x - 2, view.min.y), ImVec2(view.max.x + 2, view.max.y)};
    const auto bounds = scene.ui.drawn().colour_bounds(IM_COL32(255, 235, 59, 140), around);
    if (!bounds) return std::nullopt;
    return (bounds->min.x + bounds->max.x) / 2.0f;
  };
  for (const Box& hovered : {window, band}) {
    const float x = std::floor(hovered.min.x + hovered.width() * 0.25f);
    const float fraction = (x - hovered.min.x) / hovered.width();
    scene.ui.move_mouse(ImVec2(x, hovered.centre().y));
    scene.settle();
    ASSERT_TRUE(scene.app.scope.marker.has_value());
    EXPECT_NEAR(*scene.app.scope.marker, fraction, 1e-6f);
    for (const Box& view : {window, band})
      EXPECT_NEAR(*marker_x(view), view.min.x + view.width() * fraction, 0.01f);
  }
  scene.ui.move_mouse(ImVec2(-FLT_MAX, -FLT_MAX));
  scene.settle();
  EXPECT_FALSE(scene.app.scope.marker.has_value());
}

// Sweeps are news, and the waterfall is uploaded, only while a place shows the scope: the band
// with room for it, or the floating window.
TEST(ScopeBand, OnlyWhereThereIsRoomAndAlwaysAboveTheStatusStrip) {
  {
    SCOPED_TRACE("1300 x 900");
    BandScene scene;
    scene.settle();
    ASSERT_TRUE(scene.band_drawn());
    EXPECT_TRUE(scene.app.scope.shown_in_main_window);
    EXPECT_EQ(scene.textures.uploads(), 1u) << "shown in the band only: uploaded";
    const auto status = scene.ui.drawn().find_text(scene.app.status_text);
    ASSERT_TRUE(status.has_value());
    EXPECT_LT(scene.band_item("##waterfall").max.y, status->box.min.y);
    EXPECT_GT(scene.band_item("##waterfall").max.y, status->box.min.y - 40.0f)
        << "the waterfall fills the panel down to it";
    EXPECT_TRUE(scene.sweep_is_news()) << "shown in the band only";

    scene.app.scope.scope_placement = Placement::FloatingWindow;
    scene.settle();
    EXPECT_FALSE(scene.band_drawn());
    EXPECT_FALSE(scene.sweep_is_news()) << "shown nowhere";
    scope::push_sweep(scene.app.scope, std::vector<std::uint8_t>(475, 100));
    scene.app.scope.last_upload = app::Clock::now() - 1s;
    scene.settle();
    EXPECT_EQ(scene.textures.uploads(), 1u) << "shown nowhere: not uploaded";
  }
  {
    // Keyed, the meter card holds its six transmit meters: the band keeps its room (it would
    // vanish and come back with every key).
    SCOPED_TRACE("1300 x 900, keyed");
    BandScene scene;
    scene.link.emplace(scene.app);
    ASSERT_TRUE(app::key_transmitter(scene.app, true, app::KeyingSource::button()));
    scene.settle();
    EXPECT_TRUE(scene.ui.drawn().find_text("Courant PA (Id)").has_value());
    EXPECT_TRUE(scene.band_drawn());
  }
  {
    SCOPED_TRACE("950 x 600");
    BandScene scene(ImVec2(950, 600));
    scene.settle();
    EXPECT_FALSE(scene.band_drawn());
    EXPECT_FALSE(scene.ui.item("##spectrum").has_value());
    EXPECT_FALSE(scene.app.scope.shown_in_main_window);
    EXPECT_EQ(scene.textures.uploads(), 0u);
    EXPECT_FALSE(scene.sweep_is_news()) << "no room for the band, the window closed";
    // Every card still ends above the status strip, reached by scrolling.
    const auto status = scene.ui.drawn().find_text(scene.app.status_text);
    ASSERT_TRUE(status.has_value());
    for (const DrawnText& t : scene.ui.drawn().texts()) {
      if (t.utf8 == status->utf8) continue;
      EXPECT_LT(t.box.min.y, status->box.min.y) << t.utf8;
    }
  }
}

}  // namespace
}  // namespace veltrona::testing
