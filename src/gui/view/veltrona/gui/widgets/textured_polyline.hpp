// An open polyline drawn as one strip of quads textured with the font atlas's baked anti-aliased
// line: two triangles a segment at any width, where Dear ImGui's own polyline of a fractional
// width takes six (a core and two fringes), and the software renderer's work with them.
#pragma once

#include <imgui.h>

namespace veltrona::gui {

// Strokes the list's current path (PathLineTo) as an open polyline `width` points wide in
// `colour`, anti-aliased, and clears it, as PathStroke does. Where the atlas has no baked lines,
// the list does not draw with the atlas or anti-aliasing is off, PathStroke itself draws it.
void stroke_path_textured(ImDrawList& draw, ImU32 colour, float width);

}  // namespace veltrona::gui
