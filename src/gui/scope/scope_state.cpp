// The scope record's in-memory operations: sizing, taking sweeps, and colourising the image.
#include "veltrona/scope/scope_state.hpp"

#include <algorithm>
#include <bit>

namespace veltrona::scope {

namespace {

// The table is rebuilt only when palette, offset or gain differ from those it was built for.
// Otherwise the cached table is returned with no float work.
const ColourTable& current_colour_table(ScopeState& scope) {
  ColourTableCache& cache = scope.colours;
  const auto offset_bits = std::bit_cast<std::uint32_t>(scope.scope_waterfall_offset);
  const auto gain_bits = std::bit_cast<std::uint32_t>(scope.scope_waterfall_gain);
  if (!cache.built || cache.palette != scope.scope_waterfall_palette ||
      cache.offset_bits != offset_bits || cache.gain_bits != gain_bits) {
    cache.table = build_colour_table(scope.scope_waterfall_palette, scope.scope_waterfall_offset,
                                     scope.scope_waterfall_gain);
    cache.palette = scope.scope_waterfall_palette;
    cache.offset_bits = offset_bits;
    cache.gain_bits = gain_bits;
    cache.built = true;
  }
  return cache.table;
}

}  // namespace

bool waterfall_size_acceptable(std::size_t width, std::size_t height) {
  return width <= kMaxWaterfallWidth && height <= kMaxWaterfallHeight;
}

// Everything is to be uploaded again.
void mark_whole_image_changed(ScopeState& scope) {
  scope.whole_image_changed = true;
  scope.rows_changed = 0;
  scope.texture_dirty = true;
}

void size_from_settings(ScopeState& scope) {
  if (scope.scope_waterfall_width > kMaxWaterfallWidth)
    scope.scope_waterfall_width = kDefaultWaterfallWidth;
  if (scope.scope_waterfall_height > kMaxWaterfallHeight)
    scope.scope_waterfall_height = kDefaultWaterfallHeight;
  // The old history is dropped because its rows may not match the new width. load_history refills
  // it afterwards.
  scope.history.clear();
  scope.spectrum.assign(scope.scope_waterfall_width, 0);
  scope.pixels.assign(scope.scope_waterfall_width * scope.scope_waterfall_height, kOpaqueBlack);
  scope.ring_top = 0;
  mark_whole_image_changed(scope);
}

void push_sweep(ScopeState& scope, std::span<const std::uint8_t> sweep) {
  if (sweep.empty()) return;
  // A new length (the first sweep after width 0, or the radio's sweep changing) discards the old
  // rows, since every history row must match the width.
  if (sweep.size() != scope.scope_waterfall_width) {
    scope.pixels.assign(sweep.size() * scope.scope_waterfall_height, kOpaqueBlack);
    scope.scope_waterfall_width = sweep.size();
    scope.history.clear();
    scope.ring_top = 0;
    mark_whole_image_changed(scope);
  }
  scope.spectrum.assign(sweep.begin(), sweep.end());

  // When the history is full, the oldest row's buffer is reused for the new one.
  std::vector<std::uint8_t> row;
  if (!scope.history.empty() && scope.history.size() >= scope.scope_waterfall_height) {
    row = std::move(scope.history.back());
    scope.history.pop_back();
  }
  row.assign(sweep.begin(), sweep.end());
  scope.history.push_front(std::move(row));
  // The loop also trims a history longer than the height, so it never holds more rows than that.
  while (scope.history.size() > scope.scope_waterfall_height)
    scope.history.pop_back();

  // The ring turns by one row: the oldest row's place takes the new sweep, coloured once.
  const std::size_t width = scope.scope_waterfall_width;
  const std::size_t height = scope.scope_waterfall_height;
  // A zero height or a mismatched image cannot take one row. recolour handles that case and marks
  // the whole image changed.
  if (height == 0 || scope.pixels.size() != width * height) {
    recolour(scope);
    return;
  }
  // ring_top steps back by one modulo height: with height 100 and ring_top 0, the new sweep goes
  // into slot 99, the oldest.
  scope.ring_top = (scope.ring_top + height - 1) % height;
  const ColourTable& table = current_colour_table(scope);
  Rgba* out = scope.pixels.data() + scope.ring_top * width;
  for (std::size_t x = 0; x < width; ++x)
    out[x] = table[sweep[x]];
  // While a whole upload is pending the count stays 0. Otherwise it counts new rows, capped at the
  // height, beyond which every row has changed.
  if (!scope.whole_image_changed) scope.rows_changed = std::min(scope.rows_changed + 1, height);
  scope.texture_dirty = true;
}

void recolour(ScopeState& scope) {
  const std::size_t width = scope.scope_waterfall_width;
  const std::size_t height = scope.scope_waterfall_height;
  if (width != 0 && height != 0 && scope.pixels.size() == width * height) {
    const ColourTable& table = current_colour_table(scope);
    // Brought back within the height in case the height shrank since ring_top was set.
    scope.ring_top %= height;
    for (std::size_t y = 0; y < height; ++y) {
      Rgba* out = scope.pixels.data() + (scope.ring_top + y) % height * width;
      // Image row y comes from history[y]. Rows with no history, or of another width, are painted
      // black.
      if (y < scope.history.size() && scope.history[y].size() == width) {
        const std::uint8_t* in = scope.history[y].data();
        for (std::size_t x = 0; x < width; ++x)
          out[x] = table[in[x]];
      } else {
        std::fill_n(out, width, kOpaqueBlack);
      }
    }
  }
  // Marked whole even when nothing could be drawn, so the next upload sends the image as it
  // stands.
  mark_whole_image_changed(scope);
}

std::vector<Rgba> shown_image(const ScopeState& scope) {
  const std::size_t width = scope.scope_waterfall_width;
  const std::size_t height = scope.scope_waterfall_height;
  if (height == 0 || scope.pixels.size() != width * height) return scope.pixels;
  std::vector<Rgba> image;
  image.reserve(scope.pixels.size());
  for (std::size_t y = 0; y < height; ++y) {
    // Slot (ring_top + y) mod height becomes row y: with height 3 and ring_top 2, slots 2, 0 and 1
    // become rows 0, 1 and 2.
    const auto row =
        scope.pixels.begin() + static_cast<std::ptrdiff_t>((scope.ring_top + y) % height * width);
    image.insert(image.end(), row, row + static_cast<std::ptrdiff_t>(width));
  }
  return image;
}

}  // namespace veltrona::scope
