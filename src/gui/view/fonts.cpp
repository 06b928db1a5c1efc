// Builds the interface's font atlas: every face at every size the panels use, Symbola's symbols
// merged in (its emoji only where free text may be drawn), ImGui's built-in font for whatever is
// missing.
#include "veltrona/gui/fonts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "veltrona/files.hpp"

namespace veltrona::gui {

namespace {

// Latin (French, and the Windows-1252 names of the broadcast schedule), punctuation and the
// symbol blocks the labels draw from; glyphs the face lacks are filled in by Symbola.
constexpr std::array<ImWchar, 22> kTextBlocks = {
    0x0020, 0x024F,  // Basic Latin, Latin-1, Latin Extended-A and -B
    0x02B0, 0x02FF,  // spacing modifier letters (ˆ ˜)
    0x2000, 0x206F,  // general punctuation
    0x20A0, 0x20CF,  // currency (€)
    0x2100, 0x214F,  // letterlike (ℹ ™)
    0x2190, 0x21FF,  // arrows
    0x2200, 0x22FF,  // mathematical operators (± lives in Latin-1, − ≤ ≥ here)
    0x2300, 0x23FF,  // miscellaneous technical (⏻ ⏰)
    0x25A0, 0x25FF,  // geometric shapes (● ○ ▾)
    0x2600, 0x26FF,  // miscellaneous symbols (★ ⚙)
    0x2700, 0x27BF,  // dingbats (✈ ✏ ➕ ➖)
};

// The replacement character, drawn for a character the font lacks, where any text may come.
constexpr std::array<ImWchar, 2> kReplacement = {0xFFFD, 0xFFFD};

// Symbola's symbols in the Basic Multilingual Plane, where the glyph lookup tables (sized by a
// font's highest code point) stay small.
constexpr std::array<ImWchar, 14> kPlaneSymbols = {
    0x2100, 0x214F,  // letterlike (ℹ)
    0x2190, 0x21FF,  // arrows
    0x2300, 0x23FF,  // miscellaneous technical (⏻ ⏰)
    0x25A0, 0x25FF,  // geometric shapes (● ○)
    0x2600, 0x26FF,  // miscellaneous symbols (★ ⚙)
    0x2700, 0x27BF,  // dingbats (✈ ✏ ➕ ➖)
    0x2B00, 0x2BFF,  // miscellaneous symbols and arrows (⭐)
};

// The pictographs: emoji beyond U+1F000, which make each font's lookup tables about a megabyte
// (they are indexed by code point up to the highest glyph).
constexpr std::array<ImWchar, 8> kPictographs = {
    0x1F300, 0x1F5FF,  // pictographs (📥 🔍 🗑 📻 🔴)
    0x1F600, 0x1F64F,  // emoticons
    0x1F680, 0x1F6FF,  // transport and map symbols
    0x1F900, 0x1F9FF,  // supplemental symbols and pictographs
};

// The atlas's form of a range list: pairs of first and last code point, ended by a 0.
template <std::size_t... Sizes>
constexpr auto range_list(const std::array<ImWchar, Sizes>&... parts) {
  std::array<ImWchar, (Sizes + ... + 1)> list{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), list.begin() + static_cast<std::ptrdiff_t>(at)),
    at += Sizes),
   ...);
  return list;
}

constexpr auto kCaptionTextRanges = range_list(kTextBlocks);
constexpr auto kAnyTextRanges = range_list(kTextBlocks, kReplacement);
constexpr auto kCaptionSymbolRanges = range_list(kPlaneSymbols);
constexpr auto kAnySymbolRanges = range_list(kPlaneSymbols, kPictographs);

// The 22- and 36-point fonts only ever show the frequency's digits, dots and unit.
constexpr ImWchar kDigitRanges[] = {0x0020, 0x00FF, 0};

// Characters that shape emoji or text but must draw as nothing: the variation selectors and
// the zero-width joiner and space.
constexpr ImWchar kInvisibleCodepoints[] = {0xFE0E, 0xFE0F, 0x200B, 0x200D};

// What a font is ever given to draw, which decides the glyphs it holds.
enum class Repertoire {
  // The frequency's digits, dots and unit: Latin-1.
  Digits,
  // Texts written in the program (captions, labels, hints, readings): Latin, punctuation and the
  // symbols up to U+2BFF, which keeps the lookup tables at 90 kB. No pictographs, nor the
  // replacement character and the invisible joiners, all of them high code points: nothing the
  // program writes in these fonts needs them.
  Captions,
  // Also what the operator types or a file brings (memory names, categories and notes, station
  // names, info.txt, a port name), which may hold any emoji, and the interface's own pictographs
  // ("📥 Télécharger", the memory categories): the pictographs, the invisible joiners and the
  // replacement character too.
  AnyText,
};

struct FontSlot {
  Face face;
  float size;
  ImFont* Fonts::*member;
  Repertoire repertoire;
};

