// The frame cycle. It keeps no state of its own: everything lives in the application record.
#include "veltrona/gui/frame_cycle.hpp"

#include <imgui.h>

#include <cfloat>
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

// A floating window shown while its flag is set; its close button clears the flag, which is
// written back after the window has been laid out.
struct FloatingWindow {
  const char* title;
  bool collapsible;
  bool resizable;
  ImVec2 initial_size;  // zero height: fitted to the content; zero width: the toolkit's own
  bool& (*flag)(app::ControllerApp&);
  void (*content)(app::ControllerApp&, const Fonts&);
};

void no_content(app::ControllerApp&, const Fonts&) {}

const std::string& wiki_title() {
  static const std::string title =
      "Mini-Wiki - Guide d'Utilisation v" + std::string(kVersion) + "###mini_wiki";
  return title;
}

void draw_floating_window(const FloatingWindow& window, app::ControllerApp& app,
                          const Fonts& fonts) {
  bool& flag = window.flag(app);
  if (!flag) return;
  const bool fitted = window.initial_size.y <= 0.0f;
  if (window.initial_size.x > 0.0f && fitted) {
    ImGui::SetNextWindowSizeConstraints(ImVec2(window.initial_size.x, 0.0f),
                                        ImVec2(window.initial_size.x, FLT_MAX));
  } else if (window.initial_size.x > 0.0f) {
    ImGui::SetNextWindowSize(window.initial_size, ImGuiCond_FirstUseEver);
  }
  ImGuiWindowFlags flags = 0;
  if (!window.collapsible) flags |= ImGuiWindowFlags_NoCollapse;
  if (!window.resizable) flags |= ImGuiWindowFlags_NoResize;
  if (!window.resizable && fitted) flags |= ImGuiWindowFlags_AlwaysAutoResize;
  bool open = true;
  if (ImGui::Begin(window.title, &open, flags)) window.content(app, fonts);
  ImGui::End();
  flag = open;
}

void draw_floating_windows(app::ControllerApp& app, const Fonts& fonts) {
  const FloatingWindow windows[] = {
      {wiki_title().c_str(), true, true, ImVec2(540.0f, 420.0f),
       [](app::ControllerApp& a) -> bool& { return a.show_wiki_window; }, draw_wiki_window_content},
      {"Paramètres de Communication", false, false, ImVec2(),
       [](app::ControllerApp& a) -> bool& { return a.show_comm_window; },
       [](app::ControllerApp& a, const Fonts&) { draw_comm_window_content(a); }},
      {"Gestionnaire des Mémoires SQL", false, true, ImVec2(650.0f, 500.0f),
       [](app::ControllerApp& a) -> bool& { return a.show_memory_window; }, no_content},
      {"Importateur / Exportateur CSV", false, false, ImVec2(420.0f, 360.0f),
       [](app::ControllerApp& a) -> bool& { return a.show_csv_window; }, no_content},
      {"Réglages Gains & Niveaux", false, false, ImVec2(320.0f, 0.0f),
       [](app::ControllerApp& a) -> bool& { return a.show_gains_window; }, no_content},
      {"Analyseur de Spectre & Waterfall", false, false, ImVec2(495.0f, 0.0f),
       [](app::ControllerApp& a) -> bool& { return a.scope.scope_show_window; }, no_content},
  };
  for (const FloatingWindow& window : windows)
    draw_floating_window(window, app, fonts);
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
