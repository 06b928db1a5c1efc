// The table of floating windows and the loop that lays them out.
#include "veltrona/gui/windows/floating_windows.hpp"

#include <cfloat>
#include <string>

#include "veltrona/gui/version.hpp"
#include "veltrona/gui/windows/comm_window.hpp"
#include "veltrona/gui/windows/csv_window.hpp"
#include "veltrona/gui/windows/cw_window.hpp"
#include "veltrona/gui/windows/gains_window.hpp"
#include "veltrona/gui/windows/memory_window.hpp"
#include "veltrona/gui/windows/scope_window.hpp"
#include "veltrona/gui/windows/wiki_window.hpp"

namespace veltrona::gui {

namespace {

const std::string& wiki_title() {
  // Built once. "###" makes the window's ID come only from "mini_wiki", so its saved place and
  // size survive a change of version in the visible title.
  static const std::string title =
      "Mini-Wiki - Guide d'Utilisation v" + std::string(kVersion) + "###mini_wiki";
  return title;
}

void draw_floating_window(const FloatingWindow& window, const PanelContext& context) {
  // flag is a reference into the app, so closing the window clears the app's own flag.
  bool& flag = window.flag(context.app);
  if (!flag) return;
  if (window.before != nullptr) window.before(context);
  // A height of zero or less means the window's height follows its content.
  const bool fitted = window.initial_size.y <= 0.0f;
  // Width fixed and height free: ImVec2(320, 0) holds the window at 320 points wide at any height.
  if (window.initial_size.x > 0.0f && fitted) {
    ImGui::SetNextWindowSizeConstraints(ImVec2(window.initial_size.x, 0.0f),
                                        ImVec2(window.initial_size.x, FLT_MAX));
  } else if (window.initial_size.x > 0.0f) {
    // A full size applies only while the window has no saved size; after that, the user's or the
    // saved size wins.
    ImGui::SetNextWindowSize(window.initial_size, ImGuiCond_FirstUseEver);
  }
  ImGuiWindowFlags flags = 0;
  if (!window.collapsible) flags |= ImGuiWindowFlags_NoCollapse;
  if (!window.resizable) flags |= ImGuiWindowFlags_NoResize;
  // A window that is neither resizable nor given a height is resized to its content every frame. A
  // zero width, as for the communication window, also leaves its width to the content.
  if (!window.resizable && fitted) flags |= ImGuiWindowFlags_AlwaysAutoResize;
  bool open = true;
  bool keep = true;
  // The title bar's close button clears open, and the draw function may clear keep; either one
  // closes the window.
  if (ImGui::Begin(window.title, &open, flags)) window.draw(context, keep);
  // End is called whether or not Begin returned true, as the toolkit requires.
  ImGui::End();
  flag = open && keep;
}

}  // namespace

std::span<const FloatingWindow> floating_windows() {
  // Built on the first call. The wiki title's pointer stays valid because wiki_title keeps the
  // string in a static.
  static const FloatingWindow windows[] = {
      {wiki_title().c_str(), "Mini-Wiki / Info", 4, true, true, ImVec2(540.0f, 420.0f),
       [](app::ControllerApp& a) -> bool& { return a.show_wiki_window; }, nullptr,
       draw_wiki_window},
      {"Paramètres de Communication", "Configuration COM", 0, false, false, ImVec2(),
       [](app::ControllerApp& a) -> bool& { return a.show_comm_window; }, nullptr,
       draw_comm_window},
      {"Gestionnaire des Mémoires SQL", "Gérer les Mémoires", 1, false, true,
       ImVec2(650.0f, 500.0f), [](app::ControllerApp& a) -> bool& { return a.show_memory_window; },
       nullptr, draw_memory_window},
      {"Importateur / Exportateur CSV", "Import/Export CSV", 3, false, false,
       ImVec2(420.0f, 360.0f), [](app::ControllerApp& a) -> bool& { return a.show_csv_window; },
       nullptr, draw_csv_window},
      {"Réglages Gains & Niveaux", "Réglages Gains", 2, false, false, ImVec2(320.0f, 0.0f),
       [](app::ControllerApp& a) -> bool& { return a.show_gains_window; }, nullptr,
       draw_gains_window},
      {"Analyseur de Spectre & Waterfall", "Spectre / Waterfall", 5, false, false,
       ImVec2(495.0f, 0.0f),
       [](app::ControllerApp& a) -> bool& { return a.scope.scope_show_window; },
       before_scope_window, draw_scope_window},
      {"Manipulateur CW", nullptr, -1, false, false, ImVec2(420.0f, 0.0f),
       [](app::ControllerApp& a) -> bool& { return a.show_cw_window; }, nullptr, draw_cw_window},
  };
  return windows;
}

void draw_floating_windows(const PanelContext& context) {
  // Drawn in the table's order every frame.
  for (const FloatingWindow& window : floating_windows())
    draw_floating_window(window, context);
}

}  // namespace veltrona::gui
