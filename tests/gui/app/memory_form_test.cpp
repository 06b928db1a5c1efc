// The memory editor's frequency text: what it reads as, and that editing a memory and storing
// it again keeps its frequency to the Hz.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.hpp"
#include "veltrona/app/memory_form.hpp"

namespace veltrona::testing {
namespace {

// Comma or point is taken as the decimal mark. Digits past the Hz are dropped, so 14.0740009 gives
// 14 074 000. -3 gives 0 rather than nothing. A second mark, an empty text or a leading space
// gives nullopt, and 1e1 reads as 10 MHz.
TEST(TypedFrequency, MegahertzTextReadsAsHzOrNothing) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> hz;
  };
  const Case cases[] = {
      {"7,1", 7'100'000},         {"14.074", 14'074'000},     {"2.000005", 2'000'005},
      {"0.031309", 31'309},       {"14.0740009", 14'074'000}, {"-3", 0},
      {"14.074.5", std::nullopt}, {"", std::nullopt},         {" 14.074", std::nullopt},
      {"14,074,5", std::nullopt}, {"1e1", 10'000'000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::typed_mhz_to_hz(c.text), c.hz) << '"' << c.text << '"';
}

TEST(TypedFrequency, EditingAndStoringAgainKeepsEveryHz) {
  TempDir dir;
  app::ControllerApp app(environment_in(dir));
  // The values include a trailing 5 Hz, a frequency under 1 MHz and one just under 74.8 MHz.
  for (const std::uint64_t hz : {2'000'005ull, 31'309ull, 14'074'000ull, 74'799'999ull}) {
    app.memory_form_editing_id.reset();
    app.memory_form_category = "Test";
    app.memory_form_name = "Round trip " + std::to_string(hz);
    app.memory_form_frequency = app::mhz_six_decimals(hz);
    ASSERT_TRUE(app::store_memory_form(app));
    for (int round = 0; round < 3; ++round) {
      const auto stored = std::find_if(app.memories.begin(), app.memories.end(), [&](auto& m) {
        return m.name == "Round trip " + std::to_string(hz);
      });
      ASSERT_NE(stored, app.memories.end());
      EXPECT_EQ(stored->frequency, hz) << "round " << round;
      // Refills the form from the stored memory; storing it again must leave the frequency exact
      // to the Hz for each of the three rounds.
      app::edit_memory(app, *stored);
      ASSERT_TRUE(app::store_memory_form(app));
    }
  }
}

}  // namespace
}  // namespace veltrona::testing
