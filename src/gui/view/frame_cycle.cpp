// The frame cycle. It keeps no state of its own: everything lives in the application record.
#include "veltrona/gui/frame_cycle.hpp"

#include <imgui.h>

#include <string>

#include "veltrona/gui/comm_window.hpp"
#include "veltrona/gui/link_news.hpp"
#include "veltrona/gui/main_panel.hpp"
#include "veltrona/gui/shortcuts.hpp"
#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/top_bar.hpp"
#include "veltrona/gui/version.hpp"
#include "veltrona/gui/widgets/rgb.hpp"
#include "veltrona/gui/wiki_window.hpp"

namespace veltrona::gui {

namespace {

constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse;

// The top panel: full width, as tall as its row. Returns its height.
float draw_top_panel(app::ControllerApp& app, const Fonts& fonts) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(display.x, 0.0f), ImVec2(display.x, display.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, Rgb{20, 20, 25}.vec4());
  ImGui::Begin("##top_panel", nullptr, kPanelFlags | ImGuiWindowFlags_AlwaysAutoResize);
  draw_top_bar(app, fonts);
  const float height = ImGui::GetWindowHeight();
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  return height;
}

struct FloatingWindow {
  const char* title;
  bool collapsible;
  bool resizable;
  ImVec2 initial_size;  // zero: the toolkit's own
};

// Begins a floating window bound to `open`; the caller ends it when this returns true or not.
bool begin_floating(const FloatingWindow& window, bool& open) {
  if (window.initial_size.x > 0.0f)
    ImGui::SetNextWindowSize(window.initial_size, ImGuiCond_FirstUseEver);
  ImGuiWindowFlags flags = 0;
  if (!window.collapsible) flags |= ImGuiWindowFlags_NoCollapse;
  if (!window.resizable) flags |= ImGuiWindowFlags_NoResize;
  if (!window.resizable && window.initial_size.y <= 0.0f)
    flags |= ImGuiWindowFlags_AlwaysAutoResize;
  return ImGui::Begin(window.title, &open, flags);
}

void draw_floating_windows(app::ControllerApp& app, const Fonts& fonts) {
  if (app.show_wiki_window) {
    const std::string title =
        "Mini-Wiki - Guide d'Utilisation v" + std::string(kVersion) + "###mini_wiki";
    bool open = true;
    if (begin_floating({title.c_str(), true, true, ImVec2(540.0f, 420.0f)}, open))
      draw_wiki_window_content(app, fonts);
    ImGui::End();
    app.show_wiki_window = open;
  }
  if (app.show_comm_window) {
    bool open = true;
    if (begin_floating({"Paramètres de Communication", false, false, ImVec2()}, open))
      draw_comm_window_content(app);
    ImGui::End();
    app.show_comm_window = open;
  }
  if (app.show_memory_window) {
    bool open = true;
    begin_floating({"Gestionnaire des Mémoires SQL", false, true, ImVec2(650.0f, 500.0f)}, open);
    ImGui::End();
    app.show_memory_window = open;
  }
  if (app.show_csv_window) {
    bool open = true;
    begin_floating({"Importateur / Exportateur CSV", false, false, ImVec2(420.0f, 360.0f)}, open);
    ImGui::End();
    app.show_csv_window = open;
  }
  if (app.show_gains_window) {
    bool open = true;
    begin_floating({"Réglages Gains & Niveaux", false, false, ImVec2(320.0f, 0.0f)}, open);
    ImGui::End();
    app.show_gains_window = open;
  }
  if (app.scope.scope_show_window) {
    bool open = true;
    begin_floating({"Analyseur de Spectre & Waterfall", false, false, ImVec2(495.0f, 0.0f)}, open);
    ImGui::End();
    app.scope.scope_show_window = open;
  }
}

void draw_main_area(app::ControllerApp& app, const Fonts& fonts, float top, UtcTimeOfDay utc) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.0f, top));
  ImGui::SetNextWindowSize(ImVec2(display.x, std::max(0.0f, display.y - top)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10.0f, 10.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, Rgb{15, 15, 20}.vec4());
  ImGui::Begin("##main_panel", nullptr, kPanelFlags);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  draw_main_panel(app, fonts, utc);
  ImGui::End();
}

}  // namespace

UtcTimeOfDay utc_time_of_day(std::chrono::system_clock::time_point now) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const long long seconds = since_epoch < 0 ? 0 : since_epoch;
  return {static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60)};
}

void run_frame(app::ControllerApp& app, const Fonts& fonts) {
  const UtcTimeOfDay utc = utc_time_of_day(std::chrono::system_clock::now());
  if (take_link_news(app, app::Clock::now())) app.environment.repaint.request_repaint();

  apply_theme(ImGui::GetStyle());
  const float top = draw_top_panel(app, fonts);
  draw_floating_windows(app, fonts);
  draw_main_area(app, fonts, top, utc);

  if (handle_push_to_talk(app)) app.environment.repaint.request_repaint();
  handle_tuning_shortcuts(app);
}

}  // namespace veltrona::gui
