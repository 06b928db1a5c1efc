// Walks the draw lists triangle by triangle: glyph quads are recognised by their texture
// corner in the atlas and joined into lines of text, everything else is kept as solid geometry.
#include "veltrona/testing/draw_readback.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace veltrona::testing {

namespace {

// Encodes a code point as one to four UTF-8 bytes according to its range. For example, 0xE9
// becomes 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
void append_utf8(std::string& out, unsigned int c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The 0.01 slack counts points lying on an edge as inside, despite float rounding.
bool inside(const Box& box, ImVec2 p) {
  constexpr float kSlack = 0.01f;
  return p.x >= box.min.x - kSlack && p.y >= box.min.y - kSlack && p.x <= box.max.x + kSlack &&
         p.y <= box.max.y + kSlack;
}

}  // namespace

// Scales each uv by 2^20 and rounds it, so float noise smaller than about half a unit gives the
// same key. For example, (0.5, 0.25) becomes x 524288 in the high half and y 262144 in the low
// half.
std::uint64_t GlyphIndex::key(ImVec2 uv) {
  const auto x = static_cast<std::uint32_t>(std::lround(uv.x * 1048576.0));
  const auto y = static_cast<std::uint32_t>(std::lround(uv.y * 1048576.0));
  return (static_cast<std::uint64_t>(x) << 32) | y;
}

// Indexes the visible glyphs of every font by their top-left uv. On a duplicate key, emplace keeps
// the first glyph. The atlas texture id is kept so that commands using another texture are read as
// images.
GlyphIndex::GlyphIndex(const ImFontAtlas& atlas) : font_texture_(atlas.TexID) {
  for (const ImFont* font : atlas.Fonts)
    for (const ImFontGlyph& glyph : font->Glyphs)
      if (glyph.Visible) glyphs_.emplace(key(ImVec2(glyph.U0, glyph.V0)), Entry{font, &glyph});
}

const GlyphIndex::Entry* GlyphIndex::find(ImVec2 uv_min) const {
  auto it = glyphs_.find(key(uv_min));
  return it == glyphs_.end() ? nullptr : &it->second;
}

// A Run is the line of text being built. Its baseline and next_x, the pen position after the last
// glyph, decide whether the next glyph joins the line.
DrawReadback::DrawReadback(const ImDrawData& data, const GlyphIndex& glyphs) {
  struct Run {
    DrawnText text;
    float baseline = 0.0f;
    float next_x = 0.0f;
  };
  std::optional<Run> run;
  auto finish_run = [&] {
    if (run) texts_.push_back(std::move(run->text));
    run.reset();
  };

  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    // A run never spans two draw lists.
    finish_run();
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      // Per command, this holds the lowest vertex index of the last glyph quad read, or -1 before
      // any.
      long last_quad = -1;
      if (cmd.TextureId != glyphs.font_texture()) {
        finish_run();
        read_images(list, cmd);
        continue;
      }
      // Indices are read three at a time. A trailing incomplete triangle is skipped.
      for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3) {
        const ImDrawVert* v[3];
        unsigned int lowest = ~0u;
        for (int k = 0; k < 3; ++k) {
          const unsigned int index = cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + e + k];
          v[k] = &list.VtxBuffer[static_cast<int>(index)];
          lowest = std::min(lowest, index);
        }
        const ImVec2 uv_min(std::min({v[0]->uv.x, v[1]->uv.x, v[2]->uv.x}),
                            std::min({v[0]->uv.y, v[1]->uv.y, v[2]->uv.y}));
        // A triangle whose three uvs are all equal samples a single texel, so it is kept as solid
        // geometry even though it uses the font texture.
        const bool textured = v[0]->uv.x != v[1]->uv.x || v[0]->uv.y != v[1]->uv.y ||
                              v[0]->uv.x != v[2]->uv.x || v[0]->uv.y != v[2]->uv.y;
        const GlyphIndex::Entry* found = textured ? glyphs.find(uv_min) : nullptr;
        // Textured triangles whose uv corner starts no glyph are also kept as solid.
        if (found == nullptr) {
          Triangle t;
          for (int k = 0; k < 3; ++k)
            t.v[k] = Vertex{v[k]->pos, v[k]->col};
          solid_.push_back(t);
          continue;
        }
        // The two triangles of a glyph quad share its first vertex: read each quad once.
        if (static_cast<long>(lowest) == last_quad) continue;
        last_quad = static_cast<long>(lowest);

        const GlyphIndex::Entry ref = *found;
        const ImVec2 top_left(std::min({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x}),
                              std::min({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y}));
        const ImVec2 bottom_right(std::max({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x}),
                                  std::max({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y}));
        // The scale is the drawn height over the glyph's height in the atlas, so a glyph 20 high
        // drawn 10 high gives 0.5. Removing the glyph's scaled offsets from the quad recovers the
        // pen origin and the baseline.
        const float glyph_height = ref.glyph->Y1 - ref.glyph->Y0;
        const float scale = glyph_height > 0 ? (bottom_right.y - top_left.y) / glyph_height : 1;
        const float pen_x = top_left.x - ref.glyph->X0 * scale;
        const float baseline = top_left.y - ref.glyph->Y0 * scale;
        const ImU32 colour = v[0]->col;

