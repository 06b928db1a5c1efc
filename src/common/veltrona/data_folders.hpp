// Where the program keeps its files: the data folder (memories.db, info.txt, the waterfall
// history, the CAT server's choice, the guardian's marker) and the configuration folder (the
// window's geometry). The choice is a pure rule over what the system says, so that it can be
// checked as a table; folders_from_system() gathers those facts for this process.
#pragma once

#include <filesystem>
#include <optional>

namespace veltrona {

enum class Platform { Posix, Windows };

// What the choice depends on. Environment values are absent when unset or empty.
struct FolderFacts {
  Platform platform = Platform::Posix;
  std::optional<std::filesystem::path> data_dir_option = {};  // --data-dir
  std::filesystem::path working_directory = {};
  bool working_directory_has_database = false;  // a memories.db is already there
  std::optional<std::filesystem::path> xdg_data_home = {}, xdg_config_home = {}, home = {},
                                       appdata = {};
};

struct DataFolders {
  std::filesystem::path data;
  std::filesystem::path config;
};

// In order: --data-dir for everything; a working directory that already holds a memories.db
// (the files of an earlier version stay in use); %APPDATA%\Veltrona on Windows;
// $XDG_DATA_HOME/veltrona and $XDG_CONFIG_HOME/veltrona elsewhere, each defaulting under $HOME
// (.local/share, .config) when unset or not absolute; the working directory when there is no
// home at all.
DataFolders choose_data_folders(const FolderFacts& facts);

// The facts of this process: its environment, its working directory and `data_dir_option`.
FolderFacts folder_facts_from_system(std::optional<std::filesystem::path> data_dir_option);

}  // namespace veltrona
