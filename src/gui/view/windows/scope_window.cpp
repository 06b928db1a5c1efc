// The floating window "Analyseur de Spectre & Waterfall": the radio's scope output switched on
// and off, the radio's span shown and set, the waterfall colours, the live spectrum and the
// waterfall, and tuning by a click into the waterfall.
#include "veltrona/gui/windows/scope_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string>

#include "veltrona/comm/link_messages.hpp"
#include "veltrona/gui/texture_service.hpp"
#include "veltrona/gui/waterfall_upload.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/scope_views.hpp"
#include "veltrona/scope/click_to_tune.hpp"
#include "veltrona/scope/palette.hpp"

namespace veltrona::gui {

namespace {

constexpr Rgb kFluxOn{211, 47, 47};
constexpr Rgb kHeading{220, 220, 220};
constexpr float kSeparatorSpacing = 6.0f;
constexpr float kSliderWidth = 100.0f;

struct SpanEntry {
  const char* label;
  std::uint32_t hz;  // the full span; the entry shows half of it
};
constexpr std::array<SpanEntry, 8> kSpans{{{"±2.5 kHz", 5000},
                                           {"±5.0 kHz", 10000},
                                           {"±10 kHz", 20000},
                                           {"±25 kHz", 50000},
                                           {"±50 kHz", 100000},
                                           {"±100 kHz", 200000},
                                           {"±250 kHz", 500000},
                                           {"±500 kHz", 1000000}}};

void gap(float height) {
  ImGui::Dummy(ImVec2(0.0f, height));
}

void heading(const Fonts& fonts, const char* text) {
  ImGui::PushFont(fonts.regular_11);
  ImGui::PushStyleColor(ImGuiCol_Text, kHeading.vec4());
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

void control_row(app::ControllerApp& app, const Fonts& fonts) {
  scope::ScopeState& scope = app.scope;
  const bool on = scope.scope_enabled;
  if (panel_button(on ? "DÉSACTIVER LE FLUX###flux" : "ACTIVER LE FLUX###flux", on, kFluxOn, 150.0f,
                   22.0f, fonts)) {
    scope.scope_enabled = !on;
    app.last_user_action = app::Clock::now();
    app.send_command(comm::command::SetScope{scope.scope_enabled});
  }
  vertical_separator(kSeparatorSpacing);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Span :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110.0f);
  // The radio's own span once it has told it (or that it is in fixed mode).
  const bool fixed = app.scope_geometry && app.scope_geometry->fixed;
  const std::string closed = fixed ? std::string("fixe") : span_text(scope.scope_span);
  if (ImGui::BeginCombo("##scope_span_cb", closed.c_str())) {
    for (const SpanEntry& entry : kSpans) {
      if (ImGui::Selectable(entry.label, !fixed && entry.hz == scope.scope_span)) {
        scope.scope_span = entry.hz;
        app.last_user_action = app::Clock::now();
        app.send_command(comm::command::SetScopeSpan{entry.hz / 2});
      }
    }
    ImGui::EndCombo();
  }
}

void colour_settings(scope::ScopeState& scope) {
  if (!ImGui::CollapsingHeader("⚙ Réglages Cascade & Couleurs")) return;
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Palette :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(150.0f);
  const std::string current(scope::palette_label(scope.scope_waterfall_palette));
  if (ImGui::BeginCombo("##palette_cb", current.c_str())) {
    for (int i = 0; i < scope::kPaletteCount; ++i) {
      const auto index = static_cast<std::uint8_t>(i);
      const std::string label(scope::palette_label(index));
      // Any entry clicked recolours, the one in use included.
      if (ImGui::Selectable(label.c_str(), index == scope.scope_waterfall_palette)) {
        scope.scope_waterfall_palette = index;
        scope::recolour(scope);
      }
    }
    ImGui::EndCombo();
  }
  gap(4.0f);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Seuil de Bruit :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(kSliderWidth);
  // Clamped even when typed (ctrl+click), so that what is saved reads back.
  if (ImGui::SliderFloat("dB##scope_offset", &scope.scope_waterfall_offset,
                         scope::kWaterfallOffsetRange.lowest, scope::kWaterfallOffsetRange.highest,
                         "%.3f", ImGuiSliderFlags_AlwaysClamp))
    scope::recolour(scope);
  vertical_separator(kSeparatorSpacing);
  ImGui::TextUnformatted("Contraste :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(kSliderWidth);
  if (ImGui::SliderFloat("x##scope_gain", &scope.scope_waterfall_gain,
                         scope::kWaterfallGainRange.lowest, scope::kWaterfallGainRange.highest,
                         "%.3f", ImGuiSliderFlags_AlwaysClamp))
    scope::recolour(scope);
}

}  // namespace

std::string span_text(std::uint32_t span) {
  char text[32];
  if (span % 2000 == 0)
    std::snprintf(text, sizeof text, "±%u kHz", static_cast<unsigned>(span / 2000));
  else
    std::snprintf(text, sizeof text, "±%.1f kHz", static_cast<double>(span) / 2000.0);
  return text;
}

void tune_from_waterfall(app::ControllerApp& app, float fraction) {
  const auto& geometry = app.scope_geometry;
  const std::uint64_t target =
      geometry ? scope::scope_click_target(geometry->lowest_hz, geometry->highest_hz, fraction)
               : scope::waterfall_click_target(app.vfo().frequency, app.scope.scope_span, fraction);
  // set_frequency clamps to the radio's range; beyond the signed range is far above it.
  constexpr auto kSignedMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  app.set_frequency(static_cast<std::int64_t>(std::min(target, kSignedMax)));
}

void before_scope_window(const PanelContext& context) {
  if (context.textures == nullptr) return;
  app::ControllerApp& app = context.app;
  const app::Clock::time_point now = app::Clock::now();
  upload_waterfall(app.scope, *context.textures, now);
  // No further news may come: the image held back is shown when its interval ends.
  if (const auto wait = waterfall_upload_wait(app.scope, now))
    app.environment.repaint.request_repaint_after(*wait);
}

void draw_scope_window(const PanelContext& context, bool& open) {
  (void)open;  // the title bar's close button is the window's only way out
  app::ControllerApp& app = context.app;
  scope::ScopeState& scope = app.scope;

  control_row(app, context.fonts);
  gap(4.0f);
  colour_settings(scope);
  gap(6.0f);

  // Both views show the marker stored in the previous frame; the pointer over either sets the
  // one the next frame shows.
  heading(context.fonts, "Spectre FFT en Temps Réel");
  std::optional<float> marker = draw_spectrum(scope.spectrum, scope.marker);
  gap(6.0f);
  heading(context.fonts, "Historique Cascade (Waterfall) - Cliquer pour accorder");
  if (scope.texture && context.textures != nullptr) {
    const WaterfallViewResult view =
        waterfall_view(context.textures->imgui_id(*scope.texture), scope.marker);
    if (view.hovered) marker = view.hovered;
    if (view.clicked) tune_from_waterfall(app, *view.clicked);
  }
  scope.marker = marker;
}

}  // namespace veltrona::gui
