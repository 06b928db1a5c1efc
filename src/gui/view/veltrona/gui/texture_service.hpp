// The window host's textures as the view sees them: the view never calls the graphics library
// itself, so tests can stand in for it.
#pragma once

namespace veltrona::gui {

class TextureService {
 public:
  virtual ~TextureService() = default;
};

}  // namespace veltrona::gui
