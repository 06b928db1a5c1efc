// The scope window in the whole frame, with a recording texture service: the flux button with
// and without a link, the span and its closed text, the colour settings recolouring, the two
// headings, the marker following the pointer one frame late, click-to-tune, the waterfall
// before the first upload and after the window was closed, and the close button.
#include "veltrona/gui/windows/scope_window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "../app/app_fixture.hpp"
#include "support/drawn_scale.hpp"
#include "support/fake_texture_service.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/widgets/frequency_scale.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;
namespace cmd = comm::command;

constexpr const char* kTitle = "Analyseur de Spectre & Waterfall";
constexpr ImU32 kMarker = IM_COL32(255, 235, 59, 140);
const ImVec2 kOffWindow(-FLT_MAX, -FLT_MAX);

struct ScopeScene {
  // The floating window alone: the main window's band is scope_band_test's.
  ScopeScene() { app.scope.scope_placement = scope::ScopePlacement::FloatingWindow; }
  TempDir dir;
  app::ControllerApp app{environment_in(dir)};
  UiHarness ui;
  FakeTextureService textures;
  std::optional<FakeLink> link;

  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts(), &textures); };
  }
  void frame() { ui.frame(body()); }
  void settle() { ui.frames(2, body()); }
  // Opened from the top bar, with the first upload due (33 ms after start-up have passed).
  void open_window() {
    app.scope.last_upload = app::Clock::now() - 1s;
    settle();
    ui.click("Spectre / Waterfall", body());
    ASSERT_TRUE(app.scope.scope_show_window);
    settle();
  }
  std::optional<ItemRecord> window_item(const char* id) const {
    return ui.item(UiHarness::id_of(kTitle, {id}));
  }
  Box spectrum() const { return ui.item("##spectrum").value().box; }
  Box waterfall() const { return ui.item("##waterfall").value().box; }
  // The x of the marker line inside `view`.
  std::optional<float> marker_x(const Box& view) const {
    // The line's width reaches past the view when the line is on its edge.
    const Box around{ImVec2(view.min.x - 2, view.min.y), ImVec2(view.max.x + 2, view.max.y)};
    const auto bounds = ui.drawn().colour_bounds(kMarker, around);
    if (!bounds) return std::nullopt;
    return (bounds->min.x + bounds->max.x) / 2.0f;
  }
  // The line of text that ends with `text` (a label and the widget after it share a line).
  std::optional<DrawnText> text_ending(const std::string& text) const {
    for (const DrawnText& t : ui.drawn().texts())
      if (t.utf8.size() >= text.size() &&
          t.utf8.compare(t.utf8.size() - text.size(), text.size(), text) == 0)
        return t;
    return std::nullopt;
  }
  std::vector<cmd::SetScope> scope_commands() {
    std::vector<cmd::SetScope> out;
    for (const auto& command : link->drain())
      if (const auto* s = std::get_if<cmd::SetScope>(&command)) out.push_back(*s);
    return out;
  }
};

TEST(ScopeWindow, FluxButtonFlipsTheOutputAndSendsOnlyWhileConnected) {
  ScopeScene scene;
  scene.link.emplace(scene.app);
  scene.app.link.connected = false;  // channel ends present, no worker: nothing may be sent
  scene.open_window();
  const auto button = scene.ui.item("ACTIVER LE FLUX");
  ASSERT_TRUE(button.has_value());
  EXPECT_FLOAT_EQ(button->box.width(), 150.0f);
  EXPECT_FLOAT_EQ(button->box.height(), 22.0f);
  EXPECT_FALSE(scene.ui.drawn().has_colour(IM_COL32(211, 47, 47, 255), button->box));

  const auto before = app::Clock::now();
  scene.ui.click("ACTIVER LE FLUX", scene.body());
  scene.frame();
  EXPECT_TRUE(scene.app.scope.scope_enabled);
  EXPECT_GE(scene.app.last_user_action, before);
  EXPECT_TRUE(scene.scope_commands().empty());
  const auto on = scene.ui.item("DÉSACTIVER LE FLUX");
  ASSERT_TRUE(on.has_value());
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(211, 47, 47, 255), on->box))
      << "filled red while on";

  scene.app.link.connected = true;
  scene.ui.click("DÉSACTIVER LE FLUX", scene.body());
  EXPECT_FALSE(scene.app.scope.scope_enabled);
  const auto sent = scene.scope_commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].on);
}

