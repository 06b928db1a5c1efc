// The current OpenGL picture as a PNG, rows turned top-down.
#include "png_picture.hpp"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <png.h>

#include <cstddef>
#include <vector>

namespace veltrona::tools {

bool write_png(const std::string& path, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  // The host leaves the whole current picture bound for reading.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) return false;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // OpenGL's rows run bottom-up: a negative stride writes them top-down.
  const int stride = -width * 3;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), stride, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace veltrona::tools
