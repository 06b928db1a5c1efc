// The notebook's "MEM." tab: the memories by category, compact, each row recalling its memory.
#include "veltrona/gui/cards/memory_tab.hpp"

#include <imgui.h>

#include <optional>
#include <string>

#include "veltrona/app/memory_form.hpp"
#include "veltrona/gui/cards/list_look.hpp"
#include "veltrona/gui/widgets/list_row.hpp"

namespace veltrona::gui {

namespace {

constexpr float kRowHeight = 24.0f;

// Draws one row and reports whether it was clicked.
bool memory_row(const PanelContext& context, const database::MemoryEntry& memory) {
  const ListLook& look = list_look();
  const ListRowState row =
      list_row("##memory_tab_row", ImVec2(ImGui::GetContentRegionAvail().x, kRowHeight));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // A memory within the on-frequency tolerance of the VFO gets the rounded fill, which takes
  // priority over the hover fill.
  if (app::within(memory.frequency, context.app.vfo().frequency, app::kOnFrequencyTolerance)) {
    draw->AddRectFilled(row.min, row.max, look.on_frequency_fill, kListRounding);
  } else if (row.hovered) {
    draw->AddRectFilled(row.min, row.max, look.hover);
  }
  const Fonts& fonts = context.fonts;
  float x = row.min.x + kRowTextGap;
  const std::string tag = "[" + std::string(mode_text(memory.mode)) + "]";
  x = row_text(row, x, fonts.regular_10, kRowTag.packed(), tag) + kRowTextGap;
  x = row_text(row, x, fonts.regular, IM_COL32_WHITE, mhz_text(memory.frequency, 6)) + kRowTextGap;
  row_text(row, x, fonts.regular_11, IM_COL32_WHITE, memory.name);
  return row.clicked;
}

}  // namespace

// Rows only record a click during the loop; the recall runs once, after every row has been drawn.
void draw_memory_tab(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  if (app.memories.empty()) {
    ImGui::TextUnformatted("Aucune mémoire.");
    return;
  }
  std::optional<database::MemoryEntry> recalled;
  // Points at the previous memory's category and is compared by content. Two runs of one category
  // separated by another would each get their own heading.
  const std::string* heading = nullptr;
  for (const auto& memory : app.memories) {
    // The list is ordered by category: a heading wherever the category changes.
    if (heading == nullptr || *heading != memory.category) {
      heading = &memory.category;
      ImGui::TextColored(kCategoryHeading.vec4(), "%s", memory.category.c_str());
    }
    // Every row shares one label, so memory.id keeps their ImGui IDs apart.
    ImGui::PushID(memory.id);
    if (memory_row(context, memory)) recalled = memory;  // the last one drawn wins
    ImGui::PopID();
  }
  if (recalled) app::recall_memory(app, *recalled);
}

}  // namespace veltrona::gui
