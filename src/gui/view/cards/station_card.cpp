// The card "STATIONS PROBABLES": the memories and the schedule's broadcasters within 2 kHz of
// the tuned frequency, each a row to click (recall or tune in AM) with a web search button.
#include "veltrona/gui/cards/station_card.hpp"

#include <imgui.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "veltrona/app/memory_form.hpp"
#include "veltrona/database/broadcast_days.hpp"
#include "veltrona/gui/cards/list_look.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/list_row.hpp"
#include "veltrona/gui/windows/group_look.hpp"

namespace veltrona::gui {

namespace {

// This is the "±2 kHz" window from the empty-list message, in the same units as the frequencies
// compared.
constexpr std::int64_t kNearbyWindow = 2'000;
constexpr float kRowHeight = 24.0f;
constexpr float kSearchButtonRoom = 32.0f;
constexpr float kMaxListHeight = 280.0f;

// The pointers point into app.memories and are used only within this frame's drawing.
std::vector<const database::MemoryEntry*> nearby_memories(const app::ControllerApp& app) {
  std::vector<const database::MemoryEntry*> near;
  for (const auto& memory : app.memories)
    if (app::within(memory.frequency, app.vfo().frequency, kNearbyWindow)) near.push_back(&memory);
  return near;
}

// The row's web search button at its right; true when clicked.
bool search_button() {
  // The button follows its row on the same line. Its "ℹ" label repeats in every row, and the
  // caller's PushID keeps the IDs apart.
  ImGui::SameLine();
  const bool clicked = ImGui::Button("ℹ");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Rechercher la station sur Google");
  return clicked;
}

// This is a 4-point gap below each row.
void after_line() {
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
}

bool memory_line(const PanelContext& context, const database::MemoryEntry& memory, float width) {
  const ListLook& look = list_look();
  const ListRowState row = list_row("##nearby_memory", ImVec2(width, kRowHeight));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The fill and outline go down first, and the hover tint is drawn over them.
  draw->AddRectFilled(row.min, row.max, look.memory_station_fill, kListRounding);
  draw->AddRect(row.min, row.max, look.memory_station_outline, kListRounding, 0, 1.0f);
  if (row.hovered) draw->AddRectFilled(row.min, row.max, look.station_hover, kListRounding);
  const Fonts& fonts = context.fonts;
  // Each row_text returns the x where its text ended, so the fields follow one another with
  // kRowTextGap between them.
  float x = row.min.x + kRowTextGap;
  x = row_text(row, x, fonts.regular_10, kCaptionBlue.packed(), "★ MEM") + kRowTextGap;
  x = row_text(row, x, fonts.regular, IM_COL32_WHITE, mhz_text(memory.frequency, 6)) + kRowTextGap;
  row_text(row, x, fonts.regular_11, IM_COL32_WHITE, memory.name);
  if (search_button()) context.app.open_web_search(memory.name, memory.frequency);
  after_line();
  return row.clicked;
}

bool schedule_line(const PanelContext& context, const database::EibiEntry& entry, float width) {
  const ListLook& look = list_look();
  // A row is on air from the card's UTC date, hour and minute, the same time shown in the heading.
  const bool on_air = database::is_on_air(
      entry, database::UtcMoment{context.utc.date, context.utc.hour, context.utc.minute});
  const ListRowState row = list_row("##nearby_station", ImVec2(width, kRowHeight));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Rows that are on air keep their green look and get no hover tint.
  if (on_air) {
    draw->AddRectFilled(row.min, row.max, look.on_air_fill, kListRounding);
    draw->AddRect(row.min, row.max, look.on_air_outline, kListRounding, 0, 1.0f);
  } else if (row.hovered) {
    draw->AddRectFilled(row.min, row.max, look.station_hover, kListRounding);
  }
  const Fonts& fonts = context.fonts;
  float x = row.min.x + kRowTextGap;
  x = row_text(row, x, fonts.regular_10, (on_air ? kOnAirGreen : kListGrey).packed(),
               on_air ? "●" : "○") +
      kRowTextGap;
  x = row_text(row, x, fonts.regular_10, kTimeYellow.packed(), "[" + entry.time + "]") +
      kRowTextGap;
  row_text(row, x, fonts.regular_11, on_air ? IM_COL32_WHITE : kListGrey.packed(), entry.station);
  if (search_button()) context.app.open_web_search(entry.station, entry.frequency);
  after_line();
  return row.clicked;
}

void station_list(const PanelContext& context,
                  const std::vector<const database::MemoryEntry*>& near) {
  app::ControllerApp& app = context.app;
  begin_bounded_list("##nearby_list", kMaxListHeight);
  // The row width leaves 32 points for the search button on its right. It is clamped at 0 when the
  // list is narrower than that.
  const float width = std::max(0.0f, ImGui::GetContentRegionAvail().x - kSearchButtonRoom);

  std::optional<database::MemoryEntry> recalled;
  for (std::size_t i = 0; i < near.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    // A copy is kept rather than the pointer, so the recall does not depend on the pointed-to list
    // staying as it is.
    if (memory_line(context, *near[i], width)) recalled = *near[i];  // the last one wins
    ImGui::PopID();
  }
  // Recalled before the schedule lines, which then show the lists the recall refreshed.
  if (recalled) app::recall_memory(app, *recalled);

  std::optional<std::uint64_t> tuned;
  for (std::size_t i = 0; i < app.nearby_stations.size(); ++i) {
    // Schedule IDs continue after the memory IDs (n, n + 1, …), so the two kinds of row never
    // share an ID.
    ImGui::PushID(static_cast<int>(near.size() + i));
    if (schedule_line(context, app.nearby_stations[i], width))
      tuned = app.nearby_stations[i].frequency;
    ImGui::PopID();
  }
  // end_bounded_list reports a need for another frame, which is passed on to the repaint request.
  if (end_bounded_list("##nearby_list")) app.environment.repaint.request_repaint();
  // Tuning waits until the loop and the list are done, so it cannot change nearby_stations while
  // they are being walked.
  if (tuned) app.tune_to(*tuned, Mode::Am);
}

}  // namespace

void draw_station_card(const PanelContext& context, float width) {
  const Card card("##stations_card", width);
  // snprintf cuts the heading to 63 characters plus the terminator if it would be longer.
  char heading[64];
  std::snprintf(heading, sizeof heading, "STATIONS PROBABLES (UTC %02d:%02d)", context.utc.hour,
                context.utc.minute);
  ImGui::PushFont(context.fonts.bold_13);
  ImGui::TextColored(kCaptionBlue.vec4(), "%s", heading);
  ImGui::PopFont();
  ImGui::Dummy(ImVec2(0.0f, 6.0f));

  const auto near = nearby_memories(context.app);
  // The list is skipped only when both sources are empty. Otherwise each source shows whatever
  // rows it has.
  if (near.empty() && context.app.nearby_stations.empty()) {
    ImGui::TextColored(kListGrey.vec4(), "Aucune station à ±2 kHz.");
    return;
  }
  station_list(context, near);
}

}  // namespace veltrona::gui
