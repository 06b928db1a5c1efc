// Where the program keeps its files, for each way it is started: installed, given --data-dir,
// started in a folder that already holds an earlier version's memories.db, on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "veltrona/data_folders.hpp"

namespace veltrona {
namespace {

using std::filesystem::path;

// Each case states what the program knows at start-up and the data and config folders it must
// choose. All but the no-home and Windows cases derive from one installed baseline.
TEST(DataFolders, TheFolderFollowsHowTheProgramWasStarted) {
  struct Case {
    const char* name;
    FolderFacts facts;
    const char* data;
    const char* config;
  };
  // Baseline: started in the home folder, with no XDG variables, no old database, no --data-dir
  // and the platform left at its default.
  const FolderFacts installed{.working_directory = "/home/f4abc", .home = path("/home/f4abc")};
  // Copies the facts, lets the lambda change them, and returns the copy, so each case can vary one
  // field of the baseline.
  auto with = [](FolderFacts facts, auto change) {
    change(facts);
    return facts;
  };
  const Case cases[] = {
      {"installed, started from the menu in the home folder", installed,
       "/home/f4abc/.local/share/veltrona", "/home/f4abc/.config/veltrona"},
      {"XDG folders set",
       with(installed,
            [](FolderFacts& f) {
              // Absolute XDG folders are used as given, with the program's folder name added under
              // each.
              f.xdg_data_home = path("/srv/data");
              f.xdg_config_home = path("/srv/config");
            }),
       "/srv/data/veltrona", "/srv/config/veltrona"},
      {"relative XDG folders are ignored",
       with(installed,
            [](FolderFacts& f) {
              // Relative XDG folders count as unset, so both folders fall back to the home
              // defaults.
              f.xdg_data_home = path("data");
              f.xdg_config_home = path("config");
            }),
       "/home/f4abc/.local/share/veltrona", "/home/f4abc/.config/veltrona"},
      {"an earlier version's memories.db in the working folder",
       with(installed, [](FolderFacts& f) { f.working_directory_has_database = true; }),
       "/home/f4abc", "/home/f4abc"},
      {"--data-dir wins over an old memories.db",
       with(installed,
            [](FolderFacts& f) {
              // An old database and an explicit option together: the option wins, and data and
              // config share its one folder.
              f.working_directory_has_database = true;
              f.data_dir_option = path("/media/usb/station");
            }),
       "/media/usb/station", "/media/usb/station"},
      {"a relative --data-dir is taken from the working folder",
       with(installed, [](FolderFacts& f) { f.data_dir_option = path("station"); }),
       "/home/f4abc/station", "/home/f4abc/station"},
      {"no home at all", FolderFacts{.working_directory = "/var/lib/radio"}, "/var/lib/radio",
       "/var/lib/radio"},
      {"Windows",
       FolderFacts{.platform = Platform::Windows,
                   .working_directory = "C:/Program Files/Veltrona",
                   .home = path("C:/Users/f4abc"),
                   .appdata = path("C:/Users/f4abc/AppData/Roaming")},
       "C:/Users/f4abc/AppData/Roaming/Veltrona", "C:/Users/f4abc/AppData/Roaming/Veltrona"},
      {"Windows, old memories.db beside the program",
       FolderFacts{.platform = Platform::Windows,
                   .working_directory = "C:/Radio",
                   .working_directory_has_database = true,
                   .appdata = path("C:/Users/f4abc/AppData/Roaming")},
       "C:/Radio", "C:/Radio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected strings are turned into paths, so the comparison is path equality rather than
    // string equality.
    const DataFolders folders = choose_data_folders(c.facts);
    EXPECT_EQ(folders.data, path(c.data));
    EXPECT_EQ(folders.config, path(c.config));
  }
}

}  // namespace
}  // namespace veltrona
