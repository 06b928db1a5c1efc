// The floating window "Importateur / Exportateur CSV": one framed section per table with its
// file field and its two buttons (and, while an import of it waits for confirmation, its question
// with "Remplacer" and "Annuler"), then the outcome of the last action in yellow.
#include "veltrona/gui/windows/csv_window.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "veltrona/app/csv_actions.hpp"
#include "veltrona/gui/cards/list_look.hpp"
#include "veltrona/gui/palette.hpp"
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
  if (!app.csv_pending || &app::csv_sections()[app.csv_pending->section] != &table) return;
  // Under the button that asked for it: nothing is replaced before the operator has read the
  // question and said yes.
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextColored(palette::kWarning.vec4(), "%s", app.csv_pending->question.c_str());
  ImGui::PopTextWrapPos();
  if (ImGui::Button("Remplacer")) {
    app::confirm_csv_import(app);
    return;
  }
  ImGui::SameLine();
  if (ImGui::Button("Annuler##csv_import")) app::cancel_csv_import(app);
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
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextColored(kTimeYellow.vec4(), "Statut : %s",
                     app.csv_pending ? "en attente de confirmation" : app.csv_status.c_str());
  ImGui::PopTextWrapPos();
}

}  // namespace veltrona::gui
