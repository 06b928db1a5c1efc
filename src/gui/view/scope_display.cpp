// The scope's control row and views, shared by the floating window and the main window's band.
#include "veltrona/gui/scope_display.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "veltrona/comm/link_messages.hpp"
#include "veltrona/gui/texture_service.hpp"
#include "veltrona/gui/waterfall_upload.hpp"
#include "veltrona/gui/widgets/frequency_scale.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/scope_views.hpp"
#include "veltrona/scope/click_to_tune.hpp"
#include "veltrona/scope/frequency_scale.hpp"

namespace veltrona::gui {

namespace {

constexpr Rgb kFluxOn{211, 47, 47};
constexpr Rgb kHeading{220, 220, 220};
constexpr float kSeparatorSpacing = 6.0f;
constexpr float kFluxButtonHeight = 22.0f;
constexpr float kGapUnderScale = 2.0f;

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

// Indexed by the numeric value of scope::ScopePlacement: placement_box casts the combo index to
// the enum and the enum back to an index, so this order must match the enum's.
constexpr std::array<const char*, 3> kPlacements{"Fenêtre principale", "Fenêtre flottante",
                                                 "Les deux"};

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

// Picking an entry stores the full span in scope_span, stamps last_user_action and sends half of
// it to the radio; choosing "±10 kHz" stores 20000 and sends SetScopeSpan{10000}.
void span_box(app::ControllerApp& app) {
  scope::ScopeState& scope = app.scope;
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Span :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110.0f);
  // The radio's own span once it has told it (or that it is in fixed mode).
  const bool fixed = app.scope_geometry && app.scope_geometry->fixed;
  // In fixed mode the closed combo reads "fixe" and no entry is marked selected, even one whose hz
  // equals scope_span.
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

// Where the scope is shown. Leaving the floating window out closes it; the top bar's button
// opens it again (and brings the placement back to both).
void placement_box(scope::ScopeState& scope) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Affichage :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(150.0f);
  const auto current = static_cast<std::uint8_t>(scope.scope_placement);
  if (ImGui::BeginCombo("##scope_placement_cb", placement_label(current))) {
    for (std::uint8_t i = 0; i < kPlacements.size(); ++i) {
      if (ImGui::Selectable(kPlacements[i], i == current)) {
        scope.scope_placement = static_cast<scope::ScopePlacement>(i);
        // A placement without the floating window also clears scope_show_window, so the floating
        // window closes in the same frame.
        if (!scope::placement_includes_floating_window(scope.scope_placement))
          scope.scope_show_window = false;
      }
    }
    ImGui::EndCombo();
  }
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Où le spectre et la cascade sont affichés : sous les colonnes de la fenêtre principale "
        "(quand elle est assez haute), dans la fenêtre flottante, ou les deux.");
}

// The frequency scale for the picture's edges, with as many labels as fit with room between.
void scale_under_spectrum(const app::ControllerApp& app, const Fonts& fonts) {
  ImGui::PushFont(fonts.regular_11);
  // Each label slot is five digits wide plus 80% of that as a gap; `most` is how many slots fit in
  // the available width, for example a 600 px row with "00000" 30 px wide gives room 54 and most
  // 11. The width is clamped at 0 and the slot at 1 px, so the division never goes negative or
  // divides by zero.
  const float room = ImGui::CalcTextSize("00000").x * 1.8f;
  const auto most = static_cast<std::size_t>(std::max(ImGui::GetContentRegionAvail().x, 0.0f) /
                                             std::max(room, 1.0f));
  // The same edges that tune_from_waterfall uses when the radio has sent geometry, so the labels
  // line up with where a click tunes.
  const auto [lowest, highest] = shown_edges(app);
  std::vector<ScaleLabel> labels;
  for (const scope::ScaleMark& mark : scope::scale_marks(lowest, highest, most))
    labels.push_back({mark.fraction, scope::scale_label(mark.hz)});
  frequency_scale(labels);
  ImGui::PopFont();
}

// The waterfall image when it is due. No further news may come: an image held back asks for
// the frame that shows it when its interval ends.
void upload_when_due(const PanelContext& context) {
  // Without a texture service nothing is uploaded and no repaint is requested.
  if (context.textures == nullptr) return;
  app::ControllerApp& app = context.app;
  const app::Clock::time_point now = app::Clock::now();
  upload_waterfall(app.scope, *context.textures, now);
  // When an image is held back, a repaint is scheduled for the moment it becomes due; without it
  // the image would wait until some other event drew a frame.
  if (const auto wait = waterfall_upload_wait(app.scope, now))
    app.environment.repaint.request_repaint_after(*wait);
}

}  // namespace

