// The scope record in memory: its initial values, start-up sizing, taking sweeps into the
// history, and the image rebuilt from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "veltrona/scope/palette.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace veltrona::scope {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A sweep of `length` bytes all equal to `value`, so that a whole image row comes out one colour
// and row_is can check it.
Bytes sweep_of(std::size_t length, std::uint8_t value) {
  return Bytes(length, value);
}

// The colour any byte should get under the scope's current palette, threshold and contrast, worked
// out through the per-point formula rather than the cached table that recolour uses.
Rgba colour_of(const ScopeState& scope, std::uint8_t value) {
  return palette_colour(
      scope.scope_waterfall_palette,
      amplitude_level(value, scope.scope_waterfall_offset, scope.scope_waterfall_gain));
}

// Every pixel of image row y, compared with one colour.
bool row_is(const ScopeState& scope, std::size_t y, Rgba colour) {
  // The image is copied out once per call. `y` must be a row of the image, since the index y *
  // width + x is not checked.
  const std::vector<Rgba> image = shown_image(scope);
  for (std::size_t x = 0; x < scope.scope_waterfall_width; ++x) {
    if (!(image[y * scope.scope_waterfall_width + x] == colour)) return false;
  }
  return true;
}

// A default record is already sized as 475 x 100 and black everywhere. Its texture is marked dirty
// even though nothing has been pushed yet.
TEST(ScopeState, StartsWithTheDefaults) {
  const ScopeState scope;
  EXPECT_FALSE(scope.texture.has_value());
  EXPECT_EQ(scope.spectrum, Bytes(475, 0));
  EXPECT_EQ(scope.scope_waterfall_width, 475u);
  EXPECT_EQ(scope.scope_waterfall_height, 100u);
  ASSERT_EQ(scope.pixels.size(), 475u * 100u);
  EXPECT_TRUE(row_is(scope, 0, kOpaqueBlack));
  EXPECT_TRUE(row_is(scope, 99, kOpaqueBlack));
  EXPECT_TRUE(scope.history.empty());
  EXPECT_FALSE(scope.marker.has_value());
  EXPECT_EQ(scope.scope_span, 50000u);
  EXPECT_EQ(scope.scope_waterfall_offset, 25.0f);
  EXPECT_EQ(scope.scope_waterfall_gain, 1.0f);
  EXPECT_FALSE(scope.scope_show_window);
  EXPECT_FALSE(scope.scope_enabled);
  EXPECT_TRUE(scope.texture_dirty);
  EXPECT_EQ(scope.scope_waterfall_palette, 0u);
}

