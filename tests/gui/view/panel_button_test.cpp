// The raised button: exact size, one click on release over it, sunken bevel while held,
// pressed-in face while active, hover wash, hand cursor and a centred caption.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::gui {
namespace {

using testing::Box;
using testing::UiHarness;

const ImVec2 kOrigin(100, 100);
constexpr float kWidth = 80;
constexpr float kHeight = 30;
constexpr Rgb kActive{200, 40, 40};
const Box kButton{kOrigin, ImVec2(kOrigin.x + kWidth, kOrigin.y + kHeight)};
// Everything the button draws, shadow included, with room for the pressed-in face.
const Box kArea{ImVec2(kOrigin.x - 2, kOrigin.y - 2),
                ImVec2(kOrigin.x + kWidth + 2, kOrigin.y + kHeight + 4)};

struct ButtonScene {
  const char* caption = "TX";
  bool active = false;
  int clicks = 0;
  std::vector<int> clicks_per_frame;
  ImVec2 cursor_after;

  UiHarness::Body body(UiHarness& ui) {
    return UiHarness::in_window([this, &ui] {
      ImGui::SetCursorScreenPos(kOrigin);
      const bool clicked =
          panel_button(caption, active, kActive, kWidth, kHeight, ui.fonts().regular_11);
      clicks += clicked ? 1 : 0;
      clicks_per_frame.push_back(clicked ? 1 : 0);
      cursor_after = ImGui::GetCursorScreenPos();
    });
  }
};

const ImVec2 kInside(kOrigin.x + 40, kOrigin.y + 15);
const ImVec2 kOutside(kOrigin.x + 300, kOrigin.y + 300);

TEST(PanelButton, ReservesExactlyItsSizeUnderItsCaptionId) {
  UiHarness ui;
  ButtonScene scene;
  ui.frame(scene.body(ui));
  const auto item = ui.item("TX");
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->id, UiHarness::id_of("Test", {"TX"}));
  EXPECT_FLOAT_EQ(item->box.min.x, kButton.min.x);
  EXPECT_FLOAT_EQ(item->box.min.y, kButton.min.y);
  EXPECT_FLOAT_EQ(item->box.max.x, kButton.max.x);
  EXPECT_FLOAT_EQ(item->box.max.y, kButton.max.y);
  EXPECT_FLOAT_EQ(scene.cursor_after.y, kButton.max.y + ImGui::GetStyle().ItemSpacing.y);
}

TEST(PanelButton, ClickIsReportedOnceOnReleaseOverTheButton) {
  UiHarness ui;
  ButtonScene scene;
  const auto body = scene.body(ui);
  ui.frame(body);
  ui.click_at(kInside, body);
  EXPECT_EQ(scene.clicks_per_frame, (std::vector<int>{0, 0, 0, 1}));
  ui.frames(3, body);
  EXPECT_EQ(scene.clicks, 1);
}

TEST(PanelButton, ReleaseOutsideTheButtonIsNoClick) {
  UiHarness ui;
  ButtonScene scene;
  const auto body = scene.body(ui);
  ui.drag(kInside, kOutside, body);
  ui.frames(2, body);
  EXPECT_EQ(scene.clicks, 0);
}

// The colours the button is drawn in, and what the hover wash (white at alpha 15, premultiplied
// 69, 69, 69, 15) makes of them: 69 + c × 240 / 255, to the nearest.
constexpr ImU32 kFace = IM_COL32(50, 50, 55, 255);
constexpr ImU32 kWashedFace = IM_COL32(116, 116, 121, 255);
constexpr ImU32 kRaisedBevel = IM_COL32(90, 90, 95, 255);
constexpr ImU32 kWashedRaisedBevel = IM_COL32(154, 154, 158, 255);
constexpr ImU32 kSunkenBevel = IM_COL32(10, 10, 12, 255);
constexpr ImU32 kWashedSunkenBevel = IM_COL32(78, 78, 80, 255);
constexpr ImU32 kWashedOutline = IM_COL32(97, 97, 102, 255);

TEST(PanelButton, HeldInactiveButtonIsSunkenWithoutTheActiveColour) {
  UiHarness ui;
  ButtonScene scene;
  const auto body = scene.body(ui);
  ui.move_mouse(kInside);
  ui.frames(2, body);  // the first frame of a context has no window to hover yet
  const auto raised_face = ui.drawn().colour_bounds(kWashedFace, kArea);
  EXPECT_TRUE(ui.drawn().has_colour(kWashedRaisedBevel, kArea));
  EXPECT_FALSE(ui.drawn().has_colour(kWashedSunkenBevel, kArea));

  ui.mouse_down();
  ui.frame(body);
  ui.frame(body);  // still held, the pointer over it: washed
  EXPECT_EQ(ui.active_item(), UiHarness::id_of("Test", {"TX"}));
  EXPECT_TRUE(ui.drawn().has_colour(kWashedSunkenBevel, kArea));
  EXPECT_FALSE(ui.drawn().has_colour(kWashedRaisedBevel, kArea));
  EXPECT_FALSE(ui.drawn().has_colour(kActive.packed(), kArea));
  const auto held_face = ui.drawn().colour_bounds(kWashedFace, kArea);
  ASSERT_TRUE(raised_face && held_face);
  EXPECT_NEAR(held_face->min.y - raised_face->min.y, 1.0f, 0.01f);

  // Still held after leaving the button: the press belongs to it until released, and the wash
  // is gone.
  ui.move_mouse(kOutside);
  ui.frame(body);
  EXPECT_TRUE(ui.drawn().has_colour(kSunkenBevel, kArea));
  EXPECT_TRUE(ui.drawn().has_colour(kFace, kArea));
}

