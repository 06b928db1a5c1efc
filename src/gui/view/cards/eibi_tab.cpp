// The notebook's "EIBI" tab: the schedule download and its source, the station search (MHz or
// kHz, or a name) and its results with their on-air mark, each result tuning the radio there
// in AM.
#include "veltrona/gui/cards/eibi_tab.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <chrono>
#include <optional>

#include "veltrona/database/broadcast_days.hpp"
#include "veltrona/database/eibi_download.hpp"
#include "veltrona/gui/cards/list_look.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/list_row.hpp"
#include "veltrona/gui/widgets/spinner.hpp"

namespace veltrona::gui {

namespace {

constexpr float kRowHeight = 24.0f;
constexpr float kSearchFieldWidth = 120.0f;
// The spinner turns while the download runs, which takes frames of its own.
constexpr std::chrono::milliseconds kSpinnerFrame{33};

void download_line(app::ControllerApp& app) {
  const bool usable = database::usable_source(app.eibi_source).has_value();
  if (!app.eibi_download_running()) {
    ImGui::BeginDisabled(!usable);
    if (ImGui::Button("📥 Télécharger")) app.start_eibi_download();
    ImGui::EndDisabled();
  } else {
    spinner("##eibi_download", ImGui::GetFrameHeight(), ImGui::GetColorU32(ImGuiCol_Text));
    app.environment.repaint.request_repaint_after(kSpinnerFrame);
  }
  // Where the season's file comes from: a mirror or an https:// address may stand in for the
  // usual folder; the field is stored once the operator leaves it.
  ImGui::SameLine();
  ImGui::TextUnformatted("Source :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-FLT_MIN);
  ImGui::InputText("##eibi_source", &app.eibi_source);
  if (ImGui::IsItemDeactivatedAfterEdit()) (void)app.set_eibi_source(app.eibi_source);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Dossier où EiBi publie ses programmes (http:// ou https://) ; le fichier de la saison "
        "en cours y est pris (sked-b26.csv…).");
  if (!usable)
    ImGui::TextColored(palette::kWarning.vec4(), "Adresse invalide : http://… ou https://…");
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

// The on-air mark, the frequency, the station, then when, in what language and for where.
bool result_row(const PanelContext& context, const database::EibiEntry& entry) {
  const bool on_air = database::is_on_air(
      entry, database::UtcMoment{context.utc.date, context.utc.hour, context.utc.minute});
  const ListRowState row =
      list_row("##station_result", ImVec2(ImGui::GetContentRegionAvail().x, kRowHeight));
  if (row.hovered) ImGui::GetWindowDrawList()->AddRectFilled(row.min, row.max, list_look().hover);
  const Fonts& fonts = context.fonts;
  float x = row.min.x + kRowTextGap;
  x = row_text(row, x, fonts.regular_10, (on_air ? kOnAirGreen : kListGrey).packed(),
               on_air ? "●" : "○") +
      kRowTextGap;
  x = row_text(row, x, fonts.regular, IM_COL32_WHITE, mhz_text(entry.frequency, 6)) + kRowTextGap;
  x = row_text(row, x, fonts.regular_11, on_air ? IM_COL32_WHITE : kListGrey.packed(),
               entry.station) +
      kRowTextGap;
  std::string details = "[" + entry.time + "]";
  if (!entry.language.empty()) details += " " + entry.language;
  if (!entry.target.empty()) details += " → " + entry.target;
  row_text(row, x, fonts.regular_10, kTimeYellow.packed(), details);
  return row.clicked;
}

}  // namespace

void draw_eibi_tab(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  download_line(app);
  search_line(app);
  // Above the rows, where it is seen without scrolling.
  if (app.station_results_total > app.station_results.size()) {
    ImGui::TextColored(kListGrey.vec4(), "%zu premiers sur %zu", app.station_results.size(),
                       app.station_results_total);
  }
  std::optional<std::uint64_t> tuned;
  for (std::size_t i = 0; i < app.station_results.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (result_row(context, app.station_results[i])) tuned = app.station_results[i].frequency;
    ImGui::PopID();
  }
  if (tuned) app.tune_to(*tuned, Mode::Am);
}

}  // namespace veltrona::gui
