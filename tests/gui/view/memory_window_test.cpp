// The memory manager window and the "MEM." tab, in the harness with the real view code: the
// editor's states and validity, capture, the category sections, the rows' fills and buttons,
// and recalls reaching the radio link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <variant>

#include "station_scene.hpp"
#include "veltrona/app/memory_form.hpp"
#include "veltrona/gui/cards/memory_tab.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;
constexpr const char* kWindow = "Gestionnaire des Mémoires SQL";
// Sorts before every seed category (digits come before the emoji's bytes), so that its
// section is the first of the list and its rows are in view.
const std::string kTests = "0 Essais";

// A panel scene sized 1300 by 1000 with the memory manager window already open. Two frames are
// drawn in the constructor so that the window's items and texts are on record before a test looks
// one up by label.
struct MemoryWindowScene : PanelScene {
  MemoryWindowScene() : PanelScene(ImVec2(1300, 1000)) {
    app.show_memory_window = true;
    ui.frames(2, whole_frame());
  }
  void frame() { ui.frame(whole_frame()); }
  void click(std::string_view label) { ui.click(label, whole_frame()); }
  // A frame first puts the category's header on record, so that the click can find it by its
  // label.
  void open_section(const std::string& category) {
    frame();
    click(category);
    ui.frames(2, whole_frame());  // the list takes the height of the rows it now holds
  }
  // The row's own button labelled `label`.
  std::optional<ItemRecord> row_button(const std::string& name, std::string_view label) {
    const auto band = window_row(name);
    if (!band) return std::nullopt;
    for (const auto& item : ui.items_labelled(label))
      if (band->contains(item.box.centre())) return item;
    return std::nullopt;
  }
  void hover_and_rest(ImVec2 where) {
    ui.move_mouse(where);
    ui.frames(40, whole_frame());  // tooltips wait for the pointer to rest
  }
  // A section is open when its header is followed by rows before the next header. Rows hidden
  // by the scroll area are not recorded, so this looks at the room they take instead.
  std::optional<bool> section_open(const std::string& category) {
    const auto header = ui.item(category);
    if (!header) return std::nullopt;
    std::optional<float> next;
    for (const auto& other : app::memory_categories(app.memories)) {
      const auto other_header = ui.item(other);
      if (other_header && other_header->box.min.y > header->box.min.y)
        next = std::min(next.value_or(FLT_MAX), other_header->box.min.y);
    }
    if (!next) return std::nullopt;  // the last section: nothing below to measure by
    return *next - header->box.max.y > 20.0f;
  }
  std::optional<Box> window_row(const std::string& name) { return row_band(name, true); }
};

TEST(MemoryWindow, DeletingTheLastMemoryWritesTheSeedsBack) {
  MemoryWindowScene scene;
  {
    const auto connection = scene.app.database.open_connection();
    // This removes the seeds as well, so the memory added next is the only one, as the assertion
    // below checks.
    ASSERT_TRUE(connection->execute("DELETE FROM memories").ok());
  }
  scene.add_memory(kTests, "The only one", 7'100'000);
  ASSERT_EQ(scene.app.memories.size(), 1u);
  scene.open_section(kTests);
  ASSERT_EQ(scene.ui.items_labelled("🗑").size(), 1u);
  // The 🗑 only asks. The extra frame lays out the confirmation's button before it is clicked.
  scene.click("🗑");
  scene.frame();
  scene.click("Supprimer##confirm_delete");
  // 23 is the seed count the other tests start from: deleting the last memory brings the whole set
  // back, both in memory and in the database.
  EXPECT_EQ(scene.app.memories.size(), 23u);
  EXPECT_EQ(scene.app.database.load_memories().size(), 23u);
  EXPECT_EQ(scene.memory_named("The only one"), nullptr);
}

