// "Paramètres de Communication": changes take effect at the next connection.
#include "veltrona/gui/windows/comm_window.hpp"

#include <imgui.h>

#include <string>

#include "veltrona/app/settings.hpp"
#include "veltrona/comm/port_names.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/bounded_input.hpp"
#include "veltrona/gui/windows/cat_server_section.hpp"

namespace veltrona::gui {

namespace {

std::string time_out_choice_text(std::uint32_t seconds) {
  // Zero stands for no time-out and is named as such rather than passed to time_out_text.
  return seconds == 0 ? std::string("Désactivée") : app::time_out_text(seconds);
}

// Changeable at any time, connected or not: it bounds every transmission, whatever keyed it.
void draw_transmit_time_out(app::ControllerApp& app) {
  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Minuterie d'émission :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(120.0f);
  // The closed combo names the stored value even when it is not one of kTransmitTimeOutChoices; in
  // that case no entry is marked selected.
  const std::string current = time_out_choice_text(app.tx_timeout_seconds);
  if (ImGui::BeginCombo("##tx_timeout_cb", current.c_str())) {
    for (const std::uint32_t seconds : app::kTransmitTimeOutChoices) {
      const std::string text = time_out_choice_text(seconds);
      if (ImGui::Selectable(text.c_str(), seconds == app.tx_timeout_seconds))
        app.tx_timeout_seconds = seconds;
    }
    ImGui::EndCombo();
  }
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Coupe toute émission qui dure plus longtemps, quelle qu'en soit l'origine.");
}

// Changeable at any time: it tells what happens the next time the link is lost.
void draw_reconnection_choice(app::ControllerApp& app) {
  ImGui::Dummy(ImVec2(0.0f, 5.0f));
  ImGui::Checkbox("Reconnexion automatique", &app.reconnection.enabled);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Si la radio disparaît (câble débranché, radio éteinte), nouvel essai toutes les %d s "
        "jusqu'à ce qu'elle réponde.",
        static_cast<int>(app::kReconnectionInterval.count()));
}

}  // namespace

void draw_comm_window(const PanelContext& context, bool& open) {
  (void)open;
  app::ControllerApp& app = context.app;
  const bool connected = app.connected();
  // Every field up to EndDisabled is greyed and ignores input while connected. The time-out,
  // reconnection and CAT sections come after it and stay usable.
  ImGui::BeginDisabled(connected);

  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Port Série :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  // Shows the port's label. When the label differs from the stored name, hovering the closed combo
  // shows the name itself.
  const std::string face = comm::port_label(app.port_name);
  if (ImGui::BeginCombo("##port_cb", face.c_str())) {
    if (app.available_ports.empty()) ImGui::TextUnformatted("Aucun port détecté.");
    for (const std::string& name : app.available_ports) {
      // A stable name is shown as the radio it leads to; its path is in the tooltip.
      const std::string label = comm::port_label(name);
      // Text after "##" is part of the ID but is not shown, so two paths that share a label still
      // get distinct entries.
      const std::string item = label == name ? name : label + "##" + name;
      // Selecting an entry stores the path, not the label.
      if (ImGui::Selectable(item.c_str(), name == app.port_name)) app.port_name = name;
      if (label != name && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
    }
    ImGui::EndCombo();
  }
  if (face != app.port_name && ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", app.port_name.c_str());
  ImGui::SameLine();
  if (ImGui::Button("Rafraîchir")) app.refresh_ports();

  ImGui::Dummy(ImVec2(0.0f, 5.0f));
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Port Manuel :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  // Edits the same port_name the combo writes, so a typed name and a chosen one replace each
  // other.
  bounded_input_text("##port_manual", app.port_name);

  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Baud Rate :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(120.0f);
  const std::string speed = std::to_string(app.baud_rate);
  if (ImGui::BeginCombo("##baud_cb", speed.c_str())) {
    for (const std::uint32_t rate : kBaudRates) {
      const std::string text = std::to_string(rate);
      if (ImGui::Selectable(text.c_str(), rate == app.baud_rate)) app.baud_rate = rate;
    }
    ImGui::EndCombo();
  }
  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Adresse CI-V (hexa) :");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(60.0f);
  std::uint8_t address = app.civ_address;
  // InputScalar edits a copy, and the copy is kept only when is_radio_address accepts it.
  // Otherwise app.civ_address keeps its value and the field shows it again next frame. Values are
  // read and shown as two hex digits.
  if (ImGui::InputScalar("##civ_address", ImGuiDataType_U8, &address, nullptr, nullptr, "%02X",
                         ImGuiInputTextFlags_CharsHexadecimal) &&
      app::is_radio_address(address))
    app.civ_address = address;
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("L'adresse réglée dans le menu de la radio (94 par défaut).");

  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  // Inside the disabled block, so this choice is fixed while connected.
  ImGui::Checkbox("Appliquer mes réglages à la connexion", &app.apply_settings_at_connect);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Sinon, la connexion lit l'état de la radio et ne lui écrit rien. L'émission n'est "
        "jamais enclenchée.");
  ImGui::EndDisabled();

  if (connected) {
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    ImGui::TextColored(palette::kWarning.vec4(),
                       "Veuillez vous déconnecter pour modifier ces paramètres.");
  }

  // Drawn outside the disabled block, so these three can change while connected.
  draw_transmit_time_out(app);
  draw_reconnection_choice(app);
  draw_cat_server_section(app);
}

}  // namespace veltrona::gui
