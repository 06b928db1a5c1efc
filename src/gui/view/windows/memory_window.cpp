// The floating window "Gestionnaire des Mémoires SQL": the editor that adds or changes a
// memory, then the memories by category in collapsible sections, each row recalling its memory
// and carrying its delete and edit buttons.
#include "veltrona/gui/windows/memory_window.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "veltrona/app/memory_form.hpp"
#include "veltrona/gui/cards/list_look.hpp"
#include "veltrona/gui/widgets/list_row.hpp"
#include "veltrona/gui/windows/group_look.hpp"

namespace veltrona::gui {

namespace {

constexpr float kColumnGap = 10.0f;
constexpr float kRowHeight = 26.0f;
constexpr float kMaxListHeight = 210.0f;
constexpr Rgb kListHeading{220, 220, 220};

// A button on the category line and the exact text it writes into the form. Sections group
// memories by equal text, so these strings must match the stored categories byte for byte.
struct CategoryShortcut {
  const char* button;
  const char* category;  // as stored in the seed memories, U+FE0F included
};
constexpr std::array<CategoryShortcut, 4> kCategoryShortcuts = {{
    {"Urgence", "🔴 URGENCE & SÉCURITÉ HF"},
    {"SWL", "📻 RADIODIFFUSION (SWL)"},
    {"Aéro", "✈️ AVIATION & VOLMET"},
    {"Heure", "⏰ SIGNAUX HORAIRES"},
}};

struct ModeChoice {
  Mode mode;
  const char* variant_name;  // the combo's closed text
};
// The modes the editor offers, in combo order.
constexpr std::array<ModeChoice, 5> kModes = {{
    {Mode::Lsb, "Lsb"},
    {Mode::Usb, "Usb"},
    {Mode::Am, "Am"},
    {Mode::Cw, "Cw"},
    {Mode::Fm, "Fm"},
}};

const char* variant_name(Mode mode) {
  for (const ModeChoice& choice : kModes)
    if (choice.mode == mode) return choice.variant_name;
  // Any other mode shows "Am" as the combo's closed text, while the form keeps its own mode.
  return "Am";
}

void tooltip(const char* text) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// Each of the editor's two columns takes half the width, less the gap between them.
float column_width() {
  // An available width of 650 gives (650 − 10) × 0.5 = 320 per column, and never less than 100.
  return std::max(100.0f, (ImGui::GetContentRegionAvail().x - kColumnGap) * 0.5f);
}

void category_column(app::ControllerApp& app, float width) {
  ImGui::BeginGroup();
  ImGui::TextUnformatted("Catégorie / Bande :");
  // The combo of existing categories appears only when there are memories. The text field then
  // gives up 110 points plus one spacing, and keeps at least 60.
  const float combo_room = app.memories.empty() ? 0.0f : 110.0f + ImGui::GetStyle().ItemSpacing.x;
  ImGui::SetNextItemWidth(std::max(60.0f, width - combo_room));
  ImGui::InputText("##form_category", &app.memory_form_category);
  if (!app.memories.empty()) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110.0f);
    if (ImGui::BeginCombo("##existing_categories_cb", "Existantes ▾",
                          ImGuiComboFlags_NoArrowButton)) {
      for (const std::string& category : app::memory_categories(app.memories)) {
        if (ImGui::Selectable(category.c_str(), category == app.memory_form_category))
          app.memory_form_category = category;
      }
      ImGui::EndCombo();
    }
  }
  // The shortcut buttons share one line.
  for (std::size_t i = 0; i < kCategoryShortcuts.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (ImGui::Button(kCategoryShortcuts[i].button))
      app.memory_form_category = kCategoryShortcuts[i].category;
  }
  ImGui::EndGroup();
}

void labelled_field(const char* label, const char* id, std::string& text, float width) {
  ImGui::BeginGroup();
  ImGui::TextUnformatted(label);
  ImGui::SetNextItemWidth(width);
  ImGui::InputText(id, &text);
  ImGui::EndGroup();
}

