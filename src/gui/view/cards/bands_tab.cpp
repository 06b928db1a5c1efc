// The bands tab: two rows of five amateur bands, then the CB and pirate bands in rows of three
// and two. All widths come from the width available before the first row.
#include "veltrona/gui/cards/bands_tab.hpp"

#include <imgui.h>

#include <algorithm>

#include "veltrona/gui/cards/band_table.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"

namespace veltrona::gui {

namespace {

constexpr float kButtonHeight = 22.0f;

void caption(const char* text, Rgb colour, const Fonts& fonts) {
  ImGui::PushFont(fonts.bold);
  ImGui::TextColored(colour.vec4(), "%s", text);
  ImGui::PopFont();
}

// Buttons `first` to `first + count - 1` of the band table on one row.
void band_row(app::ControllerApp& app, std::size_t first, std::size_t count, float width,
              const Fonts& fonts) {
  const std::span<const Band> bands = band_table().subspan(first, count);
  bool first_button = true;
  for (const Band& band : bands) {
    if (!first_button) ImGui::SameLine();
    first_button = false;
    if (panel_button(band.name, band.contains(app.vfo().frequency), band.colour, width,
                     kButtonHeight, fonts))
      app.tune_to(band.tune_hz, band.mode);
  }
}

}  // namespace

void draw_bands_tab(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 0.0f));
  const float available = ImGui::GetContentRegionAvail().x;
  const float ham_width = std::max((available - 24.0f) / 5.0f - 1.0f, 10.0f);
  const float three_width = std::max((available - 12.0f) / 3.0f - 1.5f, 10.0f);
  const float two_width = std::max((available - 6.0f) / 2.0f - 1.5f, 10.0f);

  caption("Radioamateurs", palette::kSectionCaption, fonts);
  vertical_gap(4.0f);
  band_row(app, 0, 5, ham_width, fonts);
  vertical_gap(6.0f);
  band_row(app, 5, 5, ham_width, fonts);
  vertical_gap(10.0f);
  horizontal_separator(6.0f);
  vertical_gap(6.0f);
  caption("Cibi (11m) & Pirate", palette::kCitizenCaption, fonts);
  vertical_gap(4.0f);
  band_row(app, 10, 3, three_width, fonts);
  vertical_gap(6.0f);
  band_row(app, 13, 2, two_width, fonts);
  ImGui::PopStyleVar();
}

}  // namespace veltrona::gui