TEST(PanelButton, ActiveFaceIsOnePointLowerAndNeverWashed) {
  struct Case {
    bool active;
    bool hovered;
    float face_drop;
    bool washed;
  };
  const Case cases[] = {
      {false, false, 0, false},
      {false, true, 0, true},
      {true, false, 1, false},
      {true, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "active " << c.active << ", hovered " << c.hovered);
    UiHarness ui;
    ButtonScene scene;
    scene.active = c.active;
    ui.move_mouse(c.hovered ? kInside : kOutside);
    ui.frames(2, scene.body(ui));
    const ImU32 face = c.active ? kActive.packed() : c.washed ? kWashedFace : kFace;
    const auto bounds = ui.drawn().colour_bounds(face, kArea);
    ASSERT_TRUE(bounds.has_value());
    // Anti-aliased fills keep their solid colour half a point inside the edge.
    EXPECT_NEAR(bounds->min.y, kButton.min.y + c.face_drop + 0.5f, 0.01f);
    EXPECT_NEAR(bounds->max.y, kButton.max.y + c.face_drop - 0.5f, 0.01f);
    // The wash lightens the face, its bevel and its outline; nothing else is drawn in their
    // unwashed colours.
    EXPECT_EQ(ui.drawn().has_colour(kWashedRaisedBevel, kArea), c.washed);
    EXPECT_EQ(ui.drawn().has_colour(kWashedOutline, kArea), c.washed);
    if (c.washed) {
      EXPECT_FALSE(ui.drawn().has_colour(kFace, kArea));
      EXPECT_FALSE(ui.drawn().has_colour(kRaisedBevel, kArea));
    }
    const auto shadow = ui.drawn().colour_bounds(kPanelButtonShadow.packed(), kArea);
    ASSERT_TRUE(shadow.has_value());
    EXPECT_NEAR(shadow->max.y, kButton.max.y + 1.5f - 0.5f, 0.01f);
  }
}

TEST(PanelButton, PointerBecomesAHandOnlyOverTheButton) {
  UiHarness ui;
  ButtonScene scene;
  const auto body = scene.body(ui);
  ui.move_mouse(kInside);
  ui.frames(2, body);  // the first frame of a context has no window to hover yet
  EXPECT_EQ(ui.cursor(), ImGuiMouseCursor_Hand);
  ui.move_mouse(kOutside);
  ui.frame(body);
  EXPECT_EQ(ui.cursor(), ImGuiMouseCursor_Arrow);
}

TEST(PanelButton, TwoLineCaptionIsCentredAsABlockInElevenPointWhite) {
  UiHarness ui;
  ButtonScene scene;
  scene.caption = "LOCK\nON";
  scene.active = true;  // the face drops by one point: the caption follows it
  ui.frame(scene.body(ui));
  const auto texts = ui.drawn().texts_in(kArea);
  ASSERT_EQ(texts.size(), 2u);
  const auto& lock = texts[0];
  const auto& on = texts[1];
  EXPECT_EQ(lock.utf8, "LOCK");
  EXPECT_EQ(on.utf8, "ON");
  for (const auto& line : texts) {
    EXPECT_EQ(line.font, ui.fonts().regular_11);
    EXPECT_EQ(line.colour, IM_COL32_WHITE);
  }
  const ImFont* font = ui.fonts().regular_11;
  EXPECT_NEAR(on.box.max.y - lock.box.max.y, font->FontSize, 0.01f);  // consecutive lines
  EXPECT_NEAR(on.box.min.x, lock.box.min.x, 1.0f);  // left-aligned within the block

  const ImVec2 block = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, "LOCK\nON");
  const float block_left = std::floor(kOrigin.x + (kWidth - block.x) / 2);
  const float block_top = std::floor(kOrigin.y + 1 + (kHeight - block.y) / 2);
  EXPECT_NEAR(lock.box.min.x - font->FindGlyph('L')->X0, block_left, 0.01f);
  EXPECT_NEAR(lock.box.min.y - font->FindGlyph('L')->Y0, block_top, 0.01f);
  EXPECT_NEAR(block_left - kOrigin.x, kOrigin.x + kWidth - (block_left + block.x), 1.0f);
}

TEST(PanelButton, CaptionAfterDoubleHashIsIdOnly) {
  UiHarness ui;
  ButtonScene scene;
  scene.caption = "TX##second";
  ui.frame(scene.body(ui));
  ASSERT_TRUE(ui.item("TX##second").has_value());
  EXPECT_TRUE(ui.drawn().find_text("TX").has_value());
  EXPECT_FALSE(ui.drawn().find_text("TX##second").has_value());
}

}  // namespace
}  // namespace veltrona::gui
