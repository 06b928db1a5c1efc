// info.txt at start-up and on reload: created only when missing, never overwritten.
#include "veltrona/app/wiki_text.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "veltrona/files.hpp"

namespace veltrona::testing {
namespace {

TEST(WikiText, StarterTextIsTenLinesEndedByLineFeeds) {
  const std::string& text = app::starter_wiki_text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // The first 61 characters are 60 '=' and a line feed, so the rule fills the whole first line.
  EXPECT_EQ(text.substr(0, 61), std::string(60, '=') + "\n");
  EXPECT_NE(text.find("\n              VELTRONA - MINI WIKI\n"), std::string::npos);
  EXPECT_NE(text.find("Ouvrez \"⚙ Paramètres de Communication\", choisissez"), std::string::npos);
  EXPECT_TRUE(text.ends_with("au format CSV.\n"));
}

TEST(WikiText, MissingFileIsCreatedAndThenReadBack) {
  TempDir dir;
  const auto path = dir / "info.txt";
  // A missing file gives the starter text and writes it to the path; once the file holds other
  // text, that text comes back instead.
  EXPECT_EQ(app::load_wiki_text(path), app::starter_wiki_text());
  EXPECT_EQ(read_file(path).value(), app::starter_wiki_text());
  ASSERT_TRUE(write_file(path, "mes notes\n").ok());
  EXPECT_EQ(app::load_wiki_text(path), "mes notes\n");
}

TEST(WikiText, ExistingFilesAreShownAndNeverOverwritten) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  // Each file must show as `shown` and keep its bytes. An empty file stays empty rather than
  // taking the starter text, and the last case is shown converted while the disk keeps its bytes
  // unchanged.
  const Case cases[] = {
      {"", ""},
      {"Fréquences à écouter\n", "Fréquences à écouter\n"},
      {"Fr\xE9quences \x80\n", "Fréquences €\n"},  // an editor's Windows-1252
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto path = dir / "info.txt";
    ASSERT_TRUE(write_file(path, c.bytes).ok());
    EXPECT_EQ(app::load_wiki_text(path), c.shown);
    EXPECT_EQ(read_file(path).value(), c.bytes);
  }
}

TEST(WikiText, ReloadKeepsTheShownTextWhenTheFileCannotBeRead) {
  TempDir dir;
  // Reload gives no value for a missing file. A folder in the file's place makes load fall back to
  // the starter text and leaves the folder there.
  EXPECT_FALSE(app::reload_wiki_text(dir / "info.txt").has_value());
  std::filesystem::create_directory(dir / "info.txt");
  EXPECT_EQ(app::load_wiki_text(dir / "info.txt"), app::starter_wiki_text());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "info.txt"));
}

}  // namespace
}  // namespace veltrona::testing
