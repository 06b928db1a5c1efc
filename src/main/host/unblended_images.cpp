// Opaque images without blending: the two callbacks and where they go.
#include "host/unblended_images.hpp"

#include <algorithm>

#include "host/draw_list_copy.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

namespace veltrona::host {

namespace {

// Matches Dear ImGui's callback signature, so its OpenGL renderer calls it in the command's place
// instead of drawing.
void blending_off(const ImDrawList*, const ImDrawCmd*) {
  glDisable(GL_BLEND);
}
void blending_on(const ImDrawList*, const ImDrawCmd*) {
  glEnable(GL_BLEND);
}

// True only for a drawing command on one of `opaque_images` whose every indexed vertex has full
// alpha; callbacks and empty commands never count.
bool draws_opaque_image(const ImDrawList& list, const ImDrawCmd& cmd,
                        const std::vector<ImTextureID>& opaque_images) {
  if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) return false;
  if (std::find(opaque_images.begin(), opaque_images.end(), cmd.TextureId) == opaque_images.end())
    return false;
  const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
  const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
  // Indices count from the command's VtxOffset, so the vertex pointer is shifted by it before
  // lookup.
  return std::all_of(indices, indices + cmd.ElemCount, [&](ImDrawIdx index) {
    return (vertices[index].col & IM_COL32_A_MASK) == IM_COL32_A_MASK;
  });
}

// Copies `next` so the callback carries its clip rectangle, texture and offsets; ElemCount 0 keeps
// it from drawing anything itself.
ImDrawCmd callback(ImDrawCallback function, const ImDrawCmd& next) {
  ImDrawCmd cmd = next;
  cmd.ElemCount = 0;
  cmd.UserCallback = function;
  cmd.UserCallbackData = nullptr;
  return cmd;
}

}  // namespace

void draw_opaque_images_unblended(ImDrawData& frame,
                                  const std::vector<ImTextureID>& opaque_images) {
  if (opaque_images.empty()) return;
  ImVector<ImDrawCmd> commands;
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    ImDrawList& list = *frame.CmdLists[l];
    const bool any = std::any_of(
        list.CmdBuffer.begin(), list.CmdBuffer.end(),
        [&](const ImDrawCmd& cmd) { return draws_opaque_image(list, cmd, opaque_images); });
    // Lists without such a command are left untouched.
    if (!any) continue;
    commands.resize(0);
    bool unblended = false;
    // For blended A, opaque B, opaque C, blended D this yields A, off, B, C, on, D.
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Commands with nothing to draw do not end a run.
      if (cmd.UserCallback == nullptr && cmd.ElemCount == 0) {
        commands.push_back(cmd);
        continue;
      }
      const bool opaque = draws_opaque_image(list, cmd, opaque_images);
      if (opaque != unblended)
        commands.push_back(callback(opaque ? blending_off : blending_on, cmd));
      unblended = opaque;
      commands.push_back(cmd);
    }
    // A list ending inside a run turns blending back on, so the next list starts blended; `any`
    // guarantees CmdBuffer is non-empty here.
    if (unblended) commands.push_back(callback(blending_on, list.CmdBuffer.back()));
    copy_into(list.CmdBuffer, commands);
  }
}

}  // namespace veltrona::host
