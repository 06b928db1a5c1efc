// The card frame that groups the main panel's sections: a rounded, bordered fill behind whatever
// is laid out during the card's lifetime.
#pragma once

#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/widgets/frame.hpp"

namespace veltrona::gui {

inline constexpr FrameLook kCardLook{kCardMargin,      kCardMargin, kCardRounding,
                                     kCardBorderWidth, kCardBorder, kCardFill};

// A card around whatever is laid out during its lifetime: content inset by 12 points, a filled
// rounded rectangle with a border behind it, and `id` pushed on the id stack so that cards may
// hold items of the same label. With a `width`, the card is exactly that wide; without, it takes
// the content's width. IsItemHovered after the card asks about the whole card.
class Card : public Frame {
 public:
  explicit Card(const char* id, float width = 0.0f) : Frame(id, kCardLook, width) {}
};

}  // namespace veltrona::gui