TEST(ScopeWindow, SpanChoicesAndTheirClosedTexts) {
  struct Text {
    std::uint32_t span;
    const char* shown;
  };
  const Text texts[] = {{5000, "±2.5 kHz"},   {10000, "±5 kHz"},     {20000, "±10 kHz"},
                        {50000, "±25 kHz"},   {100000, "±50 kHz"},   {200000, "±100 kHz"},
                        {500000, "±250 kHz"}, {1000000, "±500 kHz"}, {15000, "±7.5 kHz"},
                        {3000, "±1.5 kHz"},   {0, "±0 kHz"}};
  for (const Text& t : texts)
    EXPECT_EQ(gui::span_text(t.span), t.shown) << t.span;

  ScopeScene scene;
  scene.open_window();
  const auto combo = scene.window_item("##scope_span_cb");
  ASSERT_TRUE(combo.has_value());
  EXPECT_FLOAT_EQ(combo->box.width(), 110.0f);
  const auto closed = scene.text_ending("±25 kHz");
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->utf8.rfind("Span :", 0), 0u) << closed->utf8;
  EXPECT_TRUE(combo->box.contains(ImVec2(closed->box.max.x, closed->box.centre().y)));

  struct Choice {
    const char* entry;
    std::uint32_t stored;
    const char* closed;
  };
  const Choice choices[] = {{"±2.5 kHz", 5000, "±2.5 kHz"},
                            {"±5.0 kHz", 10000, "±5 kHz"},
                            {"±500 kHz", 1000000, "±500 kHz"}};
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.entry);
    scene.ui.click_at(combo->box.centre(), scene.body());
    scene.settle();
    scene.ui.click(c.entry, scene.body());
    scene.settle();
    EXPECT_EQ(scene.app.scope.scope_span, c.stored);
    const auto shown = scene.text_ending(c.closed);
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(combo->box.contains(ImVec2(shown->box.max.x, shown->box.centre().y)));
  }
}

TEST(ScopeWindow, HeadingsAtSizeElevenAndNothingUnderTheSecondBeforeTheFirstUpload) {
  ScopeScene scene;
  scene.app.scope.scope_show_window = true;  // restored open at start-up
  // Less than 33 ms since start-up, however long this machine takes per frame.
  scene.app.scope.last_upload = app::Clock::now() + 1h;
  scene.settle();
  for (const char* heading :
       {"Spectre FFT en Temps Réel", "Historique Cascade (Waterfall) - Cliquer pour accorder"}) {
    const auto text = scene.ui.drawn().find_text(heading);
    ASSERT_TRUE(text.has_value()) << heading;
    EXPECT_EQ(text->font, scene.ui.fonts().regular_11);
    EXPECT_EQ(text->colour, IM_COL32(220, 220, 220, 255));
  }
  EXPECT_TRUE(scene.ui.item("##spectrum").has_value());
  EXPECT_FALSE(scene.ui.item("##waterfall").has_value());
  EXPECT_TRUE(scene.ui.drawn().images().empty());
  EXPECT_EQ(scene.textures.uploads(), 0u);

  scene.app.scope.last_upload = app::Clock::now() - 1s;
  scene.frame();
  ASSERT_EQ(scene.textures.uploads(), 1u);
  ASSERT_EQ(scene.ui.drawn().images().size(), 1u) << "shown in the frame of the upload";
  EXPECT_EQ(scene.ui.drawn().images()[0].texture,
            scene.textures.imgui_id(scene.textures.log()[0].texture));
  // The views fill the 495-point window's width, the waterfall under the spectrum.
  EXPECT_FLOAT_EQ(scene.spectrum().width(), scene.waterfall().width());
  EXPECT_FLOAT_EQ(scene.waterfall().height(), 120.0f);
  EXPECT_GT(scene.waterfall().min.y, scene.spectrum().max.y);
  const auto heading =
      scene.ui.drawn().find_text("Historique Cascade (Waterfall) - Cliquer pour accorder");
  EXPECT_GT(scene.waterfall().min.y, heading->box.max.y);
}

