// The waterfall upload with a recording texture service and a clock the test moves by hand:
// only while the window is shown, only a changed image, at most one every 33 ms, the current
// image after the window was closed, one live texture whatever happens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "support/fake_texture_service.hpp"
#include "veltrona/gui/waterfall_upload.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace veltrona::gui {
namespace {

using namespace std::chrono_literals;
using testing::FakeTextureService;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> bytes_of(const scope::ScopeState& scope) {
  std::vector<std::uint8_t> bytes(scope.pixels.size() * 4);
  std::memcpy(bytes.data(), scope.pixels.data(), bytes.size());
  return bytes;
}

class WaterfallUpload : public ::testing::Test {
 protected:
  WaterfallUpload() {
    scope.scope_show_window = true;
    start = scope.last_upload;  // the record's creation time
  }
  void sweep(std::uint8_t value, std::size_t width = 475) {
    scope::push_sweep(scope, std::vector<std::uint8_t>(width, value));
  }
  bool upload_at(Clock::duration since_start) {
    return upload_waterfall(scope, textures, start + since_start);
  }

  scope::ScopeState scope;
  FakeTextureService textures;
  Clock::time_point start;
};

TEST_F(WaterfallUpload, FirstUploadWaits33msThenSendsTheWholeImageUnderItsName) {
  EXPECT_FALSE(upload_at(0ms));
  EXPECT_FALSE(upload_at(32ms));
  EXPECT_FALSE(scope.texture.has_value()) << "nothing to show before the first upload";
  ASSERT_TRUE(upload_at(33ms));

  ASSERT_EQ(textures.log().size(), 1u);
  const FakeTextureService::Upload& first = textures.log()[0];
  EXPECT_EQ(first.kind, FakeTextureService::Kind::Create);
  EXPECT_EQ(first.name, "waterfall_texture");
  EXPECT_EQ(first.width, 475u);
  EXPECT_EQ(first.height, 100u);
  EXPECT_EQ(first.bytes, bytes_of(scope));
  EXPECT_EQ(scope.texture, first.texture);
  EXPECT_FALSE(scope.texture_dirty);
  EXPECT_EQ(scope.last_upload, start + 33ms);

  EXPECT_FALSE(upload_at(500ms)) << "an unchanged image is not sent again";
}

TEST_F(WaterfallUpload, SweepsFasterThanThePaceShareOneUploadAndTheNextCarriesTheLast) {
  ASSERT_TRUE(upload_at(40ms));
  sweep(100);
  EXPECT_FALSE(upload_at(60ms)) << "20 ms after the last upload";
  sweep(120);  // 10 ms after the first
  EXPECT_FALSE(upload_at(70ms));
  EXPECT_TRUE(upload_at(73ms));
  EXPECT_FALSE(upload_at(80ms));
  ASSERT_EQ(textures.uploads(), 2u);
  EXPECT_EQ(textures.texels(*scope.texture), bytes_of(scope))
      << "both sweeps are in the second upload";
  EXPECT_EQ(textures.log()[1].height, 2u) << "their two rows, and nothing else";

  // Updated in place: one texture, the same handle throughout.
  EXPECT_EQ(textures.log()[1].kind, FakeTextureService::Kind::UpdateRows);
  EXPECT_EQ(textures.log()[1].texture, textures.log()[0].texture);
  EXPECT_EQ(textures.live(), 1u);
}

TEST_F(WaterfallUpload,
       NothingIsSentWhileTheWindowIsClosedAndTheFirstOpenFrameSendsTheCurrentImage) {
  ASSERT_TRUE(upload_at(40ms));
  scope.scope_show_window = false;
  for (int i = 0; i < 30; ++i) {
    sweep(static_cast<std::uint8_t>(40 + i));
    EXPECT_FALSE(upload_at(100ms + i * 50ms));
  }
  EXPECT_EQ(textures.uploads(), 1u);
  EXPECT_EQ(scope.history.size(), 30u) << "the history grows while the window is closed";

  scope.scope_show_window = true;
  ASSERT_TRUE(upload_at(1600ms));
  EXPECT_EQ(textures.texels(*scope.texture), bytes_of(scope));
}

// The frame asks to be run again when a held-back image becomes due, so a sweep that came too
// soon is shown within the interval even when no other news follows it.
TEST_F(WaterfallUpload, AHeldBackImageTellsWhenItBecomesDue) {
  ASSERT_TRUE(upload_at(40ms));
  EXPECT_EQ(waterfall_upload_wait(scope, start + 45ms), std::nullopt) << "nothing waits";

  sweep(100);
  struct Case {
    const char* what;
    Clock::duration since_start;
    std::optional<std::chrono::milliseconds> wait;
  };
  const Case cases[] = {
      {"just after the upload", 40ms, 33ms},
      {"10 ms after", 50ms, 23ms},
      {"a fraction of a millisecond rounds up, never to zero", 72ms + 500us, 1ms},
      {"due already", 73ms, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(waterfall_upload_wait(scope, start + c.since_start), c.wait) << c.what;

  scope.scope_show_window = false;
  EXPECT_EQ(waterfall_upload_wait(scope, start + 50ms), std::nullopt) << "the window is closed";
  scope.scope_show_window = true;

  // Held back at 50 ms, shown at the time it named with nothing else arriving.
  EXPECT_FALSE(upload_at(50ms));
  const auto wait = waterfall_upload_wait(scope, start + 50ms);
  ASSERT_TRUE(wait.has_value());
  EXPECT_TRUE(upload_at(50ms + *wait));
  EXPECT_EQ(textures.texels(*scope.texture), bytes_of(scope));
  EXPECT_EQ(waterfall_upload_wait(scope, start + 50ms + *wait), std::nullopt);
}

TEST_F(WaterfallUpload, ARefusedUploadIsRetriedAtThePaceAndAnUnusableImageNotAtAll) {
  textures.refuse_creates(true);
  sweep(100);
  EXPECT_FALSE(upload_at(40ms));
  EXPECT_EQ(waterfall_upload_wait(scope, start + 40ms), 33ms);
  scope.pixels.clear();  // no usable size: waiting would change nothing
  EXPECT_FALSE(upload_at(80ms));
  EXPECT_EQ(waterfall_upload_wait(scope, start + 80ms), std::nullopt);
}

TEST_F(WaterfallUpload, AnotherWidthGetsANewTextureAndTheOldOneIsReleased) {
  ASSERT_TRUE(upload_at(40ms));
  const TextureHandle first = *scope.texture;
  sweep(90, 950);  // a sweep twice as long, as after a lost first division
  ASSERT_TRUE(upload_at(80ms));
  EXPECT_NE(*scope.texture, first);
  EXPECT_FALSE(textures.is_live(first));
  EXPECT_EQ(textures.log().back().kind, FakeTextureService::Kind::Create);
  EXPECT_EQ(textures.log().back().width, 950u);
  EXPECT_EQ(textures.log().back().height, 100u);

  sweep(90);  // back to 475
  ASSERT_TRUE(upload_at(120ms));
  for (int i = 0; i < 20; ++i) {
    sweep(static_cast<std::uint8_t>(i));
    ASSERT_TRUE(upload_at(160ms + i * 40ms));
  }
  EXPECT_EQ(textures.live(), 1u) << "no texture leaks";
  EXPECT_EQ(textures.bad_releases(), 0);
  EXPECT_TRUE(textures.is_live(*scope.texture));
}

TEST_F(WaterfallUpload, ARefusedTextureKeepsTheImageDirtyAndIsTriedAgainAtThePace) {
  textures.refuse_creates(true);
  EXPECT_FALSE(upload_at(40ms));
  EXPECT_FALSE(scope.texture.has_value());
  EXPECT_TRUE(scope.texture_dirty);
  EXPECT_FALSE(upload_at(50ms)) << "not retried every frame";
  textures.refuse_creates(false);
  EXPECT_FALSE(upload_at(60ms));
  EXPECT_TRUE(upload_at(73ms));
  EXPECT_TRUE(scope.texture.has_value());
}

TEST_F(WaterfallUpload, AnEmptyImageIsNotSent) {
  scope.scope_waterfall_width = 0;  // a stored width of 0: the first sweep sets it
  scope::size_from_settings(scope);
  EXPECT_FALSE(upload_at(100ms));
  EXPECT_EQ(textures.uploads(), 0u);
  sweep(50);
  EXPECT_TRUE(upload_at(200ms));
  EXPECT_EQ(textures.log().back().width, 475u);
}

// The texture as the view draws it: its rows from the one waterfall_first_row names, wrapping.
std::vector<std::uint8_t> drawn_rows(const FakeTextureService& textures,
                                     const scope::ScopeState& scope) {
  const std::vector<std::uint8_t>& texels = textures.texels(*scope.texture);
  const std::size_t row_bytes = scope.scope_waterfall_width * 4;
  const std::size_t height = scope.scope_waterfall_height;
  const auto first = static_cast<std::size_t>(waterfall_first_row(scope) * height + 0.5f);
  std::vector<std::uint8_t> rows;
  for (std::size_t y = 0; y < height; ++y) {
    const auto row = texels.begin() + static_cast<std::ptrdiff_t>((first + y) % height * row_bytes);
    rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(row_bytes));
  }
  return rows;
}

// The picture a whole recolour of the same history gives, top row first.
std::vector<std::uint8_t> recoloured_whole(const scope::ScopeState& scope) {
  scope::ScopeState fresh;
  fresh.scope_waterfall_width = scope.scope_waterfall_width;
  fresh.scope_waterfall_height = scope.scope_waterfall_height;
  fresh.scope_waterfall_palette = scope.scope_waterfall_palette;
  fresh.scope_waterfall_offset = scope.scope_waterfall_offset;
  fresh.scope_waterfall_gain = scope.scope_waterfall_gain;
  scope::size_from_settings(fresh);
  fresh.history = scope.history;
  scope::recolour(fresh);
  const std::vector<scope::Rgba> image = scope::shown_image(fresh);
  std::vector<std::uint8_t> bytes(image.size() * 4);
  std::memcpy(bytes.data(), image.data(), bytes.size());
  return bytes;
}

TEST_F(WaterfallUpload, EachSweepSendsOneRowAndTheDrawnPictureEqualsAWholeRecolour) {
  ASSERT_TRUE(upload_at(40ms));
  // More sweeps than rows: the ring goes round once and a half.
  constexpr int kSweeps = 150;
  for (int i = 0; i < kSweeps; ++i) {
    std::vector<std::uint8_t> sweep(475);
    for (std::size_t x = 0; x < sweep.size(); ++x)
      sweep[x] = static_cast<std::uint8_t>((x * 7 + static_cast<std::size_t>(i) * 13) % 170);
    scope::push_sweep(scope, sweep);
    ASSERT_TRUE(upload_at(80ms + i * 40ms));
    const FakeTextureService::Upload& last = textures.log().back();
    ASSERT_EQ(last.kind, FakeTextureService::Kind::UpdateRows) << "sweep " << i;
    ASSERT_EQ(last.height, 1u) << "sweep " << i;
    ASSERT_EQ(last.width, 475u);
  }
  EXPECT_EQ(textures.uploads(), 1u + kSweeps);
  EXPECT_TRUE(textures.rows_wrap(*scope.texture)) << "the view draws the ring from any row";
  EXPECT_EQ(drawn_rows(textures, scope), recoloured_whole(scope));

  // A palette change recolours and sends the whole history once.
  scope.scope_waterfall_palette = 2;
  scope::recolour(scope);
  ASSERT_TRUE(upload_at(80ms + kSweeps * 40ms));
  EXPECT_EQ(textures.log().back().kind, FakeTextureService::Kind::Update);
  EXPECT_EQ(textures.uploads(), 2u + kSweeps);
  EXPECT_EQ(drawn_rows(textures, scope), recoloured_whole(scope));

  // Sweeps that come faster than the uploads are sent together, and drawn only once sent.
  const float shown_from = waterfall_first_row(scope);
  sweep(90);
  sweep(100);
  EXPECT_EQ(waterfall_first_row(scope), shown_from) << "the texture still starts there";
  ASSERT_TRUE(upload_at(120ms + kSweeps * 40ms));
  EXPECT_EQ(textures.log().back().height, 2u);
  EXPECT_EQ(drawn_rows(textures, scope), recoloured_whole(scope));
}

}  // namespace
}  // namespace veltrona::gui