// The next row's 🗑 comes under the pointer once a row has gone: a double click must not take
// two memories, nor one without asking.
TEST(MemoryWindow, DeleteAsksFirstAndADoubleClickDeletesNothing) {
  MemoryWindowScene scene;
  scene.add_memory(kTests, "Alpha", 7'000'000);
  scene.add_memory(kTests, "Bravo", 7'100'000);
  const std::size_t before = scene.app.memories.size();
  scene.open_section(kTests);
  const auto alpha = scene.row_button("Alpha", "🗑");
  ASSERT_TRUE(alpha.has_value());
  // Both clicks land at the same point on Alpha's 🗑, and the next frame must still show the
  // question about Alpha with nothing deleted.
  scene.ui.click_at(alpha->box.centre(), scene.whole_frame());
  scene.ui.click_at(alpha->box.centre(), scene.whole_frame());
  scene.frame();
  EXPECT_EQ(scene.app.memories.size(), before);
  EXPECT_EQ(scene.app.database.load_memories().size(), before);
  EXPECT_TRUE(scene.text_holding("Supprimer « Alpha » ?").has_value());

  // Cancelling must clear the pending deletion and remove the question, and every memory must
  // stay.
  scene.click("Annuler##cancel_delete");
  scene.frame();
  EXPECT_FALSE(scene.app.memory_delete_pending.has_value());
  EXPECT_FALSE(scene.text_holding("Supprimer « Alpha » ?").has_value());
  EXPECT_EQ(scene.app.memories.size(), before);

  // Bravo goes through the same question, and only Bravo is removed.
  scene.ui.click_at(scene.row_button("Bravo", "🗑")->box.centre(), scene.whole_frame());
  scene.frame();
  scene.click("Supprimer##confirm_delete");
  EXPECT_EQ(scene.app.memories.size(), before - 1);
  EXPECT_EQ(scene.memory_named("Bravo"), nullptr);
  ASSERT_NE(scene.memory_named("Alpha"), nullptr);
}

TEST(MemoryWindow, EditThenStoreChangesTheRowAndEditingAMemoryDeletedMeanwhileStoresNothing) {
  MemoryWindowScene scene;
  // The arguments after the frequency are the mode, the data flag, the filter and the preamp, as
  // the form's fields read back below.
  scene.add_memory(kTests, "Veronica", 6'200'000, Mode::Usb, true, 3, 2);
  const std::int32_t id = scene.memory_named("Veronica")->id;
  scene.open_section(kTests);
  const auto edit = scene.row_button("Veronica", "✏");
  ASSERT_TRUE(edit.has_value());
  scene.ui.click_at(edit->box.centre(), scene.whole_frame());
  EXPECT_EQ(scene.app.memory_form_editing_id, id);
  EXPECT_EQ(scene.app.memory_form_category, kTests);
  EXPECT_EQ(scene.app.memory_form_name, "Veronica");
  // The form shows the frequency in MHz with six decimals: 6'200'000 Hz becomes "6.200000".
  EXPECT_EQ(scene.app.memory_form_frequency, "6.200000");
  EXPECT_EQ(scene.app.memory_form_mode, Mode::Usb);
  EXPECT_TRUE(scene.app.memory_form_is_data);
  EXPECT_EQ(scene.app.memory_form_filter, 3);
  EXPECT_EQ(scene.app.memory_form_preamp, 2);
  scene.frame();
  // While editing, the editor's heading changes and an "Annuler" button appears. Both go back to
  // the adding state at the end of this test.
  EXPECT_TRUE(scene.text_box("Modifier la mémoire").has_value());
  EXPECT_TRUE(scene.ui.item("Annuler").has_value());

  scene.app.memory_form_name = "Veronica 2";
  scene.click("Enregistrer les Modifications");
  EXPECT_FALSE(scene.app.memory_form_editing_id.has_value());
  ASSERT_NE(scene.memory_named("Veronica 2"), nullptr);
  EXPECT_EQ(scene.memory_named("Veronica 2")->id, id);
  EXPECT_EQ(scene.memory_named("Veronica 2")->frequency, 6'200'000u);
  // Still 23 seeds plus one: storing an edit replaces the row, which keeps its id, instead of
  // adding another.
  EXPECT_EQ(scene.app.memories.size(), 24u);
  EXPECT_TRUE(scene.app.memory_form_name.empty());
  EXPECT_TRUE(scene.app.memory_form_frequency.empty());

  // "Annuler" leaves editing and empties the name and frequency.
  app::edit_memory(scene.app, *scene.memory_named("Veronica 2"));
  scene.frame();
  scene.click("Annuler");
  EXPECT_FALSE(scene.app.memory_form_editing_id.has_value());
  EXPECT_TRUE(scene.app.memory_form_name.empty());

  // Again, but the row disappears before the store.
  app::edit_memory(scene.app, *scene.memory_named("Veronica 2"));
  // The row is deleted straight in the database, behind the window's back. Storing the edit
  // afterwards must leave editing without bringing the row back under its new name.
  ASSERT_TRUE(scene.app.database.delete_memory(id).ok());
  scene.app.memory_form_name = "Ghost";
  scene.frame();
  scene.click("Enregistrer les Modifications");
  EXPECT_FALSE(scene.app.memory_form_editing_id.has_value());
  EXPECT_EQ(scene.app.memories.size(), 23u);
  EXPECT_EQ(scene.memory_named("Ghost"), nullptr);
  scene.frame();
  EXPECT_TRUE(scene.text_box("➕ Ajouter une mémoire").has_value());
  EXPECT_FALSE(scene.ui.item("Annuler").has_value());
}

