// The card frame: content inset by its margin, the given width exactly, its fill behind the
// content, and one item covering the whole card.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/imgui_allocations.hpp"
#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::gui {
namespace {

using testing::Box;
using testing::UiHarness;

TEST(Card, InsetsContentNarrowsItsRegionAndCoversTheGivenWidth) {
  UiHarness ui;
  const ImVec2 origin(50, 60);
  float inner_available = 0;
  bool card_hovered = false;
  ImVec2 after;
  const auto body = UiHarness::in_window([&] {
    apply_theme(ImGui::GetStyle());
    ImGui::SetCursorScreenPos(origin);
    {
      const Card card("##card", 300);
      inner_available = ImGui::GetContentRegionAvail().x;
      ImGui::Button("Inner", ImVec2(100, 40));
    }
    card_hovered = ImGui::IsItemHovered();
    after = ImGui::GetCursorScreenPos();
  });
  ui.move_mouse(ImVec2(origin.x + 290, origin.y + 5));  // inside the card, outside the button
  ui.frames(2, body);

  const auto button = ui.item("Inner");
  ASSERT_TRUE(button.has_value());
  EXPECT_FLOAT_EQ(button->box.min.x, origin.x + kCardMargin);
  EXPECT_FLOAT_EQ(button->box.min.y, origin.y + kCardMargin);
  EXPECT_EQ(button->id, UiHarness::id_of("Test", {"##card", "Inner"}));
  EXPECT_FLOAT_EQ(inner_available, 300 - 2 * kCardMargin);

  const Box area{ImVec2(0, 0), ImVec2(1300, 900)};
  const auto fill = ui.drawn().colour_bounds(kCardFill.packed(), area);
  ASSERT_TRUE(fill.has_value());
  EXPECT_NEAR(fill->min.x, origin.x, 1.0f);
  EXPECT_NEAR(fill->max.x, origin.x + 300, 1.0f);
  EXPECT_NEAR(fill->max.y, origin.y + 40 + 2 * kCardMargin, 1.0f);
  EXPECT_TRUE(ui.drawn().has_colour(kCardBorder.packed(), area));
  EXPECT_TRUE(card_hovered);
  EXPECT_FLOAT_EQ(after.y, origin.y + 40 + 2 * kCardMargin + ImGui::GetStyle().ItemSpacing.y);

  // Painter's order: the fill comes before the button it frames.
  const auto colours = ui.drawn().colours_in(Box{button->box.min, button->box.max});
  const auto at = [&](ImU32 c) { return std::find(colours.begin(), colours.end(), c); };
  ASSERT_NE(at(kCardFill.packed()), colours.end());
  ASSERT_NE(at(kIdleWidgetFill.packed()), colours.end()) << "button fill missing";
  EXPECT_LT(at(kCardFill.packed()), at(kIdleWidgetFill.packed()));
}

// Cards are laid out in every frame: a card's channels keep the room they grew to, so a frame
// like the last one grows nothing again.
TEST(Card, AFrameLikeTheLastAllocatesNothing) {
  UiHarness ui;
  const auto body = UiHarness::in_window([] {
    apply_theme(ImGui::GetStyle());
    const Card card("##card", 300);
    for (int row = 0; row < 40; ++row) {
      ImGui::PushID(row);
      ImGui::Button("rangée", ImVec2(120, 18));
      ImGui::PopID();
    }
  });
  ui.frames(3, body);
  const testing::ImGuiAllocations allocations;
  ui.frames(2, body);
  EXPECT_EQ(allocations.count(), 0u);
}

TEST(Card, NestedCardsEachDrawTheirFrame) {
  UiHarness ui;
  ui.frame(UiHarness::in_window([] {
    apply_theme(ImGui::GetStyle());
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    const Card outer("##outer");
    ImGui::TextUnformatted("dehors");
    const Card inner("##inner");
    ImGui::TextUnformatted("dedans");
  }));
  const auto outer_text = ui.drawn().find_text("dehors");
  const auto inner_text = ui.drawn().find_text("dedans");
  ASSERT_TRUE(outer_text && inner_text);
  EXPECT_NEAR(inner_text->box.min.x - outer_text->box.min.x, kCardMargin, 1.0f);
  const auto fill = ui.drawn().colour_bounds(kCardFill.packed(), Box{{0, 0}, {1300, 900}});
  ASSERT_TRUE(fill.has_value());
  EXPECT_GT(fill->max.y, inner_text->box.max.y + 2 * kCardMargin - 1.0f);
}

}  // namespace
}  // namespace veltrona::gui