void draw_scope_controls(const PanelContext& context, bool placement_on_own_row) {
  app::ControllerApp& app = context.app;
  scope::ScopeState& scope = app.scope;
  const bool on = scope.scope_enabled;
  if (panel_button(on ? "DÉSACTIVER LE FLUX###flux" : "ACTIVER LE FLUX###flux", on, kFluxOn, 150.0f,
                   kFluxButtonHeight, context.fonts)) {
    scope.scope_enabled = !on;
    app.last_user_action = app::Clock::now();
    app.send_command(comm::command::SetScope{scope.scope_enabled});
  }
  vertical_separator(kSeparatorSpacing);
  span_box(app);
  // The separator before the placement combo is drawn only when that combo shares the row with the
  // span combo.
  if (!placement_on_own_row) vertical_separator(kSeparatorSpacing);
  placement_box(scope);
}

float scope_controls_height() {
  // The taller of the flux button and a standard frame, plus one item spacing below the row.
  return std::max(kFluxButtonHeight, ImGui::GetFrameHeight()) + ImGui::GetStyle().ItemSpacing.y;
}

// Adds up, in drawing order, what draw_scope_views puts above the waterfall: two headings (each a
// small line plus spacing) when asked, the spectrum plus spacing, the scale's ticks and label line
// plus spacing, then the gap under the scale plus spacing. A change to that drawing order or to
// these sizes must be mirrored here.
float scope_views_height_above_waterfall(const Fonts& fonts, bool headings) {
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  ImGui::PushFont(fonts.regular_11);
  const float small_line = ImGui::GetTextLineHeight();
  ImGui::PopFont();
  const float titles = headings ? 2.0f * (small_line + spacing) : 0.0f;
  return titles + kSpectrumHeight + spacing + kScaleTickLength + small_line + spacing +
         kGapUnderScale + spacing;
}

void draw_scope_views(const ScopeViews& views) {
  const PanelContext& context = views.panel;
  app::ControllerApp& app = context.app;
  scope::ScopeState& scope = app.scope;
  // Uploaded before drawing, so the waterfall below shows the newest image this frame.
  upload_when_due(context);

  // Both views show the marker stored in the previous frame; the pointer over either (in either
  // place) sets the one the next frame shows.
  if (views.headings) heading(context.fonts, "Spectre FFT en Temps Réel");
  // draw_spectrum returns a position only while the pointer is over it; otherwise marker_seen
  // keeps whatever was set before.
  if (const std::optional<float> over = draw_spectrum(scope.spectrum, scope.marker))
    scope.marker_seen = over;
  scale_under_spectrum(app, context.fonts);
  gap(kGapUnderScale);
  if (views.headings)
    heading(context.fonts, "Historique Cascade (Waterfall) - Cliquer pour accorder");
  // The waterfall is skipped until a texture exists and a service can give its ImGui id.
  if (scope.texture && context.textures != nullptr) {
    const WaterfallViewResult view =
        waterfall_view(context.textures->imgui_id(*scope.texture), scope.marker,
                       waterfall_first_row(scope), views.waterfall_height);
    if (view.hovered) scope.marker_seen = view.hovered;
    if (view.clicked) tune_from_waterfall(app, *view.clicked);
  }
}

std::string span_text(std::uint32_t span) {
  char text[32];
  // A span that is a multiple of 2000 has a whole number of kHz on each side: 20000 gives "±10
  // kHz", while 5000 leaves 1000 over and gives "±2.5 kHz".
  if (span % 2000 == 0)
    std::snprintf(text, sizeof text, "±%u kHz", static_cast<unsigned>(span / 2000));
  else
    std::snprintf(text, sizeof text, "±%.1f kHz", static_cast<double>(span) / 2000.0);
  return text;
}

const char* placement_label(std::uint8_t placement) {
  // An out-of-range value falls back to the last label, "Les deux".
  return placement < kPlacements.size() ? kPlacements[placement] : kPlacements.back();
}

std::pair<std::uint64_t, std::uint64_t> shown_edges(const app::ControllerApp& app) {
  // Without edges from the radio, the picture is taken as centred on the VFO, half the span either
  // side, with the low edge clamped at 0: VFO 3000 Hz and span 10000 give {0, 8000}.
  if (app.scope_geometry) return {app.scope_geometry->lowest_hz, app.scope_geometry->highest_hz};
  const std::uint64_t half = app.scope.scope_span / 2;
  const std::uint64_t centre = app.vfo().frequency;
  return {centre > half ? centre - half : 0, centre + half};
}

void tune_from_waterfall(app::ControllerApp& app, float fraction) {
  const auto& geometry = app.scope_geometry;
  const std::uint64_t target =
      geometry ? scope::scope_click_target(geometry->lowest_hz, geometry->highest_hz, fraction)
               : scope::waterfall_click_target(app.vfo().frequency, app.scope.scope_span, fraction);
  // set_frequency clamps to the radio's range; beyond the signed range is far above it.
  constexpr auto kSignedMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Clamping to the int64 maximum before the cast keeps a huge unsigned target from turning
  // negative.
  app.set_frequency(static_cast<std::int64_t>(std::min(target, kSignedMax)));
}

}  // namespace veltrona::gui