void mode_column(app::ControllerApp& app) {
  ImGui::BeginGroup();
  ImGui::TextUnformatted("Mode :");
  ImGui::SetNextItemWidth(100.0f);
  if (ImGui::BeginCombo("##edit_mode_cb", variant_name(app.memory_form_mode))) {
    for (const ModeChoice& choice : kModes) {
      const std::string entry(mode_text(choice.mode));
      if (ImGui::Selectable(entry.c_str(), app.memory_form_mode == choice.mode))
        app.memory_form_mode = choice.mode;
    }
    ImGui::EndCombo();
  }
  ImGui::EndGroup();
}

// Button i stands for first_value + i: the filter row gives 1 to 3 and the preamp row 0 to 2. A
// value outside that range leaves no button marked.
template <std::size_t N>
void radio_row(const char* label, const std::array<const char*, N>& choices,
               std::uint8_t first_value, std::uint8_t& value) {
  ImGui::TextUnformatted(label);
  for (std::size_t i = 0; i < N; ++i) {
    ImGui::SameLine();
    const auto choice = static_cast<std::uint8_t>(first_value + i);
    if (ImGui::RadioButton(choices[i], value == choice)) value = choice;
  }
}

void action_line(app::ControllerApp& app) {
  const bool editing = app.memory_form_editing_id.has_value();
  // Storing is offered only while memory_form_valid accepts the form. Its label tells whether it
  // adds a memory or saves changes to the one being edited.
  ImGui::BeginDisabled(!app::memory_form_valid(app));
  if (ImGui::Button(editing ? "Enregistrer les Modifications" : "➕ Ajouter à la Base"))
    app::store_memory_form(app);
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button("Capturer l'état actuel")) app::capture_live_state(app);
  tooltip("Remplit le formulaire avec l'état en direct.");
  // Cancel is offered only while a memory is being edited.
  if (editing) {
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) app::cancel_memory_edit(app);
  }
}

void editor(app::ControllerApp& app) {
  // The frame closes when group goes out of scope after action_line, so the whole editor sits
  // inside it.
  const GroupFrame group("##memory_editor");
  const bool editing = app.memory_form_editing_id.has_value();
  ImGui::TextColored(kCaptionBlue.vec4(), "%s",
                     editing ? "Modifier la mémoire" : "➕ Ajouter une mémoire");
  ImGui::Dummy(ImVec2(0.0f, 5.0f));

  // Taken once, before the first column is drawn, so both rows use the same width even as the
  // cursor moves.
  const float width = column_width();
  category_column(app, width);
  ImGui::SameLine(0.0f, kColumnGap);
  labelled_field("Description / Nom :", "##form_name", app.memory_form_name, width);
  ImGui::Dummy(ImVec2(0.0f, 5.0f));

  labelled_field("Fréquence (MHz) :", "##form_frequency", app.memory_form_frequency, width);
  ImGui::SameLine(0.0f, kColumnGap);
  mode_column(app);
  ImGui::Dummy(ImVec2(0.0f, 5.0f));

  ImGui::Checkbox("Mode DATA (D)", &app.memory_form_is_data);
  ImGui::SameLine(0.0f, kColumnGap);
  radio_row("Filtre :", std::array<const char*, 3>{"FIL1", "FIL2", "FIL3"}, 1,
            app.memory_form_filter);
  ImGui::SameLine(0.0f, kColumnGap);
  radio_row("P.AMP :", std::array<const char*, 3>{"OFF", "AMP1", "AMP2"}, 0,
            app.memory_form_preamp);
  ImGui::Dummy(ImVec2(0.0f, 10.0f));

  action_line(app);
}

