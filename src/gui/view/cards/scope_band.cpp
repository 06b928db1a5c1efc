// The scope band of the main window: shown only where it has room, so that a small window keeps
// every column whole and the band never pushes the panel past the status strip.
#include "veltrona/gui/cards/scope_band.hpp"

#include <imgui.h>

#include <algorithm>

#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/scope_display.hpp"
#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/scope_views.hpp"

namespace veltrona::gui {

namespace {

constexpr float kGapAbove = 10.0f;
constexpr float kSeparatorSpacing = 6.0f;
// Lower than the floating window's, so that a 1300 x 900 window has room for the band; a taller
// window gives the waterfall all its extra height.
constexpr float kLeastWaterfallHeight = 80.0f;

}  // namespace

float scope_band_least_height(const Fonts& fonts) {
  return kGapAbove + ImGui::GetStyle().ItemSpacing.y + 2.0f * kCardMargin +
         scope_controls_height() + scope_views_height_above_waterfall(fonts, false) +
         kLeastWaterfallHeight;
}

void draw_scope_band(const PanelContext& context) {
  scope::ScopeState& scope = context.app.scope;
  const ImVec2 room = ImGui::GetContentRegionAvail();
  scope.shown_in_main_window = scope::placement_includes_main_window(scope.scope_placement) &&
                               room.y >= scope_band_least_height(context.fonts);
  if (!scope.shown_in_main_window) return;

  ImGui::Dummy(ImVec2(0.0f, kGapAbove));
  const float bottom = ImGui::GetCursorScreenPos().y + ImGui::GetContentRegionAvail().y;
  const Card card("##scope_band", room.x);
  ImGui::PushFont(context.fonts.bold);
  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(palette::kSectionCaption.vec4(), "SPECTRE & WATERFALL");
  ImGui::PopFont();
  vertical_separator(kSeparatorSpacing);
  draw_scope_controls(context, false);
  // The waterfall takes what is left down to the card's bottom margin.
  const float above = scope_views_height_above_waterfall(context.fonts, false);
  const float waterfall = bottom - kCardMargin - ImGui::GetCursorScreenPos().y - above;
  draw_scope_views({context, false, std::max(waterfall, kLeastWaterfallHeight)});
}

}  // namespace veltrona::gui
