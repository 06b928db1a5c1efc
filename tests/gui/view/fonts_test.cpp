// The font atlas covers every character the interface writes, draws the emoji variation
// selector as nothing, and falls back to the built-in font when a face is missing or broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.hpp"
#include "veltrona/files.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::gui {
namespace {

// Decodes UTF-8 by its lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
// four. Continuation bytes give six bits each. For "é" (C3 A9): length 2, 0xC3 & 0x1F = 0x03, then
// (0x03 << 6) | (0xA9 & 0x3F) = 0xE9.
std::vector<unsigned int> codepoints(const std::string& utf8) {
  std::vector<unsigned int> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    unsigned int c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// The interface's texts that go beyond plain ASCII, and its symbols.
const char* const kInterfaceTexts[] = {
    "⏻ Allumer",
    "⏻ Éteindre",
    " Déconnecter ",
    "OFFLINE (Prêt sur COM3)",
    "ONLINE (COM3 @ 115200 bauds)",
    "Paramètres de Communication",
    "Port Série :",
    "Aucun port détecté.",
    "Rafraîchir",
    "Veuillez vous déconnecter pour modifier ces paramètres.",
    "±2.5 kHz",
    "±500 kHz",
    "DÉSACTIVER LE FLUX",
    "⚙ Réglages Cascade & Couleurs",
    "Spectre FFT en Temps Réel",
    "Analyseur de Spectre & Waterfall",
    "Configuration COM",
    "Gérer les Mémoires",
    "Gestionnaire des Mémoires SQL",
    "Réglages Gains",
    "Réglages Gains & Niveaux",
    "Import/Export CSV",
    "Importateur / Exportateur CSV",
    "Mini-Wiki / Info",
    "Mini-Wiki - Guide d'Utilisation v15.03.0",
    "Spectre / Waterfall",
    "Prêt (memories.db actif)",
    "FILTRES & RÉCEPTION",
    "MÉTROLOGIE",
    "ETAT DOUBLE VFO",
    "Puissance Émission (PO)",
    "Contrôle ALC",
    "Modifier la mémoire",
    "➕ Ajouter une mémoire",
    "Catégorie / Bande :",
    "Existantes ▾",
    "🔴 URGENCE & SÉCURITÉ HF",
    "📻 RADIODIFFUSION (SWL)",
    "✈️ AVIATION & VOLMET",
    "⏰ SIGNAUX HORAIRES",
    "Aéro",
    "Fréquence (MHz) :",
    "➕ Ajouter à la Base",
    "Capturer l'état actuel",
    "Remplit le formulaire avec l'état en direct.",
    "Liste des Mémoires Actuelles",
    "➕ Tout Déplier",
    "➖ Tout Replier",
    "Aucune mémoire enregistrée.",
    "🗑",
    "✏",
    "Aucune mémoire.",
    "📥 Télécharger",
    "Fréq / Station",
    "🔍",
    "Aucune station à ±2 kHz.",
    "ℹ",
    "★ MEM",
    "●",
    "○",
    "Réglages (settings)",
    "Mémoires (memories)",
    "Réglages exportés !",
    "Mémoires restaurées !",
    "EiBi importée !",
    "Gain Réception RF",
    "Puissance Émission RF",
    "Fichier info.txt éditable.",
    "4. BASES DE DONNÉES : SQL local + EiBi Space",
    "(Modifiez le fichier \"info.txt\" de l'application pour éditer ce texte)",
    "Détresse Marine (Fréq d'appel mondiale)",
    "CHU Canada (Heure Française HF)",
    "Shannon Volmet Irlande (Météo Atlantique)",
    "The Mighty KBC (Musique rétro/Ondes courtes)",
    "TUNING STEP: 1 kHz",
    "actif",
    "Activer",
    "LOCK\nON",
    "0123456789.",
};

// One atlas and one built record serve the whole suite. They are created once before its first
// test and read by every TEST_F below.
class InterfaceFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    atlas_ = new ImFontAtlas();
    // The atlas must outlive the record, whose Fonts members point at fonts owned by that atlas.
    built_ = new BuiltFonts(build_fonts(*atlas_, locate_font_files()));
  }
  static void TearDownTestSuite() {
    // The record goes first, while the fonts its pointers name still exist.
    delete built_;
    delete atlas_;
  }
  static ImFontAtlas* atlas_;
  static BuiltFonts* built_;
};
ImFontAtlas* InterfaceFonts::atlas_ = nullptr;
BuiltFonts* InterfaceFonts::built_ = nullptr;