void list_header(app::ControllerApp& app) {
  ImGui::TextColored(kListHeading.vec4(), "Liste des Mémoires Actuelles");
  const ImGuiStyle& style = ImGui::GetStyle();
  const char* expand = "➕ Tout Déplier";
  const char* collapse = "➖ Tout Replier";
  // Covers both labels, FramePadding on each side of each button, and the spacing between the two
  // buttons.
  const float buttons = ImGui::CalcTextSize(expand).x + ImGui::CalcTextSize(collapse).x +
                        style.FramePadding.x * 4.0f + style.ItemSpacing.x;
  // Pushes the buttons to the right edge, but never over the heading when the window is narrow.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - buttons));
  if (ImGui::Button(expand)) app.memory_expand_request = app::ExpandRequest::ExpandAll;
  ImGui::SameLine();
  if (ImGui::Button(collapse)) app.memory_expand_request = app::ExpandRequest::CollapseAll;
}

// "[USB-D / FIL2 / AMP0]"
std::string settings_tag(const database::MemoryEntry& memory) {
  std::string tag = "[" + std::string(mode_text(memory.mode));
  if (memory.is_data) tag += "-D";
  // The filter and preamp numbers are printed as stored.
  tag += " / FIL" + std::to_string(memory.filter) + " / AMP" + std::to_string(memory.preamp) + "]";
  return tag;
}

enum class RowAction { None, Recall, Delete, Edit };

RowAction memory_row(const PanelContext& context, const database::MemoryEntry& memory) {
  const ListLook& look = list_look();
  const ListRowState row =
      list_row("##memory_row", ImVec2(ImGui::GetContentRegionAvail().x, kRowHeight));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // A memory within app::kOnFrequencyTolerance of the VFO frequency is filled and outlined;
  // otherwise, hovering gets a plain fill.
  if (app::within(memory.frequency, context.app.vfo().frequency, app::kOnFrequencyTolerance)) {
    draw->AddRectFilled(row.min, row.max, look.on_frequency_fill, kListRounding);
    draw->AddRect(row.min, row.max, look.on_frequency_outline, kListRounding, 0, 1.0f);
  } else if (row.hovered) {
    draw->AddRectFilled(row.min, row.max, look.hover);
  }
  const Fonts& fonts = context.fonts;
  float x = row.min.x + kRowTextGap;
  // row_text returns the x after its text, and each piece then moves x on by kRowTextGap.
  x = row_text(row, x, fonts.regular, IM_COL32_WHITE, mhz_text(memory.frequency, 7) + " MHz") +
      kRowTextGap;
  x = row_text(row, x, fonts.regular_11, kRowTag.packed(), settings_tag(memory)) + kRowTextGap;

  // The two buttons at the row's right end, laid over the row so that they take its clicks.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float button_width = ImGui::GetFrameHeight() + style.FramePadding.x;
  // Leaves room for two buttons, the spacing between them, and 2 points more at the row's end.
  const float buttons_left = row.max.x - 2.0f * button_width - style.ItemSpacing.x - 2.0f;
  // The name is clipped where the buttons start, so a long name does not run under them.
  ImGui::PushClipRect(row.min, ImVec2(buttons_left, row.max.y), true);
  row_text(row, x, fonts.regular, IM_COL32_WHITE, memory.name);
  ImGui::PopClipRect();

  // The cursor is moved to place the buttons and put back afterwards, so the next row starts below
  // this one.
  const ImVec2 after_row = ImGui::GetCursorScreenPos();
  // Centres the buttons in the row: a frame height of 20 gives (26 − 20) × 0.5 = 3 points below
  // the row's top.
  const float button_y = row.min.y + (kRowHeight - ImGui::GetFrameHeight()) * 0.5f;
  // A button's action is set after the row's click, so the button wins when both register.
  RowAction action = row.clicked ? RowAction::Recall : RowAction::None;
  ImGui::SetCursorScreenPos(ImVec2(buttons_left, button_y));
  if (ImGui::Button("🗑", ImVec2(button_width, 0.0f))) action = RowAction::Delete;
  tooltip("Supprimer");
  ImGui::SameLine();
  if (ImGui::Button("✏", ImVec2(button_width, 0.0f))) action = RowAction::Edit;
  tooltip("Modifier");
  ImGui::SetCursorScreenPos(after_row);
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  return action;
}

