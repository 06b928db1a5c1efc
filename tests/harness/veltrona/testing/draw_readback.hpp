// Reads back what a frame drew from Dear ImGui's draw data: where each solid colour was filled
// and which texts were written, in which font and colour, and where.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace veltrona::testing {

struct Box {
  ImVec2 min;
  ImVec2 max;
  bool contains(ImVec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
  }
  ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
};

// One textured quad drawn with a texture other than the font atlas (an image widget).
struct DrawnImage {
  ImTextureID texture = nullptr;
  Box box;
  ImVec2 uv_min;
  ImVec2 uv_max;
};

// One line of text as drawn: consecutive glyphs of one font and colour on one baseline.
struct DrawnText {
  std::string utf8;
  Box box;  // the union of the glyph quads
  ImU32 colour = 0;
  const ImFont* font = nullptr;
};

// Every visible glyph of an atlas by the corner of its texture rectangle, which is how a drawn
// glyph quad is recognised. Building it walks the whole atlas: keep one per atlas.
class GlyphIndex {
 public:
  explicit GlyphIndex(const ImFontAtlas& atlas);
  struct Entry {
    const ImFont* font;
    const ImFontGlyph* glyph;
  };
  const Entry* find(ImVec2 uv_min) const;
  ImTextureID font_texture() const { return font_texture_; }

 private:
  static std::uint64_t key(ImVec2 uv);
  std::unordered_map<std::uint64_t, Entry> glyphs_;
  ImTextureID font_texture_ = nullptr;
};

class DrawReadback {
 public:
  // Snapshot of `data` (call right after ImGui::Render); `glyphs` names the glyphs.
  DrawReadback(const ImDrawData& data, const GlyphIndex& glyphs);

  // The bounding box of every untextured vertex of exactly `colour` whose position lies in
  // `area` (anti-aliasing fringes have another alpha and do not count); empty when none.
  std::optional<Box> colour_bounds(ImU32 colour, const Box& area) const;
  bool has_colour(ImU32 colour, const Box& area) const {
    return colour_bounds(colour, area).has_value();
  }
  // The position of every untextured vertex of exactly `colour` in `area`, in drawing order.
  std::vector<ImVec2> vertices_of(ImU32 colour, const Box& area) const;
  // The distinct colours of untextured triangles whose centre lies in `area`, in drawing order.
  std::vector<ImU32> colours_in(const Box& area) const;

  const std::vector<DrawnText>& texts() const { return texts_; }
  // Image quads in drawing order.
  const std::vector<DrawnImage>& images() const { return images_; }
  // Texts whose box centre lies in `area`.
  std::vector<DrawnText> texts_in(const Box& area) const;
  // The first text equal to `utf8`, if drawn.
  std::optional<DrawnText> find_text(const std::string& utf8) const;

 private:
  struct Vertex {
    ImVec2 pos;
    ImU32 colour;
  };
  struct Triangle {
    Vertex v[3];
  };
  void read_images(const ImDrawList& list, const ImDrawCmd& cmd);
  std::vector<Triangle> solid_;
  std::vector<DrawnText> texts_;
  std::vector<DrawnImage> images_;
};

}  // namespace veltrona::testing
