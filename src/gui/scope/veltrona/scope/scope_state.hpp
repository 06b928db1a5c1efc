// The scope record: the latest sweep, the rolling waterfall history, its colourised image and
// the display settings that shape it, with the operations that keep them consistent.
// Used on the interface thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "veltrona/radio_ranges.hpp"
#include "veltrona/result.hpp"
#include "veltrona/scope/palette.hpp"

namespace veltrona::scope {

// Past sweeps, element 0 the newest; every row is scope_waterfall_width bytes long.
using WaterfallHistory = std::deque<std::vector<std::uint8_t>>;

// Whatever the drawing code gets back from the toolkit for an uploaded texture.
using TextureHandle = std::uintptr_t;

inline constexpr std::size_t kDefaultWaterfallWidth = 475;
inline constexpr std::size_t kDefaultWaterfallHeight = 100;
// Far above what the radio sends (475 x 100); stored sizes beyond these are not believed, since
// their product sizes the image and a corrupt value would otherwise exhaust memory.
inline constexpr std::size_t kMaxWaterfallWidth = 8192;
inline constexpr std::size_t kMaxWaterfallHeight = 2048;

// What the scope settings may hold; a stored value outside is not believed. The spans are the
// radio's narrowest and widest (±2.5 to ±500 kHz, as whole widths); a width of 0 waits for the
// first sweep, a height of 0 would keep no history; offset and gain are the sliders' ends (a NaN
// or an infinity lies in neither).
inline constexpr ValueRange kSpanRange{5'000, 1'000'000};
inline constexpr ValueRange kWaterfallWidthRange{0, kMaxWaterfallWidth};
inline constexpr ValueRange kWaterfallHeightRange{1, kMaxWaterfallHeight};
struct FloatRange {
  float lowest;
  float highest;
  constexpr bool holds(float value) const { return value >= lowest && value <= highest; }
};
inline constexpr FloatRange kWaterfallOffsetRange{0.0f, 150.0f};
inline constexpr FloatRange kWaterfallGainRange{0.5f, 5.0f};

inline constexpr const char* kHistoryFileName = "waterfall_history.bin";

// The colour table recolour last built, and the settings it was built for. Offset and gain
// are compared by bit pattern so that a NaN setting does not force a rebuild every sweep.
struct ColourTableCache {
  bool built = false;
  std::uint8_t palette = 0;
  std::uint32_t offset_bits = 0;
  std::uint32_t gain_bits = 0;
  ColourTable table{};
};

// Where the scope is shown: in a band of the main window under its columns, in the floating
// window, or both. Stored as its number.
enum class ScopePlacement : std::uint8_t { MainWindow = 0, FloatingWindow = 1, Both = 2 };
inline constexpr ValueRange kScopePlacementRange{0, 2};

struct ScopeState {
  std::optional<TextureHandle> texture;
  std::vector<std::uint8_t> spectrum = std::vector<std::uint8_t>(kDefaultWaterfallWidth, 0);
  // The colourised history as a ring of rows, row-major: image row y (0 the newest sweep, at the
  // top) is row (ring_top + y) mod height here. A sweep colours one row; see shown_image.
  std::vector<Rgba> pixels =
      std::vector<Rgba>(kDefaultWaterfallWidth * kDefaultWaterfallHeight, kOpaqueBlack);
  std::size_t ring_top = 0;
  // What changed since the last upload: the rows of the newest sweeps (from ring_top on, at
  // most the height), or the whole image (after a recolour or a new size).
  std::size_t rows_changed = 0;
  bool whole_image_changed = true;
  // ring_top as of the last upload: where the texture's newest row is.
  std::size_t texture_ring_top = 0;
  std::size_t scope_waterfall_width = kDefaultWaterfallWidth;
  std::size_t scope_waterfall_height = kDefaultWaterfallHeight;
  WaterfallHistory history;
  std::optional<float> marker;  // 0..1 across the views; absent means the centre
  // Where the pointer is over either view in the frame being laid out; the next frame's marker.
  std::optional<float> marker_seen;
  std::chrono::steady_clock::time_point last_upload = std::chrono::steady_clock::now();
  std::uint32_t scope_span = 50000;  // Hz
  float scope_waterfall_offset = 25.0f;
  float scope_waterfall_gain = 1.0f;
  bool scope_show_window = false;  // the floating window is open
  ScopePlacement scope_placement = ScopePlacement::Both;
  // The main window's band was laid out in the last frame (its placement allows it and the
  // window had room for it under the columns).
  bool shown_in_main_window = false;
  bool scope_enabled = false;
  bool texture_dirty = true;
  std::uint8_t scope_waterfall_palette = 0;

  ColourTableCache colours;
};

constexpr bool placement_includes_main_window(ScopePlacement placement) {
  return placement != ScopePlacement::FloatingWindow;
}
constexpr bool placement_includes_floating_window(ScopePlacement placement) {
  return placement != ScopePlacement::MainWindow;
}

// The floating window is laid out: open, and its placement allows it.
inline bool floating_window_shown(const ScopeState& scope) {
  return scope.scope_show_window && placement_includes_floating_window(scope.scope_placement);
}

// Someone sees the scope: in the floating window, or in the main window's band as last laid out.
// Only then is a sweep news to draw, and the waterfall uploaded.
inline bool scope_on_screen(const ScopeState& scope) {
  return floating_window_shown(scope) ||
         (scope.shown_in_main_window && placement_includes_main_window(scope.scope_placement));
}

// True when both stored sizes are within the bounds above (0 is allowed: the first sweep sets
// the width).
bool waterfall_size_acceptable(std::size_t width, std::size_t height);

// Start-up, once the restored settings are in the record: the image becomes width x height
// opaque black pixels, the spectrum width zero bytes, the history empty. A size beyond its
// bound falls back to its default, so an unchecked caller cannot make it allocate gigabytes.
void size_from_settings(ScopeState& scope);

// One complete sweep from the radio. An empty sweep changes nothing; a sweep of another length
// than the current width restarts the history at that width.
void push_sweep(ScopeState& scope, std::span<const std::uint8_t> sweep);

// Rewrites the whole image from the history under the current palette, offset and gain.
void recolour(ScopeState& scope);

// The image as shown, top row (the newest sweep) first: the ring unrolled.
std::vector<Rgba> shown_image(const ScopeState& scope);

// Start-up, after size_from_settings: whole rows of the file, newest first, at most the height.
// A missing or unreadable file leaves the history empty.
void load_history(ScopeState& scope, const std::filesystem::path& path = kHistoryFileName);

// Exit: the history rows, newest first, with no header. Written beside the old file and renamed
// over it, so a failure leaves the previous history intact; the caller may ignore the error.
Status save_history(const ScopeState& scope, const std::filesystem::path& path = kHistoryFileName);

}  // namespace veltrona::scope
