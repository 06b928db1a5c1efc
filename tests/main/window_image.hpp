// What the X display holds in the window whose OpenGL context is current: the pixels the
// operator sees, read back from the display itself rather than from the program's own buffers.
#pragma once

#include <cstdint>
#include <vector>

namespace veltrona::testing {

// Rows from the bottom, four bytes a pixel (red, green, blue, 0), as glReadPixels gives them;
// empty when the display does not give the image.
std::vector<std::uint8_t> read_current_window(int width, int height);

}  // namespace veltrona::testing
