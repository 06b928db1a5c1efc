// The CAT server section of the communication window. It works whether or not the radio is
// connected: clients are served from the program's state either way.
#include "veltrona/gui/windows/cat_server_section.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "veltrona/decimal.hpp"
#include "veltrona/gui/palette.hpp"

namespace veltrona::gui {

namespace {

std::string listening_text(const catserver::CatServer& server) {
  // French takes the singular for zero and one: 0 gives "0 client connecté", and 3 gives "3
  // clients connectés".
  const std::size_t clients = server.client_count();
  return "En écoute sur " + server.address() + ":" + std::to_string(server.port()) + " — " +
         std::to_string(clients) + (clients < 2 ? " client connecté" : " clients connectés");
}

// Said for as long as the server runs: a program that was turned away may retry unseen.
std::string refusals_text(const catserver::CatServer& server) {
  const std::size_t refused = server.refused_count();
  return std::to_string(refused) + (refused < 2 ? " connexion refusée" : " connexions refusées") +
         " : serveur plein (" + std::to_string(server.capacity()) + " clients au plus)";
}

}  // namespace

void draw_cat_server_section(app::ControllerApp& app) {
  app::CatService& cat = app.cat;
  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0.0f, 5.0f));

  // A copy of the current choice, with only this field changed, goes through change_cat_choice.
  // The checkbox reads the stored flag again next frame, so it shows whatever that call kept.
  bool enabled = cat.choice.enabled;
  if (ImGui::Checkbox("Serveur CAT réseau (rigctld)", &enabled)) {
    app::CatServerChoice choice = cat.choice;
    choice.enabled = enabled;
    app::change_cat_choice(app, choice);
  }

  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Port TCP :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(80.0f);
  ImGui::InputText("##cat_port", &cat.port_field,
                   ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_AutoSelectAll);
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    // Read only when the field is left after an edit. parse_unsigned is given 65535 as its bound
    // and 0 is refused, so only 1 to 65535 reach change_cat_choice. Anything else leaves the
    // choice as it was and records the typed text in the error.
    const auto port = parse_unsigned(cat.port_field, 65535);
    if (port && *port > 0) {
      app::CatServerChoice choice = cat.choice;
      choice.port = static_cast<std::uint16_t>(*port);
      app::change_cat_choice(app, choice);
    } else {
      cat.error = "port invalide : " + cat.port_field;
    }
  }
  // While the field is not being typed in, its text is rebuilt from the stored port each frame. A
  // refused entry is therefore replaced by the port in use as soon as the field is left.
  if (!ImGui::IsItemActive()) cat.port_field = std::to_string(cat.choice.port);

  if (cat.server) {
    ImGui::TextColored(palette::kOnline.vec4(), "%s", listening_text(*cat.server).c_str());
    if (cat.server->refused_count() > 0)
      ImGui::TextColored(palette::kOffline.vec4(), "%s", refusals_text(*cat.server).c_str());
  }
  // An error hides "Serveur arrêté" but not the listening line, so both show when a running server
  // has an error.
  if (!cat.error.empty()) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 420.0f);
    ImGui::TextColored(palette::kOffline.vec4(), "%s", cat.error.c_str());
    ImGui::PopTextWrapPos();
  } else if (!cat.server) {
    ImGui::TextColored(palette::kGreyText.vec4(), "Serveur arrêté");
  }
}

}  // namespace veltrona::gui
