// Every text the whole interface draws has each of its characters in the font it is drawn with:
// the operator's free texts full of emoji (memory names and categories, a broadcaster, info.txt,
// a port name) as much as the program's captions, whose fonts hold no pictographs. A character
// missing from its font is drawn as the font's fallback glyph, which the read-back shows: U+FFFD,
// or "?" in the caption fonts, which lack U+FFFD.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "station_scene.hpp"
#include "veltrona/database/eibi_schedule.hpp"

namespace veltrona::testing {
namespace {

constexpr ImWchar kRadioEmoji = 0x1F4FB;  // 📻

// The UTF-8 form of a character of the Basic Multilingual Plane, where the fallbacks are.
std::string utf8_of(unsigned int c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

// Free texts, each with emoji from another block: pictographs, emoticons, transport,
// supplemental pictographs.
const std::string kCategory = "0 🚀 ESSAIS 😀";
const std::string kMemoryName = "ISS 📡 🤖";
const std::string kStation = "Radio 🌍 Monde";
const std::string kLanguage = "F 😀";
const std::string kWikiLine = "Bienvenue 📻 à bord 🛰";
const std::string kPortName = "COM📻";

struct State {
  const char* name;
  void (*set_up)(app::ControllerApp&);
};

// Between them, every card and window: offline with the memories; receiving in split with RIT
// and XIT, the schedule's results and the gains; keyed, with the transmit meters.
const State kStates[] = {
    {"offline, memories and wiki",
     [](app::ControllerApp& app) {
       app.lower_tab = 1;
       app.show_memory_window = true;
       app.memory_expand_request = app::ExpandRequest::ExpandAll;
       app.show_wiki_window = true;
     }},
    {"receiving in split, RIT and XIT on, schedule and gains",
     [](app::ControllerApp& app) {
       app.split_active = true;
       app.rit.rit_on = true;
       app.rit.xit_on = true;
       app.rit.offset_hz = 120;
       app.lower_tab = 2;
       app.station_search = "monde";
       app.refresh_station_lists();
       app.show_gains_window = true;
       app.scope.scope_show_window = true;
     }},
    {"keyed, the other windows",
     [](app::ControllerApp& app) {
       app.ptt_active = true;
       app.lower_tab = 0;
       app.show_comm_window = true;
       app.show_csv_window = true;
       app.show_cw_window = true;
     }},
};

TEST(FontCoverage, EveryDrawnCharacterIsInItsFontAndCaptionFontsDrawNoPictograph) {
  PanelScene scene(ImVec2(1300, 1000));
  scene.add_memory(kCategory, kMemoryName, 7'100'000);
  ASSERT_TRUE(database::import_schedule(scene.app.database, "kHz\n7101;0000-2400;;;" + kStation +
                                                                ";" + kLanguage + ";Eu 🚀\n")
                  .ok());
  scene.app.wiki_text = kWikiLine + "\n";
  scene.app.port_name = kPortName;
  scene.app.set_frequency(7'100'000);
  scene.app.refresh_station_lists();

  const gui::Fonts& f = scene.ui.fonts();
  // Members of the same face and size share a font: the first name stays.
  const std::map<const ImFont*, std::string> names = {
      {f.regular, "regular (13)"},  {f.regular_10, "regular 10"}, {f.regular_11, "regular 11"},
      {f.regular_13, "regular 13"}, {f.regular_22, "regular 22"}, {f.regular_36, "regular 36"},
      {f.bold, "bold (13)"},        {f.bold_11, "bold 11"},       {f.bold_12, "bold 12"},
      {f.bold_13, "bold 13"},       {f.bold_36, "bold 36"},       {f.italic_10, "italic 10"},
      {f.italic_11, "italic 11"},   {f.mono_13, "mono 13"},
  };
  std::set<const ImFont*> drawing;
  std::vector<std::string> seen;
  for (const State& state : kStates) {
    SCOPED_TRACE(state.name);
    state.set_up(scene.app);
    for (int frame = 0; frame < 3; ++frame) {
      scene.frame();
      if (frame == 0) continue;  // windows take their size in their first frame
      for (const DrawnText& text : scene.ui.drawn().texts()) {
        const auto name = names.find(text.font);
        ASSERT_NE(name, names.end()) << "a font outside the record drew \"" << text.utf8 << "\"";
        drawing.insert(text.font);
        seen.push_back(text.utf8);
        const bool has_pictographs = text.font->FindGlyphNoFallback(kRadioEmoji) != nullptr;
        EXPECT_EQ(text.utf8.find(utf8_of(text.font->FallbackChar)), std::string::npos)
            << name->second << (has_pictographs ? "" : " (no pictographs)") << " drew \""
            << text.utf8 << "\" with a character it lacks";
      }
    }
  }
  // Every font took part, those without pictographs included, so none escaped the check.
  for (const auto& [font, name] : names)
    EXPECT_TRUE(drawing.contains(font)) << name << " drew nothing in these states";
  // The free texts were drawn whole, their emoji included.
  const auto drawn = [&](const std::string& part) {
    for (const std::string& text : seen)
      if (text.find(part) != std::string::npos) return true;
    return false;
  };
  for (const std::string& free_text :
       {kCategory, kMemoryName, kStation, kLanguage, std::string("Eu 🚀"), kWikiLine, kPortName})
    EXPECT_TRUE(drawn(free_text)) << free_text;
}

}  // namespace
}  // namespace veltrona::testing