// Each case is a fresh scene. A comma counts as a decimal point. A second dot, an empty frequency,
// or a category or name made only of blanks stores nothing.
TEST(MemoryWindow, StoreButtonWorksOnlyForAValidForm) {
  struct Case {
    const char* category;
    const char* name;
    const char* frequency;
    std::optional<std::uint64_t> stored_hz;
  };
  const Case cases[] = {
      {"Test", "Valid comma", "7,1", 7'100'000}, {"Test", "Valid point", "14.074", 14'074'000},
      {"Test", "Twice dotted", "14.074.5", {}},  {"Test", "Empty", "", {}},
      {"   ", "Blank category", "7.1", {}},      {"Test", " \t", "7.1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " / " << c.frequency);
    MemoryWindowScene scene;
    scene.app.memory_form_category = c.category;
    scene.app.memory_form_name = c.name;
    scene.app.memory_form_frequency = c.frequency;
    scene.frame();
    scene.click("➕ Ajouter à la Base");
    // 24 after a valid store (23 seeds plus the new one); 23 when the form is refused.
    EXPECT_EQ(scene.app.memories.size(), c.stored_hz ? 24u : 23u);
    if (c.stored_hz) {
      ASSERT_NE(scene.memory_named(c.name), nullptr);
      EXPECT_EQ(scene.memory_named(c.name)->frequency, *c.stored_hz);
      EXPECT_TRUE(scene.app.memory_form_frequency.empty());
      EXPECT_EQ(scene.app.memory_form_category, c.category);  // kept for the next entry
    } else {
      EXPECT_EQ(scene.app.memory_form_name, c.name);  // nothing stored, nothing cleared
    }
  }
}

// Categories are compared as stored, with no trimming, so "SWL" with one trailing space gets a
// header of its own, with a different id and a different place.
TEST(MemoryWindow, CategoryWithATrailingSpaceIsItsOwnSection) {
  MemoryWindowScene scene;
  const std::string swl = "📻 RADIODIFFUSION (SWL)";
  scene.click("SWL");
  EXPECT_EQ(scene.app.memory_form_category, swl);
  scene.app.memory_form_category = swl + " ";
  scene.app.memory_form_name = "Spaced";
  scene.app.memory_form_frequency = "9.41";
  scene.frame();
  scene.click("➕ Ajouter à la Base");
  scene.frame();
  ASSERT_NE(scene.memory_named("Spaced"), nullptr);
  EXPECT_EQ(scene.memory_named("Spaced")->category, swl + " ");
  const auto plain = scene.ui.items_labelled(swl);
  const auto spaced = scene.ui.items_labelled(swl + " ");
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(spaced.empty());
  EXPECT_NE(plain.front().id, spaced.front().id);
  EXPECT_NE(plain.front().box.min.y, spaced.front().box.min.y);
}

TEST(MemoryWindow, CategoryShortcutsAndTheExistingCategoriesCombo) {
  MemoryWindowScene scene;
  // Each shortcut button fills the form's category with a seed category's exact text.
  const std::pair<const char*, std::string> shortcuts[] = {
      {"Urgence", "🔴 URGENCE & SÉCURITÉ HF"},
      {"Aéro", "✈\xEF\xB8\x8F AVIATION & VOLMET"},  // with U+FE0F, as the seeds store it
      {"Heure", "⏰ SIGNAUX HORAIRES"},
      {"SWL", "📻 RADIODIFFUSION (SWL)"},
  };
  const auto categories = app::memory_categories(scene.app.memories);
  for (const auto& [button, category] : shortcuts) {
    scene.click(button);
    EXPECT_EQ(scene.app.memory_form_category, category);
    EXPECT_NE(std::find(categories.begin(), categories.end(), category), categories.end())
        << category << " is not a seed category";
  }
  // The combo has no visible label, so it is found by its id, computed along the window, editor
  // and combo id path.
  const auto combo =
      scene.ui.item(UiHarness::id_of(kWindow, {"##memory_editor", "##existing_categories_cb"}));
  ASSERT_TRUE(combo.has_value());
  EXPECT_TRUE(scene.text_holding("Existantes ▾").has_value());
  scene.ui.click_at(combo->box.centre(), scene.whole_frame());
  scene.frame();
  scene.click("⏰ SIGNAUX HORAIRES");
  EXPECT_EQ(scene.app.memory_form_category, "⏰ SIGNAUX HORAIRES");

  // The mode combo shows the variant's name and offers the stored texts.
  const auto mode = scene.ui.item(UiHarness::id_of(kWindow, {"##memory_editor", "##edit_mode_cb"}));
  ASSERT_TRUE(mode.has_value());
  // With the combo closed, "Am" is the only mode text expected here; clicking "CW" in the open
  // list then sets the mode.
  EXPECT_TRUE(scene.text_box("Am").has_value());
  scene.ui.click_at(mode->box.centre(), scene.whole_frame());
  scene.frame();
  scene.click("CW");
  EXPECT_EQ(scene.app.memory_form_mode, Mode::Cw);
}

// Capture copies the tuned VFO's frequency (as a MHz string), mode, filter and data flag, and the
// preamp, into the form. The name the operator already typed is left alone.
TEST(MemoryWindow, CaptureFillsTheFormFromTheLiveState) {
  MemoryWindowScene scene;
  scene.app.vfo().frequency = 14'074'000;
  scene.app.vfo().mode = Mode::Usb;
  scene.app.vfo().filter = 2;
  scene.app.vfo().data_mode = true;
  scene.app.preamp = 1;
  scene.app.memory_form_name = "Kept";
  scene.click("Capturer l'état actuel");
  EXPECT_EQ(scene.app.memory_form_frequency, "14.074000");
  EXPECT_EQ(scene.app.memory_form_mode, Mode::Usb);
  EXPECT_TRUE(scene.app.memory_form_is_data);
  EXPECT_EQ(scene.app.memory_form_filter, 2);
  EXPECT_EQ(scene.app.memory_form_preamp, 1);
  EXPECT_EQ(scene.app.memory_form_name, "Kept");
  scene.frame();
  EXPECT_TRUE(scene.text_box("Usb").has_value());  // the mode combo's closed text

  // The tooltip shows only after the pointer has rested, hence the forty frames.
  scene.hover_and_rest(scene.ui.item("Capturer l'état actuel")->box.centre());
  EXPECT_TRUE(scene.text_box("Remplit le formulaire avec l'état en direct.").has_value());
}

// The memory sits at 5'959'000 Hz. Tuned 1'000 Hz above or below, the row is still highlighted;
// 1'001 Hz away it is not, so the one kilohertz bound includes its ends.
TEST(MemoryWindow, RowOnFrequencyWithinOneKilohertz) {
  struct Case {
    std::uint64_t tuned;
    bool highlighted;
  };
  for (const Case c : {Case{5'960'000, true}, Case{5'960'001, false}, Case{5'958'000, true},
                       Case{5'957'999, false}}) {
    SCOPED_TRACE(c.tuned);
    MemoryWindowScene scene;
    scene.add_memory(kTests, "Kilohertz", 5'959'000);
    scene.app.vfo().frequency = c.tuned;
    scene.open_section(kTests);
    const auto band = scene.window_row("Kilohertz");
    ASSERT_TRUE(band.has_value());
    // The highlight is drawn as two translucent fills, and both are checked in the row's band.
    EXPECT_EQ(drew_premultiplied(scene.ui.drawn(), *band, {14, 50, 16, 40}), c.highlighted);
    EXPECT_EQ(drew_premultiplied(scene.ui.drawn(), *band, {30, 88, 33, 120}), c.highlighted);
  }
}

TEST(MemoryWindow, RowTextsAndHoverFill) {
  MemoryWindowScene scene;
  scene.add_memory(kTests, "Digital", 7'074'000, Mode::Usb, true, 2, 0);
  scene.add_memory(kTests, "Broadcast", 7'100'000, Mode::Am, false, 1, 1);
  scene.open_section(kTests);
  // Each row's tag reads mode (with "-D" when data), filter and preamp, in dim grey, while the
  // frequency is drawn in white with three digits before the point.
  EXPECT_TRUE(scene.text_box("[USB-D / FIL2 / AMP0]").has_value());
  EXPECT_TRUE(scene.text_box("[AM / FIL1 / AMP1]").has_value());
  const auto frequency = scene.ui.drawn().find_text("007.100 MHz");
  ASSERT_TRUE(frequency.has_value());
  EXPECT_EQ(frequency->colour, IM_COL32(255, 255, 255, 255));
  EXPECT_EQ(scene.ui.drawn().find_text("[AM / FIL1 / AMP1]")->colour, IM_COL32(96, 96, 96, 255));
  const auto band = scene.window_row("Digital");
  ASSERT_TRUE(band.has_value());
  EXPECT_FALSE(drew_premultiplied(scene.ui.drawn(), *band, {61, 61, 61, 12}));
  // The hover fill is absent until the pointer rests on the row's name for two frames.
  scene.ui.move_mouse(scene.text_holding("Digital", true)->box.centre());
  scene.ui.frames(2, scene.whole_frame());
  EXPECT_TRUE(drew_premultiplied(scene.ui.drawn(), *band, {61, 61, 61, 12}));
}

TEST(MemoryWindow, ExpandAllOpensEverySectionOnceAndCollapseAllClosesThem) {
  MemoryWindowScene scene;
  const auto categories = app::memory_categories(scene.app.memories);
  // The last category is left out because section_open cannot measure the last section.
  const std::vector<std::string> measured(categories.begin(), categories.end() - 1);
  for (const auto& category : measured)
    EXPECT_EQ(scene.section_open(category), false) << category;
  scene.click("➕ Tout Déplier");
  // The request is already used up when the click returns. A section closed by hand afterwards
  // must therefore stay closed while the others stay open.
  EXPECT_EQ(scene.app.memory_expand_request, app::ExpandRequest::None);
  scene.ui.frames(3, scene.whole_frame());
  for (const auto& category : measured)
    EXPECT_EQ(scene.section_open(category), true) << category;
  // One section closed by hand stays closed; the others stay open.
  scene.click(categories.front());
  scene.ui.frames(2, scene.whole_frame());
  EXPECT_EQ(scene.section_open(categories.front()), false);
  EXPECT_EQ(scene.section_open(measured.back()), true);
  scene.click("➖ Tout Replier");
  scene.ui.frames(2, scene.whole_frame());
  for (const auto& category : measured)
    EXPECT_EQ(scene.section_open(category), false) << category;
}

TEST(MemoryWindow, RowClickRecallsButItsButtonsDoNot) {
  MemoryWindowScene scene;
  scene.connect();
  scene.add_memory(kTests, "Recall me", 3'985'000, Mode::Lsb, true, 2, 1);
  scene.open_section(kTests);
  scene.ui.click_at(scene.text_holding("Recall me", true)->box.centre(), scene.whole_frame());
  EXPECT_EQ(scene.app.vfo().frequency, 3'985'000u);
  EXPECT_EQ(scene.app.vfo().mode, Mode::Lsb);
  EXPECT_EQ(scene.app.vfo().filter, 2);
  EXPECT_TRUE(scene.app.vfo().data_mode);
  EXPECT_EQ(scene.app.preamp, 1);
  // A recall sends exactly four commands, in this order. The filter is checked only in the local
  // state.
  const auto sent = scene.link->drain();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<cmd::SetFrequency>(sent[0]));
  EXPECT_TRUE(std::holds_alternative<cmd::SetMode>(sent[1]));
  EXPECT_TRUE(std::holds_alternative<cmd::SetDataMode>(sent[2]));
  EXPECT_TRUE(std::holds_alternative<cmd::SetPreamp>(sent[3]));

  scene.frame();
  scene.hover_and_rest(scene.row_button("Recall me", "🗑")->box.centre());
  EXPECT_TRUE(scene.text_box("Supprimer").has_value());
  scene.hover_and_rest(scene.row_button("Recall me", "✏")->box.centre());
  EXPECT_TRUE(scene.text_box("Modifier").has_value());
  // Clicking ✏ opens the row for editing, and the link must receive nothing from it.
  scene.ui.click_at(scene.row_button("Recall me", "✏")->box.centre(), scene.whole_frame());
  EXPECT_TRUE(scene.app.memory_form_editing_id.has_value());
  EXPECT_TRUE(scene.link->drain().empty()) << "the edit button recalled its row";
}

