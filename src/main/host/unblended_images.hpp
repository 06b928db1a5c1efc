// Opaque images drawn without blending. An image all of whose texels are opaque, drawn in an
// opaque colour, replaces the pixels under it whether it is blended or not; the software
// renderer spends about a fifth less on each of its pixels when it is not (the waterfall).
#pragma once

#include <imgui.h>

#include <vector>

namespace veltrona::host {

// Puts every run of commands of `frame` that draw one of `opaque_images` with opaque vertex
// colours between two callbacks: blending off before, on again after. Nothing else changes:
// the frame draws the same pixels. Needs Dear ImGui's OpenGL renderer, which calls them.
void draw_opaque_images_unblended(ImDrawData& frame, const std::vector<ImTextureID>& opaque_images);

}  // namespace veltrona::host