// Needs the real faces installed. Distinct paths show that the bold and oblique lookups did not
// fall back to the book face's file.
TEST_F(InterfaceFonts, AllFacesAreFoundOnThisMachine) {
  EXPECT_TRUE(built_->missing.empty()) << "missing: " << ::testing::PrintToString(built_->missing);
  const FontFiles files = locate_font_files();
  for (const std::string* path :
       {&files.sans, &files.sans_bold, &files.sans_oblique, &files.symbols, &files.mono})
    EXPECT_TRUE(std::filesystem::exists(*path)) << *path;
  EXPECT_NE(files.sans, files.sans_bold);
  EXPECT_NE(files.sans, files.sans_oblique);
}

// Pictographs (U+1F000 and above) make a font's glyph lookup tables a megabyte, so only the
// fonts that draw free text (which may hold any emoji) or the interface's own pictographs carry
// them, with the selector that asks for an emoji's colour form (U+FE0F, U+FE0E); every text font
// has every other character of the interface.
bool is_emoji(unsigned int c) {
  // Pictographs from U+1F000 up and the two variation selectors are the characters only free-text
  // fonts must carry. Every other code point must be in every text font.
  return c >= 0x1F000 || c == 0xFE0F || c == 0xFE0E;
}

// Emoji an operator may type into a memory's category or name, one of each block.
const char* const kFreeTextEmoji = "📡 😀 🚀 🤖 🛰";

// Each text font is checked against every interface text plus the operator's emoji. A font not
// marked free_text is excused only from the characters is_emoji picks out.
TEST_F(InterfaceFonts, EveryCharacterOfTheInterfaceIsInEveryTextFontThatMayDrawIt) {
  const Fonts& f = built_->fonts;
  const struct {
    const char* name;
    ImFont* font;
    bool free_text;  // draws what the operator or a file supplies, or the interface's emoji
  } text_fonts[] = {
      {"regular", f.regular, true},
      {"regular 10", f.regular_10, true},
      {"regular 11", f.regular_11, true},
      {"regular 13", f.regular_13, true},
      {"bold", f.bold, true},
      {"bold 11", f.bold_11, false},
      {"bold 12", f.bold_12, false},
      {"bold 13", f.bold_13, true},
      {"italic 10", f.italic_10, false},
      {"italic 11", f.italic_11, false},
      {"mono 13", f.mono_13, true},
  };
  // The free-text emoji join the interface texts, so the fonts flagged free_text are checked for
  // them as well.
  std::vector<const char*> texts(std::begin(kInterfaceTexts), std::end(kInterfaceTexts));
  texts.push_back(kFreeTextEmoji);
  for (const auto& [font_name, font, free_text] : text_fonts) {
    ASSERT_NE(font, nullptr) << font_name;
    for (const char* text : texts) {
      for (unsigned int c : codepoints(text)) {
        // The newline of "LOCK\nON" breaks the line and is not looked up as a glyph.
        if (c == '\n' || (is_emoji(c) && !free_text)) continue;
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
            << font_name << ": U+" << std::hex << c << " of \"" << text << "\"";
      }
    }
  }
}

