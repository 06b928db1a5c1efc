// The interface's typefaces: DejaVu Sans, its bold and oblique cuts and DejaVu Sans Mono, with
// Symbola's symbols merged in (and its emoji, in the fonts that may draw them), built into a Dear
// ImGui font atlas at the sizes the panels use. Building it needs no OpenGL (headless tests).
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

namespace veltrona::gui {

enum class Face { Regular, Bold, Italic, Mono };

// The size of ordinary text, in logical points: the atlas's first font, ImGui's default. 13 is
// Dear ImGui's own default size, at which the top bar's row fits the 1300-point window.
inline constexpr float kDefaultTextSize = 13.0f;

// One ImFont per face and size; members of the same face and size (regular and regular_13, bold
// and bold_13) share it. Every member is set after loading (a face that could not be found is
// replaced by ImGui's built-in font). The pointers belong to the atlas: fetch the
// record again with `fonts_in` after the atlas has been rebuilt instead of keeping it.
// "Captions only" fonts have no emoji (U+1F000 and above), invisible joiners or replacement
// character: give them only the program's own texts, never a name, category, note or anything
// else the operator or a file supplies.
struct Fonts {
  ImFont* regular = nullptr;     // kDefaultTextSize
  ImFont* regular_10 = nullptr;  // tags, the schedule's details
  ImFont* regular_11 = nullptr;  // captions, panel buttons, names in the lists
  ImFont* regular_13 = nullptr;
  ImFont* regular_22 = nullptr;  // the frequency's unit: Latin-1 only
  ImFont* regular_36 = nullptr;  // frequency digits: Latin-1 only
  ImFont* bold = nullptr;        // kDefaultTextSize
  ImFont* bold_11 = nullptr;     // captions only
  ImFont* bold_12 = nullptr;     // captions only
  ImFont* bold_13 = nullptr;
  ImFont* bold_36 = nullptr;    // frequency digits: Latin-1 only
  ImFont* italic_10 = nullptr;  // captions only
  ImFont* italic_11 = nullptr;  // captions only
  ImFont* mono_13 = nullptr;

  // The font of `face` whose size is nearest to `size`.
  ImFont* sized(Face face, float size) const;
};

// Where the typefaces live; an empty path is a face that was not found.
struct FontFiles {
  std::string sans;
  std::string sans_bold;
  std::string sans_oblique;
  std::string symbols;
  std::string mono;
};

// Finds "DejaVu Sans" (book, bold, oblique), "Symbola" and "DejaVu Sans Mono": through
// fontconfig, accepting a match only when it found the family asked for; on Windows by their
// file names beside the program ("fonts" folder), then in the user's and system's fonts folders.
FontFiles locate_font_files();

struct BuiltFonts {
  Fonts fonts;
  // The faces that were missing or unreadable, by name ("Symbola", "DejaVu Sans Bold", ...).
  std::vector<std::string> missing;
};

// Clears `atlas`, adds every face at every size (rasterised at `pixels_per_point` times the
// size, so set io.FontGlobalScale to its inverse), builds it, and gives U+FE0F and the other
// invisible joiners an empty zero-width glyph in the fonts that may draw any text. Never fails:
// missing faces fall back to ImGui's built-in font.
BuiltFonts build_fonts(ImFontAtlas& atlas, const FontFiles& files, float pixels_per_point = 1.0f);

// locate_font_files + build_fonts, writing one line on standard error naming what is missing.
Fonts load_interface_fonts(ImFontAtlas& atlas, float pixels_per_point = 1.0f);

// The record of an atlas built by build_fonts (found by the fixed order of its fonts). For any
// other atlas every member is the atlas's first font.
Fonts fonts_in(const ImFontAtlas& atlas);

}  // namespace veltrona::gui
