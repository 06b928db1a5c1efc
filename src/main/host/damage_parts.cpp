// Each new rectangle is merged into the parts it overlaps or nearly fills a union with, and
// merging goes on until no two parts overlap; past the limit the cheapest pair is merged.
#include "host/damage_parts.hpp"

#include <limits>
#include <utility>

namespace veltrona::host {

namespace {

// The pixels a union of the two adds to their own areas.
std::int64_t waste(const PixelRect& a, const PixelRect& b) {
  return a.united(b).area() - a.area() - b.area();
}

bool belong_together(const PixelRect& a, const PixelRect& b) {
  return !a.intersected(b).empty() || waste(a, b) <= kDamageMergeSlack;
}

// The two of at least two rectangles whose union adds least (i < j), and what it adds.
struct CheapestPair {
  std::size_t i = 0, j = 1;
  std::int64_t waste = std::numeric_limits<std::int64_t>::max();
};

CheapestPair cheapest_pair(const std::vector<PixelRect>& parts) {
  CheapestPair best;
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      if (const std::int64_t w = waste(parts[i], parts[j]); w < best.waste) best = {i, j, w};
  return best;
}

}  // namespace

void DamageParts::add(const PixelRect& damage) {
  if (damage.empty()) return;
  PixelRect growing = damage;
  // Every part the growing rectangle touches joins it, until it touches none.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      if (!belong_together(growing, parts_[i])) continue;
      growing = growing.united(parts_[i]);
      parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(i));
      merged = true;
      break;
    }
  }
  parts_.push_back(growing);
  while (parts_.size() > kMaxDamageParts) {
    const CheapestPair best = cheapest_pair(parts_);
    const PixelRect joined = parts_[best.i].united(parts_[best.j]);
    parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(best.j));
    parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(best.i));
    add(joined);  // the union may overlap others
  }
}

std::vector<PixelRect> rectangles_to_show(std::vector<PixelRect> parts) {
  while (parts.size() > 1) {
    const CheapestPair best = cheapest_pair(parts);
    if (best.waste > kShowMergeSlack) break;
    parts[best.i] = parts[best.i].united(parts[best.j]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(best.j));
  }
  return parts;
}

PixelRect DamageParts::bounds() const {
  PixelRect all;
  for (const PixelRect& part : parts_)
    all = all.united(part);
  return all;
}

}  // namespace veltrona::host