// The order is the atlas's font order, which fonts_in relies on; the first is the default. A slot
// with the face, size and repertoire of an earlier one shares its font (regular_13 is the default
// size): the atlas holds each font once, glyph lookup tables of a megabyte apiece included.
//
// Which fonts draw text from outside the program: the default font (every widget, the memory
// window's categories and names, the text fields); regular_10 (the schedule's languages and
// targets); regular_11 (memory and station names in the lists, panel buttons); bold (the top
// bar's port name); mono_13 (info.txt). The others only draw the program's own captions.
constexpr FontSlot kSlots[] = {
    {Face::Regular, kDefaultTextSize, &Fonts::regular, Repertoire::AnyText},
    {Face::Regular, 10, &Fonts::regular_10, Repertoire::AnyText},
    {Face::Regular, 11, &Fonts::regular_11, Repertoire::AnyText},
    {Face::Regular, 13, &Fonts::regular_13, Repertoire::AnyText},
    {Face::Regular, 22, &Fonts::regular_22, Repertoire::Digits},
    {Face::Regular, 36, &Fonts::regular_36, Repertoire::Digits},
    {Face::Bold, kDefaultTextSize, &Fonts::bold, Repertoire::AnyText},
    {Face::Bold, 11, &Fonts::bold_11, Repertoire::Captions},
    {Face::Bold, 12, &Fonts::bold_12, Repertoire::Captions},
    {Face::Bold, 13, &Fonts::bold_13, Repertoire::AnyText},
    {Face::Bold, 36, &Fonts::bold_36, Repertoire::Digits},
    {Face::Italic, 10, &Fonts::italic_10, Repertoire::Captions},
    {Face::Italic, 11, &Fonts::italic_11, Repertoire::Captions},
    {Face::Mono, 13, &Fonts::mono_13, Repertoire::AnyText},
};

constexpr bool same_font(const FontSlot& a, const FontSlot& b) {
  return a.face == b.face && a.size == b.size && a.repertoire == b.repertoire;
}

// The slot whose font `slot` uses: the first slot that builds the same font.
constexpr std::size_t first_alike(std::size_t slot) {
  for (std::size_t earlier = 0; earlier < slot; ++earlier)
    if (same_font(kSlots[earlier], kSlots[slot])) return earlier;
  return slot;
}

// Where the font of `slot` is in the atlas: one place per distinct font, in slot order.
constexpr std::size_t atlas_index(std::size_t slot) {
  const std::size_t built_by = first_alike(slot);
  std::size_t index = 0;
  for (std::size_t earlier = 0; earlier < built_by; ++earlier)
    if (first_alike(earlier) == earlier) ++index;
  return index;
}

constexpr std::size_t kDistinctFonts = atlas_index(std::size(kSlots) - 1) + 1;
// Worked out once: fonts_in runs for every button of every frame.
constexpr auto kAtlasIndex = [] {
  std::array<std::size_t, std::size(kSlots)> indices{};
  for (std::size_t slot = 0; slot < indices.size(); ++slot)
    indices[slot] = atlas_index(slot);
  return indices;
}();
static_assert(first_alike(std::size(kSlots) - 1) == std::size(kSlots) - 1,
              "kDistinctFonts counts up to the last slot, which must build its own font");

struct LoadedFace {
  std::string name;
  std::string bytes;  // empty: missing or unreadable
};

LoadedFace load_face(std::string name, const std::string& path) {
  LoadedFace face{std::move(name), {}};
  if (path.empty()) return face;
  auto bytes = read_file(path);
  if (bytes.ok()) face.bytes = std::move(*bytes);
  return face;
}

void add_face(ImFontAtlas& atlas, const std::string& bytes, float pixels, const ImWchar* ranges,
              bool merge, const char* name) {
  ImFontConfig config;
  // The atlas only reads the bytes while building; build_fonts keeps them alive until then. Left
  // as ours, the atlas would copy the whole file for every size (about 45 MB at once, Symbola
  // being 2.9 MB merged into eleven of them), so it takes them as its own and forgets them after
  // the build, before it could free them (forget_borrowed_faces).
  config.FontData = const_cast<char*>(bytes.data());
  config.FontDataSize = static_cast<int>(bytes.size());
  config.FontDataOwnedByAtlas = true;
  config.SizePixels = pixels;
  config.GlyphRanges = ranges;
  config.MergeMode = merge;
  std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", name, pixels);
  atlas.AddFont(&config);
}

// The atlas drops its pointers to the faces' bytes, which build_fonts owns: neither Clear nor
// ClearInputData may free them.
void forget_borrowed_faces(ImFontAtlas& atlas, std::initializer_list<const LoadedFace*> faces) {
  for (ImFontConfig& config : atlas.ConfigData)
    for (const LoadedFace* face : faces)
      if (!face->bytes.empty() && config.FontData == face->bytes.data()) config.FontData = nullptr;
}

void add_builtin(ImFontAtlas& atlas, float pixels) {
  ImFontConfig config;
  config.SizePixels = pixels;
  atlas.AddFontDefault(&config);
}