TEST(ScopeWindow, ASweepHeldBackByThePaceAsksForTheFrameThatShowsIt) {
  ScopeScene scene;
  scene.open_window();
  ASSERT_EQ(scene.textures.uploads(), 1u);
  auto asked = std::make_shared<std::vector<std::chrono::milliseconds>>();
  scene.app.environment.repaint =
      RepaintHandle([asked](std::chrono::milliseconds delay) { asked->push_back(delay); });

  // The last sweep of a burst, 33 ms not yet over since the last upload (200 ms are added so
  // that no machine is slow enough to reach them within the frame).
  scope::push_sweep(scene.app.scope, std::vector<std::uint8_t>(475, 140));
  scene.app.scope.last_upload = app::Clock::now() + 200ms;
  scene.frame();
  EXPECT_EQ(scene.textures.uploads(), 1u) << "held back";
  ASSERT_FALSE(asked->empty());
  const auto soonest = *std::min_element(asked->begin(), asked->end());
  EXPECT_GT(soonest, 200ms) << "not before the image is due";
  EXPECT_LE(soonest, 233ms) << "a frame when it is due, not with the next sweep";

  // That frame shows it.
  scene.app.scope.last_upload = app::Clock::now() - 1s;
  scene.frame();
  ASSERT_EQ(scene.textures.uploads(), 2u);
  const auto& bytes = scene.textures.texels(*scene.app.scope.texture);
  ASSERT_EQ(bytes.size(), scene.app.scope.pixels.size() * 4);
  EXPECT_EQ(std::memcmp(bytes.data(), scene.app.scope.pixels.data(), bytes.size()), 0);
}

