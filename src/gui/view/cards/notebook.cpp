// The notebook: three selectable tabs bound to `lower_tab`, a separator, and the selected tab's
// body in a scroll area at most 240 points high.
#include "veltrona/gui/cards/notebook.hpp"

#include <imgui.h>

#include "veltrona/gui/cards/band_table.hpp"
#include "veltrona/gui/cards/bands_tab.hpp"
#include "veltrona/gui/cards/eibi_tab.hpp"
#include "veltrona/gui/cards/memory_tab.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/scroll_area.hpp"

namespace veltrona::gui {

namespace {

constexpr float kBodyMaxHeight = 240.0f;

struct Tab {
  const char* text;
  void (*body)(const PanelContext&);
};

}  // namespace

void draw_notebook(const PanelContext& context, float width) {
  app::ControllerApp& app = context.app;
  const Card card("##notebook_card", width);
  const Tab tabs[] = {
      {in_any_band(app.vfo().frequency) ? "BANDES ★###tab_bands" : "BANDES ###tab_bands",
       draw_bands_tab},
      {"MEM.###tab_memories", draw_memory_tab},
      {"EIBI###tab_eibi", draw_eibi_tab},
  };
  for (std::size_t i = 0; i < std::size(tabs); ++i) {
    if (i > 0) ImGui::SameLine();
    const char* text = tabs[i].text;
    const ImVec2 size = ImGui::CalcTextSize(text, nullptr, true);
    if (ImGui::Selectable(text, app.lower_tab == i, 0, size))
      app.lower_tab = static_cast<std::uint8_t>(i);
  }
  horizontal_separator(6.0f);
  const std::size_t selected = app.lower_tab < std::size(tabs) ? app.lower_tab : 0;
  // Each tab scrolls on its own: a long memory list must not leave the bands scrolled away.
  ImGui::PushID(static_cast<int>(selected));
  begin_scroll_area("##tab_body", kBodyMaxHeight);
  tabs[selected].body(context);
  end_scroll_area();
  ImGui::PopID();
}

}  // namespace veltrona::gui