TEST(ScopeState, SizingFromRestoredSettings) {
  struct Case {
    std::size_t width, height;
    std::size_t sized_width, sized_height;
  };
  // A zero width or height is accepted as it stands. A dimension beyond its bound falls back to
  // its own default (475 or 100) while the other is kept, so {kMaxWaterfallWidth + 1, 50} sizes to
  // 475 x 50.
  const Case cases[] = {
      {475, 100, 475, 100},
      {10, 3, 10, 3},
      {0, 100, 0, 100},  // the first sweep will set the width
      {475, 0, 475, 0},
      {kMaxWaterfallWidth, kMaxWaterfallHeight, kMaxWaterfallWidth, kMaxWaterfallHeight},
      {kMaxWaterfallWidth + 1, 50, 475, 50},  // beyond the bound: the default
      {20, kMaxWaterfallHeight + 1, 20, 100},
      {SIZE_MAX, SIZE_MAX, 475, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    ScopeState scope;
    // A stale history row and a cleared dirty flag let the checks below show that sizing discards
    // the history and marks the texture again.
    scope.history.push_front(Bytes(475, 9));
    scope.texture_dirty = false;
    scope.scope_waterfall_width = c.width;
    scope.scope_waterfall_height = c.height;
    // The size is acceptable exactly in the cases that sizing leaves unchanged.
    EXPECT_EQ(waterfall_size_acceptable(c.width, c.height),
              c.width == c.sized_width && c.height == c.sized_height);
    size_from_settings(scope);
    EXPECT_EQ(scope.scope_waterfall_width, c.sized_width);
    EXPECT_EQ(scope.scope_waterfall_height, c.sized_height);
    EXPECT_EQ(scope.spectrum, Bytes(c.sized_width, 0));
    // The pixels are rebuilt as width x height opaque black, so a zero dimension leaves them
    // empty.
    EXPECT_EQ(scope.pixels, std::vector<Rgba>(c.sized_width * c.sized_height, kOpaqueBlack));
    EXPECT_TRUE(scope.history.empty());
    EXPECT_TRUE(scope.texture_dirty);
  }
}

TEST(PushSweep, FirstSweepBecomesTheTopRow) {
  ScopeState scope;
  scope.texture_dirty = false;
  Bytes sweep = sweep_of(475, 120);
  // Byte 0 equals the threshold of 25, so its level is 0 and palette 0 paints it black.
  sweep[0] = 25;
  push_sweep(scope, sweep);

  EXPECT_EQ(scope.scope_waterfall_width, 475u);
  EXPECT_EQ(scope.spectrum, sweep);
  ASSERT_EQ(scope.history.size(), 1u);
  EXPECT_EQ(scope.history[0], sweep);
  EXPECT_EQ(shown_image(scope)[0], kOpaqueBlack);  // at the threshold
  EXPECT_EQ(shown_image(scope)[1], colour_of(scope, 120));
  EXPECT_EQ(shown_image(scope)[474], colour_of(scope, 120));
  EXPECT_TRUE(row_is(scope, 1, kOpaqueBlack));
  EXPECT_TRUE(row_is(scope, 99, kOpaqueBlack));
  EXPECT_TRUE(scope.texture_dirty);
}

TEST(PushSweep, EmptySweepChangesNothing) {
  ScopeState scope;
  push_sweep(scope, sweep_of(475, 90));
  scope.texture_dirty = false;
  // The copy is taken after clearing the flag, so any change by the empty sweep, even just marking
  // the texture, would show up below.
  const ScopeState before = scope;

  push_sweep(scope, Bytes{});

  EXPECT_EQ(scope.spectrum, before.spectrum);
  EXPECT_EQ(scope.history, before.history);
  EXPECT_EQ(scope.pixels, before.pixels);
  EXPECT_EQ(scope.scope_waterfall_width, 475u);
  EXPECT_FALSE(scope.texture_dirty);
}

// A doubled sweep (a first division lost on the link) restarts the history at its width; the
// next normal sweep restarts it again.
TEST(PushSweep, OtherLengthRestartsTheHistoryAtThatWidth) {
  // Five sweeps at 475 bytes, then one at 950. The 950-byte sweep replaces the whole history with
  // itself and resizes the pixels to 950 x 100, keeping the height of 100.
  ScopeState scope;
  for (int i = 0; i < 5; ++i)
    push_sweep(scope, sweep_of(475, 60));

  push_sweep(scope, sweep_of(950, 140));
  EXPECT_EQ(scope.scope_waterfall_width, 950u);
  EXPECT_EQ(scope.scope_waterfall_height, 100u);
  ASSERT_EQ(scope.history.size(), 1u);
  EXPECT_EQ(scope.history[0], sweep_of(950, 140));
  EXPECT_EQ(scope.spectrum, sweep_of(950, 140));
  ASSERT_EQ(scope.pixels.size(), 950u * 100u);
  EXPECT_TRUE(row_is(scope, 0, colour_of(scope, 140)));
  EXPECT_TRUE(row_is(scope, 1, kOpaqueBlack));

  push_sweep(scope, sweep_of(475, 70));
  EXPECT_EQ(scope.scope_waterfall_width, 475u);
  ASSERT_EQ(scope.history.size(), 1u);
  ASSERT_EQ(scope.pixels.size(), 475u * 100u);
  EXPECT_TRUE(row_is(scope, 0, colour_of(scope, 70)));
  EXPECT_TRUE(row_is(scope, 1, kOpaqueBlack));
}

TEST(PushSweep, HistoryKeepsTheNewestHeightRows) {
  ScopeState scope;
  // This pushes values 26 to 126. The 101st push drops the oldest row (26), so row y holds 101 - y
  // + 25: row 0 is 126 and row 99 is 27.
  for (int i = 1; i <= 101; ++i) {
    push_sweep(scope, sweep_of(475, static_cast<std::uint8_t>(i + 25)));
    ASSERT_LE(scope.history.size(), 100u);
  }
  ASSERT_EQ(scope.history.size(), 100u);
  EXPECT_EQ(scope.history.front(), sweep_of(475, 101 + 25));
  EXPECT_EQ(scope.history.back(), sweep_of(475, 2 + 25));  // the first sweep was pushed out
  for (std::size_t y = 0; y < 100; ++y) {
    ASSERT_TRUE(row_is(scope, y, colour_of(scope, static_cast<std::uint8_t>(101 - y + 25))))
        << "row " << y;
  }

  // One more push at full height drops 27 from the back, leaving 28 oldest.
  push_sweep(scope, sweep_of(475, 200));
  EXPECT_EQ(scope.history.size(), 100u);
  EXPECT_EQ(scope.history.back(), sweep_of(475, 3 + 25));
}

TEST(PushSweep, ZeroHeightKeepsOnlyTheSpectrum) {
  ScopeState scope;
  // With height 0, the spectrum and width still follow each sweep, but no row is kept and the
  // pixels stay empty (300 x 0).
  scope.scope_waterfall_height = 0;
  size_from_settings(scope);
  push_sweep(scope, sweep_of(300, 80));
  push_sweep(scope, sweep_of(300, 90));
  EXPECT_EQ(scope.spectrum, sweep_of(300, 90));
  EXPECT_EQ(scope.scope_waterfall_width, 300u);
  EXPECT_TRUE(scope.history.empty());
  EXPECT_TRUE(scope.pixels.empty());
}

TEST(Recolour, RowsWithoutMatchingHistoryAreBlack) {
  ScopeState scope;
  scope.scope_waterfall_width = 4;
  scope.scope_waterfall_height = 3;
  size_from_settings(scope);
  // A row whose length differs from the width is drawn black, as is every row beyond the history.
  // The stale pixels are all overwritten, not just the rows that have data.
  scope.history = {Bytes(4, 120), Bytes(3, 120)};  // the second row has the wrong length
  scope.pixels.assign(12, Rgba{1, 2, 3, 4});       // stale content everywhere
  scope.texture_dirty = false;

  recolour(scope);

  EXPECT_TRUE(row_is(scope, 0, colour_of(scope, 120)));
  EXPECT_TRUE(row_is(scope, 1, kOpaqueBlack));
  EXPECT_TRUE(row_is(scope, 2, kOpaqueBlack));
  EXPECT_TRUE(scope.texture_dirty);
}

}  // namespace
}  // namespace veltrona::scope