        // A glyph joins the run when its font and colour match, its baseline is within half a
        // point, and its pen is no more than 1 point left of where the run expects it.
        const bool continues = run && run->text.font == ref.font && run->text.colour == colour &&
                               std::fabs(run->baseline - baseline) < 0.5f &&
                               pen_x >= run->next_x - 1.0f;
        if (!continues) {
          finish_run();
          run = Run{DrawnText{{}, Box{top_left, bottom_right}, colour, ref.font}, baseline, pen_x};
        }
        // Spaces are not drawn as quads, so gaps become spaces. With an advance of 4, a gap of 9
        // rounds to 2 spaces, and a gap of 3 (more than half of 4) gives at least 1.
        const ImFontGlyph* space = ref.font->FindGlyphNoFallback(' ');
        const float space_advance = space != nullptr ? space->AdvanceX * scale : 0.0f;
        if (space_advance > 0 && pen_x - run->next_x > space_advance * 0.5f) {
          const long spaces = std::lround((pen_x - run->next_x) / space_advance);
          run->text.utf8.append(static_cast<std::size_t>(std::max(1L, spaces)), ' ');
        }
        append_utf8(run->text.utf8, ref.glyph->Codepoint);
        run->text.box.min = ImVec2(std::min(run->text.box.min.x, top_left.x),
                                   std::min(run->text.box.min.y, top_left.y));
        run->text.box.max = ImVec2(std::max(run->text.box.max.x, bottom_right.x),
                                   std::max(run->text.box.max.y, bottom_right.y));
        // The next glyph is expected at this pen position plus this glyph's scaled advance.
        run->next_x = pen_x + ref.glyph->AdvanceX * scale;
      }
    }
  }
  // Saves the run still open after the last list.
  finish_run();
}

// Each new lowest vertex index starts an image. Its box and uv range then grow over the vertices
// of both of its triangles.
void DrawReadback::read_images(const ImDrawList& list, const ImDrawCmd& cmd) {
  // An image is one quad: two triangles whose lowest vertex is the quad's first.
  long last_quad = -1;
  for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3) {
    unsigned int lowest = ~0u;
    const ImDrawVert* v[3];
    for (int k = 0; k < 3; ++k) {
      const unsigned int index = cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + e + k];
      v[k] = &list.VtxBuffer[static_cast<int>(index)];
      lowest = std::min(lowest, index);
    }
    if (static_cast<long>(lowest) != last_quad) {
      images_.push_back(DrawnImage{cmd.TextureId, Box{v[0]->pos, v[0]->pos}, v[0]->uv, v[0]->uv});
      last_quad = static_cast<long>(lowest);
    }
    DrawnImage& image = images_.back();
    for (const ImDrawVert* vertex : v) {
      image.box.min = ImVec2(std::min(image.box.min.x, vertex->pos.x),
                             std::min(image.box.min.y, vertex->pos.y));
      image.box.max = ImVec2(std::max(image.box.max.x, vertex->pos.x),
                             std::max(image.box.max.y, vertex->pos.y));
      image.uv_min =
          ImVec2(std::min(image.uv_min.x, vertex->uv.x), std::min(image.uv_min.y, vertex->uv.y));
      image.uv_max =
          ImVec2(std::max(image.uv_max.x, vertex->uv.x), std::max(image.uv_max.y, vertex->uv.y));
    }
  }
}

// Every matching vertex is returned, so a corner shared by several triangles appears more than
// once.
std::vector<ImVec2> DrawReadback::vertices_of(ImU32 colour, const Box& area) const {
  std::vector<ImVec2> found;
  for (const Triangle& t : solid_)
    for (const Vertex& v : t.v)
      if (v.colour == colour && inside(area, v.pos)) found.push_back(v.pos);
  return found;
}

// Returns no box when no vertex of that colour lies in the area.
std::optional<Box> DrawReadback::colour_bounds(ImU32 colour, const Box& area) const {
  std::optional<Box> bounds;
  for (const Triangle& t : solid_) {
    for (const Vertex& v : t.v) {
      if (v.colour != colour || !inside(area, v.pos)) continue;
      if (!bounds) bounds = Box{v.pos, v.pos};
      bounds->min = ImVec2(std::min(bounds->min.x, v.pos.x), std::min(bounds->min.y, v.pos.y));
      bounds->max = ImVec2(std::max(bounds->max.x, v.pos.x), std::max(bounds->max.y, v.pos.y));
    }
  }
  return bounds;
}

// Tests each triangle by its centroid and skips fully transparent vertex colours. The result lists
// distinct colours in the order first seen.
std::vector<ImU32> DrawReadback::colours_in(const Box& area) const {
  std::vector<ImU32> colours;
  for (const Triangle& t : solid_) {
    const ImVec2 c((t.v[0].pos.x + t.v[1].pos.x + t.v[2].pos.x) / 3.0f,
                   (t.v[0].pos.y + t.v[1].pos.y + t.v[2].pos.y) / 3.0f);
    for (const Vertex& v : t.v) {
      if ((v.colour & IM_COL32_A_MASK) == 0 || !inside(area, c)) continue;
      if (std::find(colours.begin(), colours.end(), v.colour) == colours.end())
        colours.push_back(v.colour);
    }
  }
  return colours;
}

// A text belongs to the area when the centre of its box lies inside it.
std::vector<DrawnText> DrawReadback::texts_in(const Box& area) const {
  std::vector<DrawnText> found;
  for (const DrawnText& text : texts_)
    if (inside(area, text.box.centre())) found.push_back(text);
  return found;
}

// Matches the whole text of a run exactly and returns the first such run in draw order.
std::optional<DrawnText> DrawReadback::find_text(const std::string& utf8) const {
  for (const DrawnText& text : texts_)
    if (text.utf8 == utf8) return text;
  return std::nullopt;
}

}  // namespace veltrona::testing
