// The floating window "Importateur / Exportateur CSV": one framed section per table with its
// file field and its two buttons, then the outcome of the last action in yellow.
#include "veltrona/gui/windows/csv_window.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "veltrona/app/csv_actions.hpp"
#include "veltrona/gui/cards/list_look.hpp"
#include "veltrona/gui/windows/group_look.hpp"

namespace veltrona::gui {

namespace {

void section(app::ControllerApp& app, const app::CsvSection& table) {
  const GroupFrame group(table.id);
  ImGui::TextUnformatted(table.caption);
  ImGui::TextUnformatted("Fichier :");
  ImGui::SameLine();
  ImGui::InputText("##file", &(app.*table.path));
  if (ImGui::Button("Exporter")) app::export_csv(app, table);
  ImGui::SameLine();
  if (ImGui::Button("Importer")) app::import_csv(app, table);
}

}  // namespace

void draw_csv_window(const PanelContext& context, bool& open) {
  (void)open;
  app::ControllerApp& app = context.app;
  ImGui::TextColored(kCaptionBlue.vec4(), "Gestion des Backups CSV");
  ImGui::Dummy(ImVec2(0.0f, 5.0f));
  const auto sections = app::csv_sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) ImGui::Dummy(ImVec2(0.0f, 5.0f));
    section(app, sections[i]);
  }
  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6.0f));
  ImGui::Separator();
  ImGui::PopStyleVar();
  ImGui::TextColored(kTimeYellow.vec4(), "Statut : %s", app.csv_status.c_str());
}

}  // namespace veltrona::gui
