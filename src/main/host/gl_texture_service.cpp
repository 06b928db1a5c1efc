// OpenGL textures for the view: glTexImage2D for a new one, glTexSubImage2D to overwrite one of
// the same size or some of its rows. Only OpenGL 1.1 entry points and the 1.2 edge clamp are used,
// which every driver exports directly (Windows' opengl32 included), so no loader is needed here.
#include "host/gl_texture_service.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

#include <cstring>
#include <limits>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_REPEAT
#define GL_REPEAT 0x2901
#endif
#ifndef GL_R8
#define GL_R8 0x8229
#endif
#ifndef GL_MAJOR_VERSION
#define GL_MAJOR_VERSION 0x821B
#define GL_MINOR_VERSION 0x821C
#endif
#ifndef GL_TEXTURE_SWIZZLE_RGBA
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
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

// Swizzles are core from OpenGL 3.3; the 3.0 context the host falls back to may have them as an
// extension. Before 3.0 the version query itself is an error and reads 0.
bool context_swizzles() {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  clear_gl_errors();
  if (major > 3 || (major == 3 && minor >= 3)) return true;
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  clear_gl_errors();
  return extensions != nullptr && (std::strstr(extensions, "GL_ARB_texture_swizzle") != nullptr ||
                                   std::strstr(extensions, "GL_EXT_texture_swizzle") != nullptr);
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

bool keep_font_atlas_as_one_channel(const ImFontAtlas& atlas) {
  if (atlas.TexPixelsAlpha8 == nullptr || atlas.TexPixelsUseColors || atlas.TexWidth <= 0 ||
      atlas.TexHeight <= 0 || atlas.TexID == ImTextureID{} || !context_swizzles())
    return false;
  const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(atlas.TexID));
  clear_gl_errors();
  UploadScope scope(texture);
  const GLint white_with_coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_with_coverage);
  if (glGetError() != GL_NO_ERROR) return false;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.TexWidth, atlas.TexHeight, 0, GL_RED,
               GL_UNSIGNED_BYTE, atlas.TexPixelsAlpha8);
  if (glGetError() == GL_NO_ERROR) return true;
  // A failed upload leaves the 32-bit image, which must be read as it is again.
  const GLint as_stored[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, as_stored);
  clear_gl_errors();
  return false;
}

ImTextureID GlTextureService::imgui_id(gui::TextureHandle texture) const {
  // Dear ImGui's OpenGL renderer binds the GL texture name it finds in the id.
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(gl_name(texture)));
}

}  // namespace veltrona::host
