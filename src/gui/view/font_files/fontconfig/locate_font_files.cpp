// Finds the interface's typefaces through fontconfig, refusing its nearest-substitute answers:
// a match only counts when it is the family (and the weight or slant) that was asked for.
#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <string_view>

#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

namespace {

// Lets `Pattern` release fontconfig patterns with FcPatternDestroy, so every early return in
// match_file frees what it created.
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Compares two family names, ignoring case for ASCII letters only. Names of different lengths
// never match: "dejavu sans" equals "DejaVu Sans", but "DejaVuSans" (10 bytes) does not equal
// "DejaVu Sans" (11).
bool same_family(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Adding 32 lowers 'A' to 'Z' in ASCII. Every other byte, UTF-8 included, is compared as it
    // is.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Tries each FC_FAMILY value at index 0, 1, … until the lookup stops matching. A font listing
// several family names passes if any of them is `family`.
bool has_family(FcPattern* pattern, std::string_view family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (same_family(reinterpret_cast<const char*>(value), family)) return true;
  return false;
}

enum class Cut { Book, Bold, Oblique };

std::string match_file(FcConfig* config, const char* family, Cut cut) {
  Pattern wanted(FcPatternCreate());
  if (!wanted) return {};
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, cut == Cut::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_BOOK);
  FcPatternAddInteger(wanted.get(), FC_SLANT,
                      cut == Cut::Oblique ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
  // Both substitution steps fill in the pattern before FcFontMatch reads it.
  FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());

  FcResult result = FcResultNoMatch;
  Pattern found(FcFontMatch(config, wanted.get(), &result));
  // FcFontMatch answers with its closest font even when that is another family, so the family has
  // to be checked again here.
  if (!found || result != FcResultMatch || !has_family(found.get(), family)) return {};

  int weight = 0;
  int slant = 0;
  // If the weight cannot be read it stays 0, which fails the bold test below.
  FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(found.get(), FC_SLANT, 0, &slant);
  // Any weight at or above FC_WEIGHT_BOLD passes, so a heavier cut is accepted for bold.
  if (cut == Cut::Bold && weight < FC_WEIGHT_BOLD) return {};
  // Italic or oblique both count for the oblique cut, since only roman is refused.
  if (cut == Cut::Oblique && slant == FC_SLANT_ROMAN) return {};
  if (cut != Cut::Oblique && slant != FC_SLANT_ROMAN) return {};

  FcChar8* file = nullptr;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) return {};
  // Copied into a std::string before `found` is destroyed, because the pattern owns `file`.
  return reinterpret_cast<const char*>(file);
}

}  // namespace

// A field stays empty when its cut is not installed as asked. All fields are empty when fontconfig
// cannot load its configuration.
FontFiles locate_font_files() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return {};
  FontFiles files{
      .sans = match_file(config, "DejaVu Sans", Cut::Book),
      .sans_bold = match_file(config, "DejaVu Sans", Cut::Bold),
      .sans_oblique = match_file(config, "DejaVu Sans", Cut::Oblique),
      .symbols = match_file(config, "Symbola", Cut::Book),
      .mono = match_file(config, "DejaVu Sans Mono", Cut::Book),
  };
  // Destroyed only after the last match_file call, which uses `config`.
  FcConfigDestroy(config);
  return files;
}

}  // namespace veltrona::gui