// The default font is the 13-point regular one, and the 36-point faces carry the frequency
// readout's digits, point and unit.
TEST_F(InterfaceFonts, SizesAndDigitFonts) {
  const Fonts& f = built_->fonts;
  // Dear ImGui draws with the atlas's first font unless another is pushed, so regular must sit at
  // index 0.
  EXPECT_EQ(atlas_->Fonts[0], f.regular) << "the default-size font must be the atlas default";
  EXPECT_FLOAT_EQ(f.regular->FontSize, kDefaultTextSize);
  EXPECT_FLOAT_EQ(f.regular_11->FontSize, 11.0f);
  EXPECT_FLOAT_EQ(f.bold_36->FontSize, 36.0f);
  EXPECT_FLOAT_EQ(f.mono_13->FontSize, 13.0f);
  // Both 36-point fonts must hold every character of a readout such as "14.074000 MHz".
  for (ImFont* digits : {f.regular_36, f.bold_36})
    for (unsigned int c : codepoints("0123456789. MHz"))
      EXPECT_NE(digits->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << c;
  // Monospace really is: every digit and letter advances the same.
  EXPECT_FLOAT_EQ(f.mono_13->FindGlyph('i')->AdvanceX, f.mono_13->FindGlyph('W')->AdvanceX);
  // 12.4 gives bold_12. 30 gives italic_11, the largest italic. 9 gives mono_13, the only mono
  // member.
  EXPECT_EQ(f.sized(Face::Bold, 12.4f), f.bold_12);
  EXPECT_EQ(f.sized(Face::Italic, 30.0f), f.italic_11);
  EXPECT_EQ(f.sized(Face::Mono, 9.0f), f.mono_13);
}

// The boxes and advances of a few glyphs, which tell faces and sizes apart (the oblique cut has
// the book cut's advances but slanted boxes).
std::vector<float> glyph_shapes(ImFont& font) {
  // Five glyphs with their box corners and advance make 25 floats per font. Comparing these tells
  // faces and sizes apart.
  std::vector<float> shapes;
  for (ImWchar c : {'W', 'i', 'g', '8', '/'}) {
    const ImFontGlyph* glyph = font.FindGlyphNoFallback(c);
    // A missing glyph yields an empty vector. Two fonts that both lack a glyph would then compare
    // equal, which is why the non-empty check follows the comparison below.
    if (glyph == nullptr) return {};
    shapes.insert(shapes.end(), {glyph->X0, glyph->Y0, glyph->X1, glyph->Y1, glyph->AdvanceX});
  }
  return shapes;
}

// Each member is drawn in its face at its size, as Dear ImGui builds that face alone, and the
// atlas holds each face and size once: members naming the same one share its font.
TEST_F(InterfaceFonts, EveryMemberIsItsFaceAtItsSizeAndEachIsBuiltOnce) {
  const Fonts& f = built_->fonts;
  const FontFiles files = locate_font_files();
  const struct {
    const char* name;
    ImFont* font;
    const std::string& face;
    float size;
  } members[] = {
      {"regular", f.regular, files.sans, 13},
      {"regular_10", f.regular_10, files.sans, 10},
      {"regular_11", f.regular_11, files.sans, 11},
      {"regular_13", f.regular_13, files.sans, 13},
      {"regular_22", f.regular_22, files.sans, 22},
      {"regular_36", f.regular_36, files.sans, 36},
      {"bold", f.bold, files.sans_bold, 13},
      {"bold_11", f.bold_11, files.sans_bold, 11},
      {"bold_12", f.bold_12, files.sans_bold, 12},
      {"bold_13", f.bold_13, files.sans_bold, 13},
      {"bold_36", f.bold_36, files.sans_bold, 36},
      {"italic_10", f.italic_10, files.sans_oblique, 10},
      {"italic_11", f.italic_11, files.sans_oblique, 11},
      {"mono_13", f.mono_13, files.mono, 13},
  };
  // Each member is compared with a fresh atlas that holds only its face at its size. Equal shapes
  // show the shared atlas built that member from the right file and point size.
  for (const auto& member : members) {
    SCOPED_TRACE(member.name);
    ASSERT_NE(member.font, nullptr);
    ImFontAtlas reference;
    // A null font or a failed Build means the face file itself cannot be loaded.
    ImFont* alone = reference.AddFontFromFileTTF(member.face.c_str(), member.size);
    ASSERT_NE(alone, nullptr);
    ASSERT_TRUE(reference.Build());
    EXPECT_FLOAT_EQ(member.font->FontSize, member.size);
    EXPECT_EQ(glyph_shapes(*member.font), glyph_shapes(*alone));
    // Guards the equality above from passing on two empty vectors.
    EXPECT_FALSE(glyph_shapes(*alone).empty());
  }
  // The 13-point regular and bold members are the default fonts themselves, not second copies.
  EXPECT_EQ(f.regular_13, f.regular);
  EXPECT_EQ(f.bold_13, f.bold);
  // Every pair in the atlas is checked. Two entries with equal size and equal shapes would be the
  // same face built twice.
  for (int i = 0; i < atlas_->Fonts.Size; ++i)
    for (int j = i + 1; j < atlas_->Fonts.Size; ++j)
      EXPECT_FALSE(atlas_->Fonts[i]->FontSize == atlas_->Fonts[j]->FontSize &&
                   glyph_shapes(*atlas_->Fonts[i]) == glyph_shapes(*atlas_->Fonts[j]))
          << "fonts " << i << " and " << j << " are the same face at the same size";
}

// In every font that draws free text; the others only ever draw the program's own texts.
TEST_F(InterfaceFonts, VariationSelectorIsAnEmptyZeroWidthGlyph) {
  const Fonts& f = built_->fonts;
  // These are the fonts that draw free text. Each must map U+FE0F to a glyph with no advance and
  // no visible quad.
  for (ImFont* font : {f.regular, f.regular_10, f.regular_11, f.bold, f.mono_13}) {
    const ImFontGlyph* selector = font->FindGlyphNoFallback(0xFE0F);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->AdvanceX, 0.0f);
    EXPECT_FALSE(selector->Visible);
  }
  ImFont* font = built_->fonts.regular;
  // With a zero-width selector, "✈️" and "✈" measure the same, so a category keeps its width
  // whether or not it carries the selector.
  const ImVec2 with = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, "✈️ AVIATION");
  const ImVec2 without = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, "✈ AVIATION");
  EXPECT_EQ(with.x, without.x);
}

