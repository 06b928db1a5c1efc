// OpenGL textures for the view: glTexImage2D for a new one, glTexSubImage2D to overwrite one of
// the same size or some of its rows. Only OpenGL 1.1 entry points and the 1.2 edge clamp are used,
// which every driver exports directly (Windows' opengl32 included), so no loader is needed here.
#include "host/gl_texture_service.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

#include <limits>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_REPEAT
#define GL_REPEAT 0x2901
#endif

namespace veltrona::host {

namespace {

bool well_formed(const gui::TextureImage& image) {
  constexpr auto kLargest = static_cast<std::size_t>(std::numeric_limits<GLsizei>::max());
  if (image.width == 0 || image.height == 0 || image.width > kLargest || image.height > kLargest)
    return false;
  if (image.width > std::numeric_limits<std::size_t>::max() / 4 / image.height) return false;
  return image.rgba.size() >= image.width * image.height * 4;
}

GLuint gl_name(gui::TextureHandle handle) {
  return static_cast<GLuint>(handle);
}

// Binds `texture` for the upload with tightly packed rows, and puts back on leaving what was
// bound before and how rows were read, so Dear ImGui's renderer finds its own state unchanged.
class UploadScope {
 public:
  explicit UploadScope(GLuint texture) {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length_);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skip_pixels_);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skip_rows_);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  }
  ~UploadScope() {
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_rows_);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_pixels_);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound_));
  }
  UploadScope(const UploadScope&) = delete;
  UploadScope& operator=(const UploadScope&) = delete;

 private:
  GLint bound_ = 0, alignment_ = 4, row_length_ = 0, skip_pixels_ = 0, skip_rows_ = 0;
};

bool every_texel_opaque(const gui::TextureImage& image) {
  for (std::size_t alpha = 3; alpha < image.rgba.size(); alpha += 4)
    if (image.rgba[alpha] != 0xFF) return false;
  return true;
}

void clear_gl_errors() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

GlTextureService::~GlTextureService() {
  for (const auto& [handle, texture] : live_) {
    const GLuint name = gl_name(handle);
    glDeleteTextures(1, &name);
  }
}

std::optional<gui::TextureHandle> GlTextureService::create(std::string_view name,
                                                           const gui::TextureImage& image) {
  if (!well_formed(image)) return std::nullopt;
  clear_gl_errors();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return std::nullopt;
  {
    UploadScope scope(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    image.rows_wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width),
                 static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
  }
  if (glGetError() != GL_NO_ERROR) {  // too large for the driver, or out of memory
    glDeleteTextures(1, &texture);
    return std::nullopt;
  }
  const auto handle = static_cast<gui::TextureHandle>(texture);
  live_[handle] = Texture{std::string(name), image.width, image.height, every_texel_opaque(image)};
  ++uploads_;
  return handle;
}

bool GlTextureService::update(gui::TextureHandle texture, const gui::TextureImage& image) {
  auto it = live_.find(texture);
  if (it == live_.end() || !well_formed(image) || it->second.width != image.width ||
      it->second.height != image.height)
    return false;
  {
    UploadScope scope(gl_name(texture));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(image.width),
                    static_cast<GLsizei>(image.height), GL_RGBA, GL_UNSIGNED_BYTE,
                    image.rgba.data());
  }
  it->second.opaque = every_texel_opaque(image);
  ++uploads_;
  return true;
}

bool GlTextureService::update_rows(gui::TextureHandle texture, std::size_t first_row,
                                   const gui::TextureImage& rows) {
  auto it = live_.find(texture);
  if (it == live_.end() || !well_formed(rows) || it->second.width != rows.width ||
      first_row > it->second.height || rows.height > it->second.height - first_row)
    return false;
  {
    UploadScope scope(gl_name(texture));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(first_row),
                    static_cast<GLsizei>(rows.width), static_cast<GLsizei>(rows.height), GL_RGBA,
                    GL_UNSIGNED_BYTE, rows.rgba.data());
  }
  it->second.opaque = it->second.opaque && every_texel_opaque(rows);
  ++uploads_;
  return true;
}

void GlTextureService::release(gui::TextureHandle texture) {
  auto it = live_.find(texture);
  if (it == live_.end()) return;
  const GLuint name = gl_name(texture);
  glDeleteTextures(1, &name);
  live_.erase(it);
}

std::vector<ImTextureID> GlTextureService::opaque_images() const {
  std::vector<ImTextureID> ids;
  for (const auto& [handle, texture] : live_)
    if (texture.opaque) ids.push_back(imgui_id(handle));
  return ids;
}

ImTextureID GlTextureService::imgui_id(gui::TextureHandle texture) const {
  // Dear ImGui's OpenGL renderer binds the GL texture name it finds in the id.
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(gl_name(texture)));
}

}  // namespace veltrona::host
