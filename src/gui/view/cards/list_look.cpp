// The lists' colours, converted once, and their frequency texts.
#include "veltrona/gui/cards/list_look.hpp"

#include <cstdio>

#include "veltrona/gui/widgets/premultiplied.hpp"

namespace veltrona::gui {

const ListLook& list_look() {
  // Built once on the first call and shared afterwards; the eight colours fill the ListLook fields
  // in their declared order.
  static const ListLook look{
      from_premultiplied(61, 61, 61, 12),  from_premultiplied(14, 50, 16, 40),
      from_premultiplied(30, 88, 33, 120), from_premultiplied(56, 56, 56, 10),
      from_premultiplied(25, 60, 79, 20),  from_premultiplied(69, 142, 182, 120),
      from_premultiplied(15, 53, 17, 45),  from_premultiplied(34, 97, 37, 150),
  };
  return look;
}

std::string mhz_text(std::uint64_t hz, int width) {
  char text[48];
  // The width includes the dot and decimals, zero-padded: 7 074 000 Hz with width 6 gives 07.074.
  std::snprintf(text, sizeof text, "%0*.3f", width, static_cast<double>(hz) / 1'000'000.0);
  return text;
}

}  // namespace veltrona::gui
