// The frame cycle. It keeps no state of its own: everything lives in the application record.
#include "veltrona/gui/frame_cycle.hpp"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "veltrona/app/link_news.hpp"
#include "veltrona/gui/main_panel.hpp"
#include "veltrona/gui/shortcuts.hpp"
#include "veltrona/gui/status_strip.hpp"
#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/top_bar.hpp"
#include "veltrona/gui/widgets/rgb.hpp"
#include "veltrona/gui/windows/floating_windows.hpp"

namespace veltrona::gui {

namespace {

constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse;

// The top panel: full width, as tall as its row. Returns its height.
float draw_top_panel(const PanelContext& context) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(display.x, 0.0f), ImVec2(display.x, display.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, Rgb{20, 20, 25}.vec4());
  ImGui::Begin("##top_panel", nullptr, kPanelFlags | ImGuiWindowFlags_AlwaysAutoResize);
  draw_top_bar(context);
  const float height = ImGui::GetWindowHeight();
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  return height;
}

void draw_main_area(const PanelContext& context, float top, float bottom) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.0f, top));
  ImGui::SetNextWindowSize(ImVec2(display.x, std::max(0.0f, display.y - top - bottom)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10.0f, 10.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, Rgb{15, 15, 20}.vec4());
  ImGui::Begin("##main_panel", nullptr, kPanelFlags);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  draw_main_panel(context);
  ImGui::End();
}

}  // namespace

UtcTimeOfDay utc_time_of_day(std::chrono::system_clock::time_point now) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const long long seconds = since_epoch < 0 ? 0 : since_epoch;
  const std::chrono::sys_days day(std::chrono::days(seconds / 86'400));
  return {static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
          std::chrono::year_month_day(day)};
}

std::chrono::milliseconds until_next_minute(std::chrono::system_clock::time_point now) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const long long into_minute = since_epoch < 0 ? 0 : since_epoch % 60'000;
  return std::chrono::milliseconds(60'000 - into_minute);
}

void run_frame(app::ControllerApp& app, const Fonts& fonts, TextureService* textures) {
  const auto wall_clock = std::chrono::system_clock::now();
  const UtcTimeOfDay utc = utc_time_of_day(wall_clock);
  if (take_link_news(app, app::Clock::now())) app.environment.repaint.request_repaint();
  // The clock shown with the stations moves on by itself: one frame when the minute turns.
  app.environment.repaint.request_repaint_after(until_next_minute(wall_clock));

  apply_theme(ImGui::GetStyle());
  const PanelContext context{app, fonts, utc, textures};
  const float top = draw_top_panel(context);
  const float bottom = draw_status_strip(context);
  draw_floating_windows(context);
  draw_main_area(context, top, bottom);
  // The scope's views, wherever they were laid out, show where the pointer was in this frame.
  app.scope.marker = std::exchange(app.scope.marker_seen, std::nullopt);

  if (handle_push_to_talk(app)) app.environment.repaint.request_repaint();
  handle_tuning_shortcuts(app);

  // A browser opener that has ended is collected here; while one runs, a frame now and then
  // comes to look again.
  if (app.browser.reap() > 0)
    app.environment.repaint.request_repaint_after(std::chrono::milliseconds(500));
  app::publish_cat_state(app);
  app.keep_settings_saved(app::Clock::now());
}

void run_hidden(app::ControllerApp& app) {
  if (take_link_news(app, app::Clock::now())) app.environment.repaint.request_repaint();
  app.keep_settings_saved(app::Clock::now());
}

}  // namespace veltrona::gui