// The harness reads back one text from the draw list. The invisible selector leaves no glyph
// there, so the read-back lacks it rather than showing a replacement character.
TEST(InterfaceFontsDrawn, CategoryWithVariationSelectorReadsBackWithoutReplacement) {
  testing::UiHarness ui;
  ui.frame(
      testing::UiHarness::in_window([] { ImGui::TextUnformatted("✈️ AVIATION & VOLMET"); }));
  ASSERT_EQ(ui.drawn().texts().size(), 1u);
  EXPECT_EQ(ui.drawn().texts()[0].utf8, "✈ AVIATION & VOLMET");
}

// Each case builds a fresh atlas from damaged file paths. The expected missing list names the
// faces it reports, yet the atlas still builds and every member still draws ASCII.
TEST(InterfaceFontsFallback, MissingOrBrokenFacesFallBackToTheBuiltInFont) {
  veltrona::testing::TempDir dir;
  ASSERT_TRUE(write_file(dir / "broken.ttf", "not a font at all").ok());
  const FontFiles real = locate_font_files();

  struct Case {
    const char* name;
    FontFiles files;
    std::vector<std::string> missing;
  };
  FontFiles no_symbols = real;
  // A path in the temporary directory that was never written.
  no_symbols.symbols = (dir / "absent.ttf").string();
  FontFiles no_bold = real;
  // An empty path stands for a face the lookup did not find.
  no_bold.sans_bold.clear();
  FontFiles broken = real;
  // A file that exists but holds text, not font data.
  broken.sans = (dir / "broken.ttf").string();
  // An empty FontFiles reports all five faces missing, and so does an unreadable book face. Losing
  // only the symbols or the bold face reports just that one.
  const Case cases[] = {
      {"nothing found",
       FontFiles{},
       {"DejaVu Sans", "DejaVu Sans Bold", "DejaVu Sans Oblique", "Symbola", "DejaVu Sans Mono"}},
      {"symbols missing", no_symbols, {"Symbola"}},
      {"bold missing", no_bold, {"DejaVu Sans Bold"}},
      {"unreadable face",
       broken,
       {"DejaVu Sans", "DejaVu Sans Bold", "DejaVu Sans Oblique", "Symbola", "DejaVu Sans Mono"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImFontAtlas atlas;
    const BuiltFonts built = build_fonts(atlas, c.files);
    EXPECT_EQ(built.missing, c.missing);
    // The atlas is built even in the worst case, so a frame can still be drawn.
    EXPECT_TRUE(atlas.IsBuilt());
    const Fonts& f = built.fonts;
    // Even on the fallback, these fonts keep 'A' and a zero-width U+FE0F.
    for (ImFont* font : {f.regular, f.regular_11, f.bold, f.mono_13}) {
      ASSERT_NE(font, nullptr);
      EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
      ASSERT_NE(font->FindGlyphNoFallback(0xFE0F), nullptr);
      EXPECT_EQ(font->FindGlyphNoFallback(0xFE0F)->AdvanceX, 0.0f);
    }
    // The italic caption and the large digit members must still exist and draw ASCII.
    for (ImFont* captions_or_digits : {f.italic_10, f.bold_36}) {
      ASSERT_NE(captions_or_digits, nullptr);
      EXPECT_NE(captions_or_digits->FindGlyphNoFallback('A'), nullptr);
    }
  }
}

// Given an atlas it did not build, with one default font, fonts_in points every member at that
// single font.
TEST(InterfaceFontsFallback, RecordOfAForeignAtlasIsItsFirstFont) {
  ImFontAtlas atlas;
  ImFont* only = atlas.AddFontDefault();
  const Fonts f = fonts_in(atlas);
  for (ImFont* font : {f.regular, f.regular_36, f.bold_12, f.italic_11, f.mono_13})
    EXPECT_EQ(font, only);
}

}  // namespace
}  // namespace veltrona::gui
