// The harness itself: typed text reaches a field, a held key repeats at Dear ImGui's rate, focus
// loss releases keys, the wheel is seen once, and ids computed ahead match those laid out.
#include <gtest/gtest.h>

#include <string>

#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

TEST(UiHarness, TypesIntoAFieldAfterClickingIt) {
  UiHarness ui;
  std::string text;
  const auto body = UiHarness::in_window([&] {
    char buffer[64] = {};
    text.copy(buffer, sizeof buffer - 1);
    if (ImGui::InputText("Fréquence", buffer, sizeof buffer)) text = buffer;
  });
  ui.frame(body);
  ui.type_into("Fréquence", "7.100", body);
  EXPECT_EQ(text, "7.100");
  EXPECT_EQ(ui.active_item(), UiHarness::id_of("Test", {"Fréquence"}));
}

TEST(UiHarness, HeldKeyRepeatsAndFocusLossReleasesIt) {
  UiHarness ui;
  int presses = 0;
  bool down = false;
  const auto body = [&] {
    ImGui::NewLine();  // no window needed for keys
    const int space = ImGui::GetKeyIndex(ImGuiKey_Space);
    presses += ImGui::IsKeyPressed(space, true) ? 1 : 0;
    down = ImGui::IsKeyDown(space);
  };
  const ImGuiIO& io = ui.io();
  const float held_seconds = io.KeyRepeatDelay + 4.5f * io.KeyRepeatRate;
  ui.key_down(ImGuiKey_Space);
  ui.frames(static_cast<int>(held_seconds / UiHarness::kFrameSeconds), body);
  EXPECT_EQ(presses, 1 + 4) << "the press, then one repeat per rate period after the delay";
  EXPECT_TRUE(down);
  ui.focus_lost();
  ui.frame(body);
  EXPECT_FALSE(down);
}

TEST(UiHarness, WheelCountsForOneFrameAndPathIdsMatch) {
  UiHarness ui;
  float wheel = 0;
  ImGuiID laid_out = 0;
  const auto body = UiHarness::in_window([&] {
    wheel = ImGui::GetIO().MouseWheel;
    ImGui::PushID("vfo");
    ImGui::PushID("row 3");
    laid_out = ImGui::GetID("Activer");
    ImGui::Button("Activer");
    ImGui::PopID();
    ImGui::PopID();
  });
  ui.wheel(1);
  ui.frame(body);
  EXPECT_EQ(wheel, 1.0f);
  ui.frame(body);
  EXPECT_EQ(wheel, 0.0f);
  EXPECT_EQ(UiHarness::id_of("Test", {"vfo", "row 3", "Activer"}), laid_out);
  ASSERT_TRUE(ui.item("Activer").has_value());
  EXPECT_EQ(ui.item("Activer")->id, laid_out);
}

}  // namespace
}  // namespace veltrona::testing
