// Puts the waterfall image on the graphics side: only while the scope is on screen (the floating
// window or the main window's band), only when the image changed (the rows of the new sweeps
// alone, unless it changed whole), and at most once every 33 ms however many sweeps arrive.
#pragma once

#include <chrono>
#include <optional>

#include "veltrona/gui/texture_service.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace veltrona::gui {

inline constexpr std::chrono::milliseconds kWaterfallUploadInterval{33};
inline constexpr const char* kWaterfallTextureName = "waterfall_texture";

// Run each frame just before the scope's views are laid out. Uploads the rows of `pixels` that
// changed into the held texture, or all of them (in place while the size is unchanged, else into
// a new one, the old one being released), then clears `texture_dirty` and stamps `last_upload`
// with `now`. Returns whether it uploaded. A refused upload keeps the image dirty and is tried
// again 33 ms later.
bool upload_waterfall(scope::ScopeState& scope, TextureService& textures,
                      std::chrono::steady_clock::time_point now);

// After upload_waterfall at `now`: how long until an image still waiting (changed too soon after
// the last upload, or refused) may be uploaded, rounded up to whole milliseconds; nothing when
// no image waits or the scope is nowhere on screen. The frame asks to be run again after that long,
// so the last sweep is shown within one upload interval rather than with the next sweep.
std::optional<std::chrono::milliseconds> waterfall_upload_wait(
    const scope::ScopeState& scope, std::chrono::steady_clock::time_point now);

// Where the texture's ring of rows starts as last uploaded, as a fraction of its height: the
// view draws it from there on (the rows wrap), newest sweep at the top.
float waterfall_first_row(const scope::ScopeState& scope);

}  // namespace veltrona::gui
