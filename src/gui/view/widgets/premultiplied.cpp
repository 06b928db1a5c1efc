// sRGB decoding and encoding around the division by the alpha.
#include "veltrona/gui/widgets/premultiplied.hpp"

#include <algorithm>
#include <cmath>

namespace veltrona::gui {

namespace {
double linear(double encoded) {
  // Decodes an sRGB value to linear light.
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}
double encoded(double linear_value) {
  return linear_value <= 0.0031308 ? linear_value * 12.92
                                   : 1.055 * std::pow(linear_value, 1.0 / 2.4) - 0.055;
}
unsigned unmultiplied(std::uint8_t channel, std::uint8_t alpha) {
  if (alpha == 0) return 0;
  // Divides by alpha in linear light, then re-encodes. A zero alpha gives 0, and a channel that
  // decodes above its alpha is clamped to full.
  const double straight = linear(channel / 255.0) / (alpha / 255.0);
  return static_cast<unsigned>(std::lround(std::clamp(encoded(straight), 0.0, 1.0) * 255.0));
}
}  // namespace

ImU32 from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // Alpha is kept as it is; only the colour channels are unmultiplied.
  return IM_COL32(unmultiplied(r, a), unmultiplied(g, a), unmultiplied(b, a), a);
}

}  // namespace veltrona::gui