void memory_list(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  begin_bounded_list("##memory_list", kMaxListHeight);
  if (app.memories.empty()) ImGui::TextUnformatted("Aucune mémoire enregistrée.");

  // Acted on after the whole list is drawn: a delete or a recall changes the lists.
  std::optional<database::MemoryEntry> recalled;
  std::optional<database::MemoryEntry> deleted;
  std::optional<database::MemoryEntry> edited;
  for (const std::string& category : app::memory_categories(app.memories)) {
    // The expand request is applied to every header drawn this frame and cleared after the loop,
    // so it acts only once.
    if (app.memory_expand_request != app::ExpandRequest::None)
      ImGui::SetNextItemOpen(app.memory_expand_request == app::ExpandRequest::ExpandAll);
    // The section's identity is its whole text, trailing spaces and "##" included.
    if (!ImGui::TreeNodeEx(category.c_str(), ImGuiTreeNodeFlags_CollapsingHeader, "%s",
                           category.c_str()))
      continue;
    // Row IDs are pushed under the category's ID and then the memory's id.
    ImGui::PushID(category.c_str());
    // Each open section scans every memory and keeps those whose category text is equal.
    for (const auto& memory : app.memories) {
      if (memory.category != category) continue;
      ImGui::PushID(memory.id);
      switch (memory_row(context, memory)) {
        case RowAction::Recall:
          recalled = memory;  // the last one drawn wins
          break;
        case RowAction::Delete:
          deleted = memory;
          break;
        case RowAction::Edit:
          edited = memory;
          break;
        case RowAction::None:
          break;
      }
      ImGui::PopID();
    }
    ImGui::PopID();
  }
  // The list's height follows last frame's content, so a change of content asks for another frame
  // to show the new height.
  if (end_bounded_list("##memory_list")) app.environment.repaint.request_repaint();
  app.memory_expand_request = app::ExpandRequest::None;

  // Applied after the loop, in the order delete, edit, recall.
  if (deleted) app::request_memory_delete(app, *deleted);
  if (edited) app::edit_memory(app, *edited);
  if (recalled) app::recall_memory(app, *recalled);
}

constexpr const char* kDeletePopup = "Supprimer la mémoire";

// Asks before a memory goes. The modal takes every click while it is open, and its own button
// does nothing in the frame it appears, so the second click of a double click on 🗑 deletes
// nothing, wherever it lands.
void delete_confirmation(app::ControllerApp& app) {
  if (!app.memory_delete_pending) return;
  // Opened once, then kept open while a delete is pending.
  if (!ImGui::IsPopupOpen(kDeletePopup)) ImGui::OpenPopup(kDeletePopup);
  // Nothing more to draw while the modal is not shown.
  if (!ImGui::BeginPopupModal(kDeletePopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  const bool appearing = ImGui::IsWindowAppearing();
  ImGui::Text("Supprimer « %s » ?", app.memory_delete_pending->name.c_str());
  ImGui::Dummy(ImVec2(0.0f, 5.0f));
  if (ImGui::Button("Supprimer##confirm_delete") && !appearing) {
    app::confirm_memory_delete(app);
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  // Escape cancels too; false means a held key does not repeat.
  if (ImGui::Button("Annuler##cancel_delete") ||
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    app::cancel_memory_delete(app);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace

void draw_memory_window(const PanelContext& context, bool& open) {
  (void)open;
  editor(context.app);
  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  ImGui::Separator();
  list_header(context.app);
  memory_list(context);
  // Drawn last, so it sees whatever the list left pending in this frame.
  delete_confirmation(context.app);
}

}  // namespace veltrona::gui