void add_invisible_glyphs(ImFont& font) {
  for (ImWchar codepoint : kInvisibleCodepoints) {
    if (auto* glyph = const_cast<ImFontGlyph*>(font.FindGlyphNoFallback(codepoint))) {
      glyph->AdvanceX = 0.0f;
      glyph->Visible = 0;
    } else {
      font.AddGlyph(nullptr, codepoint, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f);
    }
  }
  font.BuildLookupTable();
}

}  // namespace

ImFont* Fonts::sized(Face face, float size) const {
  ImFont* best = regular;
  float best_distance = INFINITY;
  for (const FontSlot& slot : kSlots) {
    const float distance = std::fabs(slot.size - size);
    if (slot.face == face && distance < best_distance) {
      best = this->*slot.member;
      best_distance = distance;
    }
  }
  return best;
}

BuiltFonts build_fonts(ImFontAtlas& atlas, const FontFiles& files, float pixels_per_point) {
  atlas.Clear();
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  BuiltFonts result;

  const LoadedFace sans = load_face("DejaVu Sans", files.sans);
  const LoadedFace bold = load_face("DejaVu Sans Bold", files.sans_bold);
  const LoadedFace oblique = load_face("DejaVu Sans Oblique", files.sans_oblique);
  const LoadedFace symbols = load_face("Symbola", files.symbols);
  const LoadedFace mono = load_face("DejaVu Sans Mono", files.mono);
  for (const LoadedFace* face : {&sans, &bold, &oblique, &symbols, &mono})
    if (face->bytes.empty()) result.missing.push_back(face->name);

  for (std::size_t index = 0; index < std::size(kSlots); ++index) {
    if (first_alike(index) != index) continue;
    const FontSlot& slot = kSlots[index];
    const LoadedFace* face = &sans;
    if (slot.face == Face::Bold) face = &bold;
    if (slot.face == Face::Italic) face = &oblique;
    if (slot.face == Face::Mono) face = &mono;
    // A missing bold or oblique cut is better replaced by the book cut than by the built-in font.
    if (face->bytes.empty() && slot.face != Face::Mono) face = &sans;

    const float pixels = slot.size * pixels_per_point;
    if (face->bytes.empty()) {
      add_builtin(atlas, pixels);
      continue;
    }
    if (slot.repertoire == Repertoire::Digits) {
      add_face(atlas, face->bytes, pixels, kDigitRanges, false, face->name.c_str());
      continue;
    }
    const bool any_text = slot.repertoire == Repertoire::AnyText;
    add_face(atlas, face->bytes, pixels,
             any_text ? kAnyTextRanges.data() : kCaptionTextRanges.data(), false,
             face->name.c_str());
    if (!symbols.bytes.empty())
      add_face(atlas, symbols.bytes, pixels,
               any_text ? kAnySymbolRanges.data() : kCaptionSymbolRanges.data(), true,
               symbols.name.c_str());
  }

  const bool built = atlas.Build();
  forget_borrowed_faces(atlas, {&sans, &bold, &oblique, &symbols, &mono});
  if (!built) {
    // A file that FreeType cannot read: start again with the built-in font only.
    atlas.Clear();
    for (std::size_t index = 0; index < std::size(kSlots); ++index)
      if (first_alike(index) == index) add_builtin(atlas, kSlots[index].size * pixels_per_point);
    atlas.Build();
    result.missing = {"DejaVu Sans", "DejaVu Sans Bold", "DejaVu Sans Oblique", "Symbola",
                      "DejaVu Sans Mono"};
  }
  // The face bytes die with this call; the built atlas no longer needs them.
  atlas.ClearInputData();
  // Only where any text may come: the selectors would stretch the other fonts' lookup tables to
  // U+FE0F, the digit fonts' from U+00FF, the captions' from U+2BFF.
  for (std::size_t index = 0; index < std::size(kSlots); ++index)
    if (first_alike(index) == index && kSlots[index].repertoire == Repertoire::AnyText)
      add_invisible_glyphs(*atlas.Fonts[static_cast<int>(kAtlasIndex[index])]);
  result.fonts = fonts_in(atlas);
  return result;
}

Fonts load_interface_fonts(ImFontAtlas& atlas, float pixels_per_point) {
  BuiltFonts built = build_fonts(atlas, locate_font_files(), pixels_per_point);
  if (!built.missing.empty()) {
    std::string names;
    for (const std::string& name : built.missing)
      names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "Veltrona : police introuvable (%s), police intégrée utilisée\n",
                 names.c_str());
  }
  return built.fonts;
}

Fonts fonts_in(const ImFontAtlas& atlas) {
  Fonts fonts;
  const bool ours = atlas.Fonts.Size == static_cast<int>(kDistinctFonts);
  ImFont* first = atlas.Fonts.empty() ? nullptr : atlas.Fonts[0];
  for (std::size_t i = 0; i < std::size(kSlots); ++i)
    fonts.*kSlots[i].member = ours ? atlas.Fonts[static_cast<int>(kAtlasIndex[i])] : first;
  return fonts;
}

}  // namespace veltrona::gui