TEST(MemoryTab, CategoriesThenRowsAndAClickRecalls) {
  PanelScene scene;
  scene.connect();
  // Tuned 500 Hz above the seed "The Mighty KBC" (at 5'960'000 Hz), so its row in the tab is
  // highlighted. A click recalls the memory's own frequency, not the tuned one.
  scene.app.vfo().frequency = 5'960'500;
  const auto body = scene.in_window(gui::draw_memory_tab);
  scene.ui.frames(2, body);
  const auto heading = scene.ui.drawn().find_text("📻 RADIODIFFUSION (SWL)");
  ASSERT_TRUE(heading.has_value());
  EXPECT_EQ(heading->colour, IM_COL32(255, 200, 100, 255));
  const auto name = scene.text_holding("The Mighty KBC");
  ASSERT_TRUE(name.has_value());
  EXPECT_TRUE(scene.text_holding("05.960").has_value());
  const auto tag = scene.ui.drawn().find_text("[AM]");
  ASSERT_TRUE(tag.has_value());
  EXPECT_EQ(tag->colour, IM_COL32(96, 96, 96, 255));
  EXPECT_TRUE(
      drew_premultiplied(scene.ui.drawn(), *scene.row_band("The Mighty KBC"), {14, 50, 16, 40}));

  scene.ui.click_at(name->box.centre(), body);
  EXPECT_EQ(scene.app.vfo().frequency, 5'960'000u);
  EXPECT_EQ(scene.link->drain().size(), 4u);

  // With no memories at all, the tab draws only "Aucune mémoire.".
  scene.app.memories.clear();
  scene.ui.frame(body);
  EXPECT_TRUE(scene.text_box("Aucune mémoire.").has_value());
}

}  // namespace
}  // namespace veltrona::testing
