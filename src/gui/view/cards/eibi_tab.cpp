// The notebook's "EIBI" tab: the schedule download, the station search and its results, each
// result tuning the radio there in AM.
#include "veltrona/gui/cards/eibi_tab.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <chrono>
#include <optional>

#include "veltrona/gui/cards/list_look.hpp"
#include "veltrona/gui/widgets/list_row.hpp"
#include "veltrona/gui/widgets/spinner.hpp"

namespace veltrona::gui {

namespace {

constexpr float kRowHeight = 24.0f;
constexpr float kSearchFieldWidth = 120.0f;
// The spinner turns while the download runs, which takes frames of its own.
constexpr std::chrono::milliseconds kSpinnerFrame{33};

void download_line(app::ControllerApp& app) {
  if (!app.eibi_download_running()) {
    if (ImGui::Button("📥 Télécharger")) app.start_eibi_download();
    return;
  }
  spinner("##eibi_download", ImGui::GetFrameHeight(), ImGui::GetColorU32(ImGuiCol_Text));
  app.environment.repaint.request_repaint_after(kSpinnerFrame);
}

bool enter_pressed() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

void search_line(app::ControllerApp& app) {
  ImGui::SetNextItemWidth(kSearchFieldWidth);
  ImGui::InputTextWithHint("##station_search", "Fréq / Station", &app.station_search);
  // Typing alone does not search: Enter (which also leaves the field) or the button does.
  const bool entered = ImGui::IsItemDeactivated() && enter_pressed();
  ImGui::SameLine();
  const bool clicked = ImGui::Button("🔍");
  if (entered || clicked) app.refresh_station_lists();
}

bool result_row(const PanelContext& context, const database::EibiEntry& entry) {
  const ListRowState row =
      list_row("##station_result", ImVec2(ImGui::GetContentRegionAvail().x, kRowHeight));
  if (row.hovered) ImGui::GetWindowDrawList()->AddRectFilled(row.min, row.max, list_look().hover);
  float x = row.min.x + kRowTextGap;
  x = row_text(row, x, context.fonts.regular, IM_COL32_WHITE, mhz_text(entry.frequency, 6)) +
      kRowTextGap;
  row_text(row, x, context.fonts.regular_11, IM_COL32_WHITE, entry.station);
  return row.clicked;
}

}  // namespace

void draw_eibi_tab(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  download_line(app);
  search_line(app);
  std::optional<std::uint64_t> tuned;
  for (std::size_t i = 0; i < app.station_results.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (result_row(context, app.station_results[i])) tuned = app.station_results[i].frequency;
    ImGui::PopID();
  }
  if (tuned) app.tune_to(*tuned, Mode::Am);
}

}  // namespace veltrona::gui
