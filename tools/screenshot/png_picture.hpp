// Writes the picture bound for reading in the current OpenGL context to a PNG file: the tools
// that show the real program's window (the screenshot tool, the frame counter) share it.
#pragma once

#include <string>

namespace veltrona::tools {

// Reads width x height pixels from the bound read framebuffer; false when reading or writing
// failed.
bool write_png(const std::string& path, int width, int height);

}  // namespace veltrona::tools
