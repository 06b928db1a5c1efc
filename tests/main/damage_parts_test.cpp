// The damaged parts of a frame: separate changes stay separate rectangles, overlapping or
// nearly touching ones become one, never more than the limit, and the parts never overlap.
#include "host/damage_parts.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace veltrona::host {
namespace {

struct PartsCase {
  const char* what;
  std::vector<PixelRect> added;
  std::vector<PixelRect> parts;
};

TEST(DamageParts, SeparateChangesStaySeparateAndTheRestIsMerged) {
  const PartsCase cases[] = {
      {"nothing", {}, {}},
      {"empty rectangles are no damage", {{5, 5, 5, 9}, {3, 3, 1, 1}}, {}},
      {"a meter and a readout far apart",
       {{10, 10, 60, 22}, {900, 700, 1000, 730}},
       {{10, 10, 60, 22}, {900, 700, 1000, 730}}},
      {"overlapping", {{0, 0, 100, 100}, {50, 50, 150, 150}}, {{0, 0, 150, 150}}},
      // Union 30 × 12 = 360 px for two 12 × 12 glyphs: 72 px more than their own areas.
      {"two glyphs of one text", {{0, 0, 12, 12}, {18, 0, 30, 12}}, {{0, 0, 30, 12}}},
      {"a third joins the two it bridges",
       {{0, 0, 100, 10}, {300, 0, 400, 10}, {90, 0, 310, 10}},
       {{0, 0, 400, 10}}},
      {"a change beside a part already there",
       {{0, 0, 10, 10}, {1000, 0, 1010, 10}, {100, 0, 110, 10}},
       {{1000, 0, 1010, 10}, {0, 0, 110, 10}}},
      // Five far apart: over the limit, the pair whose union adds least is merged.
      {"four corners and one more",
       {{0, 0, 10, 10},
        {1000, 0, 1010, 10},
        {0, 800, 10, 810},
        {1000, 800, 1010, 810},
        {400, 0, 410, 10}},
       {{1000, 0, 1010, 10}, {0, 800, 10, 810}, {1000, 800, 1010, 810}, {0, 0, 410, 10}}},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.what);
    DamageParts damage;
    for (const PixelRect& r : c.added)
      damage.add(r);
    EXPECT_EQ(damage.parts(), c.parts);
  }
}

// Each rectangle shown is one round trip to the display server: parts near enough are shown
// as one, parts far apart still one by one.
TEST(DamageParts, NearPartsAreShownTogether) {
  const PartsCase cases[] = {
      {"nothing", {}, {}},
      {"one part", {{10, 10, 60, 22}}, {{10, 10, 60, 22}}},
      // The spectrum and the waterfall under it, 30 rows apart, 600 wide: 18 000 px more.
      {"a plot and the image under it",
       {{100, 100, 700, 260}, {100, 290, 700, 530}},
       {{100, 100, 700, 530}}},
      // A meter at the top left and a readout at the bottom right of a large window.
      {"far apart",
       {{10, 10, 60, 22}, {900, 700, 1000, 730}},
       {{10, 10, 60, 22}, {900, 700, 1000, 730}}},
      {"two near ones, a far one",
       {{0, 0, 100, 20}, {1100, 800, 1200, 820}, {0, 40, 100, 60}},
       {{0, 0, 100, 60}, {1100, 800, 1200, 820}}},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rectangles_to_show(c.added), c.parts);
  }
}

TEST(DamageParts, PartsNeverOverlapAndCoverEverythingAdded) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> position(0, 1200), size(1, 90);
  for (int round = 0; round < 200; ++round) {
    DamageParts damage;
    std::vector<PixelRect> added;
    for (int k = 0; k < 12; ++k) {
      const int x = position(random), y = position(random);
      added.push_back({x, y, x + size(random), y + size(random)});
      damage.add(added.back());
    }
    const std::vector<PixelRect>& parts = damage.parts();
    ASSERT_LE(parts.size(), kMaxDamageParts);
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_TRUE(parts[i].intersected(parts[j]).empty()) << "round " << round;
    for (const PixelRect& r : added) {
      bool inside = false;
      for (const PixelRect& part : parts)
        inside = inside || part.contains(r);
      EXPECT_TRUE(inside) << "round " << round << ": an added rectangle lies in no one part";
    }
  }
}

}  // namespace
}  // namespace veltrona::host