TEST(ScopeWindow, MarkerFollowsThePointerOneFrameLateAndReturnsToTheCentre) {
  ScopeScene scene;
  scene.open_window();
  scene.ui.move_mouse(kOffWindow);
  scene.settle();
  const Box spectrum = scene.spectrum();
  const Box waterfall = scene.waterfall();
  EXPECT_NEAR(*scene.marker_x(spectrum), spectrum.centre().x, 0.01f);
  EXPECT_NEAR(*scene.marker_x(waterfall), waterfall.centre().x, 0.01f);
  EXPECT_FALSE(scene.app.scope.marker.has_value());

  struct Case {
    const char* where;
    ImVec2 pointer;
    float fraction;
  };
  // The toolkit keeps the pointer on whole points.
  const float quarter = std::floor(spectrum.min.x + spectrum.width() / 4);
  const Case cases[] = {
      {"waterfall, left edge", ImVec2(waterfall.min.x, waterfall.centre().y), 0.0f},
      {"waterfall, right edge", ImVec2(std::ceil(waterfall.max.x) - 1, waterfall.centre().y),
       (std::ceil(waterfall.max.x) - 1 - waterfall.min.x) / waterfall.width()},
      {"spectrum, a quarter", ImVec2(quarter, spectrum.centre().y),
       (quarter - spectrum.min.x) / spectrum.width()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    scene.ui.move_mouse(kOffWindow);
    scene.settle();
    scene.ui.move_mouse(c.pointer);
    scene.frame();
    ASSERT_TRUE(scene.app.scope.marker.has_value());
    EXPECT_NEAR(*scene.app.scope.marker, c.fraction, 1e-6f);
    EXPECT_NEAR(*scene.marker_x(waterfall), waterfall.centre().x, 0.01f)
        << "this frame still shows the previous frame's marker";
    scene.frame();
    for (const Box& view : {spectrum, waterfall})
      EXPECT_NEAR(*scene.marker_x(view), view.min.x + view.width() * c.fraction, 0.01f);
  }

  scene.ui.move_mouse(kOffWindow);
  scene.frame();
  EXPECT_FALSE(scene.app.scope.marker.has_value());
  scene.frame();
  EXPECT_NEAR(*scene.marker_x(spectrum), spectrum.centre().x, 0.01f);
}

TEST(ScopeWindow, ClickOnTheWaterfallTunes) {
  struct Case {
    const char* what;
    std::uint64_t frequency;
    std::uint32_t span;
    float fraction;  // of the waterfall's width, from its left edge
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"three quarters of +-25 kHz", 14'074'000, 50'000, 0.75f, 14'087'000},
      {"the centre keeps a whole kHz", 14'074'000, 50'000, 0.5f, 14'074'000},
      {"the centre moves to the nearest whole kHz", 14'074'400, 50'000, 0.5f, 14'074'000},
      {"below zero at 30 kHz: clamped back to 30 kHz", 30'000, 1'000'000, 0.0f, 30'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopeScene scene;
    scene.link.emplace(scene.app);
    scene.app.vfo().frequency = scene.app.vfos[0].frequency = c.frequency;
    scene.app.scope.scope_span = c.span;
    scene.open_window();
    const Box waterfall = scene.waterfall();
    // The toolkit keeps the pointer on whole points: the next one at or after the fraction.
    scene.ui.click_at(
        ImVec2(std::ceil(waterfall.min.x + waterfall.width() * c.fraction), waterfall.centre().y),
        scene.body());
    EXPECT_EQ(scene.app.vfo().frequency, c.expected);
    std::vector<std::uint64_t> tuned;
    for (const auto& command : scene.link->drain())
      if (const auto* f = std::get_if<cmd::SetFrequency>(&command)) tuned.push_back(f->hz);
    if (c.expected == c.frequency)
      EXPECT_TRUE(tuned.empty()) << "an unchanged frequency sends nothing";
    else
      EXPECT_EQ(tuned, (std::vector<std::uint64_t>{c.expected}));
  }
}

// With the radio's geometry known (from division 01 of its sweeps), a click tunes to the
// frequency under the pointer between the picture's edges, to the nearest 10 Hz, whatever the
// span box had said: centre mode at ± 5 kHz and ± 25 kHz, and fixed mode.
TEST(ScopeWindow, ClickTunesToTheFrequencyUnderThePointerOnTheRadiosOwnScale) {
  struct Case {
    const char* what;
    comm::event::ScopeGeometry geometry;
    float fraction;
  };
  const Case cases[] = {
      {"centre +-5 kHz", {false, 14'069'000, 14'079'000, 5'000, false}, 0.3f},
      {"centre +-25 kHz", {false, 14'049'000, 14'099'000, 25'000, false}, 0.8f},
      {"fixed 7.000 to 7.300 MHz", {true, 7'000'000, 7'300'000, 0, false}, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopeScene scene;
    scene.link.emplace(scene.app);
    scene.app.vfos[0].frequency = 14'074'000;
    scene.app.scope.scope_span = 1'000'000;  // the span box says ±500 kHz: not what the radio shows
    scene.app.scope_geometry = c.geometry;
    scene.open_window();
    const Box waterfall = scene.waterfall();
    const float x = std::ceil(waterfall.min.x + waterfall.width() * c.fraction);
    scene.ui.click_at(ImVec2(x, waterfall.centre().y), scene.body());
    const double under = static_cast<double>(c.geometry.lowest_hz) +
                         static_cast<double>(c.geometry.highest_hz - c.geometry.lowest_hz) *
                             (x - waterfall.min.x) / waterfall.width();
    EXPECT_NEAR(static_cast<double>(scene.app.vfo().frequency), under, 10.0);
    EXPECT_EQ(scene.app.vfo().frequency % 10, 0u);
  }
}

// The scale under the spectrum names round kHz steps of the picture's edges, and a click on the
// waterfall straight under a label tunes to the frequency it names: the radio's centre mode, its
// fixed mode, and before any sweep told the edges (the span box's width around the VFO).
TEST(ScopeWindow, TheScaleUnderTheSpectrumNamesWhereAClickTunes) {
  struct Case {
    const char* what;
    std::optional<comm::event::ScopeGeometry> geometry;
    std::vector<std::string> labels;  // some of the labels drawn, left to right
    const char* clicked;
    std::uint64_t tuned;
  };
  const Case cases[] = {
      {"centre +-5 kHz",
       comm::event::ScopeGeometry{false, 14'069'000, 14'079'000, 5'000, false},
       {"14070", "14074", "14078"},
       "14076",
       14'076'000},
      {"fixed 7.000 to 7.300 MHz",
       comm::event::ScopeGeometry{true, 7'000'000, 7'300'000, 0, false},
       {"7000", "7100", "7300"},
       "7100",
       7'100'000},
      {"no sweep yet: +-50 kHz around 14.074 MHz",
       std::nullopt,
       {"14040", "14080", "14120"},
       "14040",
       14'040'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopeScene scene;
    scene.link.emplace(scene.app);
    scene.app.vfos[0].frequency = 14'074'000;
    scene.app.scope.scope_span = 100'000;
    scene.app.scope_geometry = c.geometry;
    scene.open_window();
    const Box spectrum = scene.spectrum(), waterfall = scene.waterfall();
    // The labels share one line of text; each stands centred on its tick.
    const DrawnScale scale = drawn_scale(scene.ui.drawn(), spectrum, waterfall);
    const std::vector<std::string>& names = scale.names;
    const std::vector<float>& ticks = scale.ticks;
    ASSERT_EQ(names.size(), ticks.size());
    for (const std::string& text : c.labels)
      EXPECT_NE(std::find(names.begin(), names.end(), text), names.end()) << text;
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    const auto x = under_label(scale, c.clicked);
    ASSERT_TRUE(x.has_value()) << c.clicked;
    scene.ui.click_at(ImVec2(*x, waterfall.centre().y), scene.body());
    // Within two points of the label's centre on the radio's scale; before any sweep a click
    // tunes to a whole kHz, so exactly there.
    const double tolerance = click_tolerance_hz(c.geometry, waterfall.width());
    EXPECT_NEAR(static_cast<double>(scene.app.vfo().frequency), static_cast<double>(c.tuned),
                tolerance);
  }
}

// Grey (palette 3): every channel is floor(255 m), m = clamp((v - offset) x gain / 160, 0, 1).
std::uint8_t grey_of(std::uint8_t v, float offset, float gain) {
  const float m = std::clamp((static_cast<float>(v) - offset) * gain / 160.0f, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::floor(255.0f * m));
}

TEST(ScopeWindow, ColourSettingsRecolourTheWaterfall) {
  ScopeScene scene;
  scope::push_sweep(scene.app.scope, std::vector<std::uint8_t>(475, 185));
  scene.open_window();
  ASSERT_FALSE(scene.window_item("##palette_cb").has_value()) << "the section starts closed";
  scene.ui.click("⚙ Réglages Cascade & Couleurs", scene.body());
  scene.settle();
  const auto palette = scene.window_item("##palette_cb");
  ASSERT_TRUE(palette.has_value());
  EXPECT_FLOAT_EQ(palette->box.width(), 150.0f);
  const auto closed = scene.text_ending("Arc-en-ciel (SDR)");
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->utf8.rfind("Palette :", 0), 0u) << closed->utf8;
  // One row: the threshold slider with "dB" beside it, then the contrast slider with "x".
  const auto sliders = scene.text_ending("x");
  ASSERT_TRUE(sliders.has_value());
  std::string row;
  for (char ch : sliders->utf8)
    if (ch != ' ' || (!row.empty() && row.back() != ' ')) row += ch;
  EXPECT_EQ(row, "Seuil de Bruit : 25.000 dB Contraste : 1.000 x");

  auto choose = [&](const char* entry) {
    scene.ui.click_at(scene.window_item("##palette_cb")->box.centre(), scene.body());
    scene.settle();
    scene.ui.click(entry, scene.body());
    scene.settle();
  };
  // 185 with threshold 25 and contrast 1 is full scale: (180, 240, 255) in the ice palette.
  choose("Bleu-Cyan (Glace)");
  EXPECT_EQ(scene.app.scope.scope_waterfall_palette, 1);
  EXPECT_EQ(scope::shown_image(scene.app.scope)[0], (scope::Rgba{180, 240, 255, 255}));

  // The palette in use, chosen again, still recolours.
  const std::size_t newest_row = scene.app.scope.ring_top * scene.app.scope.scope_waterfall_width;
  scene.app.scope.pixels[newest_row] = scope::kOpaqueBlack;
  choose("Bleu-Cyan (Glace)");
  EXPECT_EQ(scope::shown_image(scene.app.scope)[0], (scope::Rgba{180, 240, 255, 255}));

  choose("Niveaux de Gris");
  ASSERT_EQ(scene.app.scope.scope_waterfall_palette, 3);
  scene.app.scope.last_upload = app::Clock::now() - 1s;
  scene.frame();
  EXPECT_EQ(scene.textures.texels(*scene.app.scope.texture)[newest_row * 4], 255)
      << "the recoloured image is uploaded";

  // Dragging the threshold recolours in every frame of the drag.
  const auto slider = scene.ui.item("dB##scope_offset");
  ASSERT_TRUE(slider.has_value());
  scene.ui.move_mouse(slider->box.centre());
  scene.frame();
  scene.ui.mouse_down();
  scene.frame();
  int recoloured_frames = 0;
  for (int step = 1; step <= 5; ++step) {
    scene.ui.move_mouse(ImVec2(slider->box.centre().x - 12.0f * step, slider->box.centre().y));
    scene.frame();
    const scope::ScopeState& s = scene.app.scope;
    const std::uint8_t expected = grey_of(185, s.scope_waterfall_offset, s.scope_waterfall_gain);
    EXPECT_EQ(scope::shown_image(s)[0], (scope::Rgba{expected, expected, expected, 255}))
        << "threshold " << s.scope_waterfall_offset;
    if (expected != 255) ++recoloured_frames;
  }
  scene.ui.mouse_up();
  scene.frame();
  EXPECT_GT(recoloured_frames, 0) << "the drag reached a threshold that changes the colour";
  EXPECT_LT(scene.app.scope.scope_waterfall_offset, 75.0f);
}

TEST(ScopeWindow, WaterfallKeepsItsPaceWhileClosedAndTheCloseButtonIsRemembered) {
  ScopeScene scene;
  scene.open_window();
  ASSERT_EQ(scene.textures.uploads(), 1u);

  const auto close = scene.ui.item(UiHarness::id_of(kTitle, {"#CLOSE"}));
  ASSERT_TRUE(close.has_value());
  scene.ui.click_at(close->box.centre(), scene.body());
  EXPECT_FALSE(scene.app.scope.scope_show_window);
  scene.frame();
  EXPECT_FALSE(scene.ui.item("##spectrum").has_value());

  for (int i = 0; i < 12; ++i) {
    scope::push_sweep(scene.app.scope,
                      std::vector<std::uint8_t>(475, static_cast<std::uint8_t>(60 + i)));
    scene.app.scope.last_upload = app::Clock::now() - 1s;
    scene.frame();
  }
  EXPECT_EQ(scene.textures.uploads(), 1u) << "nothing uploaded while closed";
  EXPECT_EQ(scene.app.scope.history.size(), 12u);

  scene.ui.click("Spectre / Waterfall", scene.body());
  ASSERT_TRUE(scene.app.scope.scope_show_window);
  ASSERT_EQ(scene.textures.uploads(), 2u) << "the first open frame uploads";
  const auto& bytes = scene.textures.texels(*scene.app.scope.texture);
  ASSERT_EQ(bytes.size(), scene.app.scope.pixels.size() * 4);
  EXPECT_EQ(std::memcmp(bytes.data(), scene.app.scope.pixels.data(), bytes.size()), 0)
      << "the current image, with every sweep taken while closed";
  EXPECT_EQ(scene.textures.live(), 1u);

  // Closed again and stored so at exit.
  scene.settle();
  scene.ui.click_at(scene.ui.item(UiHarness::id_of(kTitle, {"#CLOSE"}))->box.centre(),
                    scene.body());
  gui::exit_application(scene.app);
  const database::StationDatabase db(scene.dir / "memories.db");
  EXPECT_EQ(db.load_settings().at("scope_show_window"), "0");
}

TEST(ScopeWindow, FluxChosenOfflineIsSentByTheNextConnectionAndTheRadioStreams) {
  ScopeScene scene;
  auto started = sim::SimulatedRadio::start();
  ASSERT_TRUE(started);
  std::unique_ptr<sim::SimulatedRadio> radio = std::move(*started);
  scene.app.port_name = radio->port_path();
  scene.open_window();
  scene.ui.click("ACTIVER LE FLUX", scene.body());
  ASSERT_TRUE(scene.app.scope.scope_enabled);

  ASSERT_TRUE(scene.app.start_link().ok());
  // The connection switches the scope on, two frames (27 10 01, then 27 11 01).
  const auto scope_on = [](const sim::ReceivedFrame& f) {
    return sim::frame_starts_with(f, {0x27, 0x10, 0x01});
  };
  ASSERT_TRUE(radio->wait_for_frame(scope_on, 5s));
  ASSERT_TRUE(radio->wait_for_frame(
      [](const auto& f) {
        return sim::frame_starts_with(f, {0x27, 0x11, 0x01});
      },
      2s));
  const auto log = radio->received_frames();
  const auto on = std::find_if(log.begin(), log.end(), scope_on);
  const auto output_on = std::find_if(log.begin(), log.end(), [](const auto& f) {
    return sim::frame_starts_with(f, {0x27, 0x11, 0x01});
  });
  EXPECT_LT(on - log.begin(), output_on - log.begin());

  // Sweeps arrive, the trace is drawn from them and the waterfall is uploaded.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline &&
         (scene.app.scope.history.size() < 3 || scene.textures.uploads() < 2)) {
    scene.frame();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_GE(scene.app.scope.history.size(), 3u);
  EXPECT_GE(scene.textures.uploads(), 2u);
  scene.frame();
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(0, 230, 118, 255), scene.spectrum()));
  EXPECT_EQ(scene.ui.drawn().images().size(), 1u);
  EXPECT_EQ(scene.textures.live(), 1u);

  // Switched off while connected: sent at once.
  radio->clear_log();
  scene.ui.click("DÉSACTIVER LE FLUX", scene.body());
  EXPECT_TRUE(radio->wait_for_frame(
      [](const auto& frame) {
        return sim::frame_starts_with(frame, {0x27, 0x11, 0x00});
      },
      2s));
  scene.app.stop_link();
}

}  // namespace
}  // namespace veltrona::testing
