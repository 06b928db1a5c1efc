// What the window host asks of a context: when the text cursor next blinks, when the interface
// memory is written, and a section of its own in that memory that survives a save and a load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veltrona/gui/widgets/context_queries.hpp"
#include "veltrona/gui/widgets/ini_section.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::gui {
namespace {

using testing::UiHarness;

TEST(ContextQueries, CursorBlinkIsAskedForOnlyWhileAFieldIsEdited) {
  UiHarness ui;
  char buffer[32] = "7.100";
  const auto body =
      UiHarness::in_window([&] { ImGui::InputText("Fréquence", buffer, sizeof buffer); });
  ui.frame(body);
  EXPECT_FALSE(seconds_until_cursor_blink(ui.context()).has_value());

  ui.click("Fréquence", body);
  ui.type_text("5");
  ui.frame(body);
  // Just after typing the cursor stays on 0.3 s longer than its 0.8 s visible phase.
  auto wait = seconds_until_cursor_blink(ui.context());
  ASSERT_TRUE(wait.has_value());
  EXPECT_NEAR(*wait, 1.1f - UiHarness::kFrameSeconds, 0.02f);

  // 1.0 s later the cursor is hidden (past 0.8 s of the period): it reappears at 1.2 s.
  ui.frames(60, body);
  wait = seconds_until_cursor_blink(ui.context());
  ASSERT_TRUE(wait.has_value());
  EXPECT_GT(*wait, 0.0f);
  EXPECT_LE(*wait, 0.41f);

  ui.focus_lost();
  ui.click_at(ImVec2(1200, 800), body);  // click elsewhere: editing ends
  EXPECT_FALSE(seconds_until_cursor_blink(ui.context()).has_value());
}

class Recorded final : public IniSection {
 public:
  const char* entry_name() const override { return "Window"; }
  void read_line(std::string_view line) override { lines.emplace_back(line); }
  std::string write_lines() override { return "Size=1400,950\nMaximized=1\n"; }
  std::vector<std::string> lines;
};

TEST(IniSection, IsWrittenWithTheInterfaceMemoryAndReadBack) {
  std::string saved;
  {
    UiHarness ui;
    Recorded section;
    add_ini_section(ui.context(), "Host", section);
    ui.frame([] {});
    saved = ImGui::SaveIniSettingsToMemory();
  }
  EXPECT_NE(saved.find("[Host][Window]\nSize=1400,950\nMaximized=1\n"), std::string::npos) << saved;

  UiHarness ui;
  Recorded section;
  add_ini_section(ui.context(), "Host", section);
  ImGui::LoadIniSettingsFromMemory(saved.c_str(), saved.size());
  EXPECT_EQ(section.lines, (std::vector<std::string>{"Size=1400,950", "Maximized=1"}));
}

TEST(ContextQueries, SaveIsPendingOnlyWithAFileAndAChange) {
  UiHarness ui;
  ui.io().IniSavingRate = 30.0f;
  ui.frame([] {});
  EXPECT_FALSE(seconds_until_settings_save(ui.context()).has_value()) << "nothing changed";
  mark_settings_dirty(ui.context());
  EXPECT_FALSE(seconds_until_settings_save(ui.context()).has_value()) << "no file to write";
  ui.io().IniFilename = "never-written.ini";
  EXPECT_FLOAT_EQ(seconds_until_settings_save(ui.context()).value_or(-1), 30.0f);
  ui.io().IniFilename = nullptr;  // the harness writes no file
}

}  // namespace
}  // namespace veltrona::gui
