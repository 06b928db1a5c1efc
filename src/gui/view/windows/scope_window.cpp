// The floating window "Analyseur de Spectre & Waterfall": the radio's scope output switched on
// and off, the radio's span shown and set, where the scope is shown, the waterfall colours, the
// live spectrum over its frequency scale and the waterfall, and tuning by a click into the
// waterfall. All but the colours are shared with the main window's band (scope_display).
#include "veltrona/gui/windows/scope_window.hpp"

#include <imgui.h>

#include <string>

#include "veltrona/gui/scope_display.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/scope_views.hpp"
#include "veltrona/scope/palette.hpp"

namespace veltrona::gui {

namespace {

constexpr float kSeparatorSpacing = 6.0f;
constexpr float kSliderWidth = 100.0f;

void gap(float height) {
  ImGui::Dummy(ImVec2(0.0f, height));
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

void before_scope_window(const PanelContext& context) {
  // Opened with the top bar's button while the placement had left it out: the operator asked
  // for it, so it is shown beside the main window's band.
  scope::ScopeState& scope = context.app.scope;
  if (!scope::placement_includes_floating_window(scope.scope_placement))
    scope.scope_placement = scope::ScopePlacement::Both;
}

void draw_scope_window(const PanelContext& context, bool& open) {
  (void)open;  // the title bar's close button is the window's only way out
  draw_scope_controls(context, true);
  gap(4.0f);
  colour_settings(context.app.scope);
  gap(6.0f);
  draw_scope_views({context, true, kWaterfallViewHeight});
}

}  // namespace veltrona::gui
