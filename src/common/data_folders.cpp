// The choice of the data and configuration folders, and the facts it is made from.
#include "veltrona/data_folders.hpp"

#include <cstdlib>
#include <system_error>

namespace veltrona {

namespace {

constexpr const char* kDatabaseName = "memories.db";

// An XDG variable counts only when it holds an absolute path.
std::optional<std::filesystem::path> absolute_only(const std::optional<std::filesystem::path>& p) {
  // Example: an XDG_DATA_HOME of "data" is dropped, so the $HOME default applies instead; a
  // relative HOME is dropped the same way and leaves the working directory.
  if (p && p->is_absolute()) return p;
  return std::nullopt;
}

// Gives nothing for an unset and for an empty variable alike, so FolderFacts never holds an empty
// path. On Windows the wide call keeps the non-ASCII characters of the value; the name is widened
// byte by byte, which holds for the ASCII names passed here.
std::optional<std::filesystem::path> environment_path(const char* name) {
#ifdef _WIN32
  std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = ::_wgetenv(wide_name.c_str());
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return std::filesystem::path(value);
#else
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
#endif
}

}  // namespace

DataFolders choose_data_folders(const FolderFacts& facts) {
  if (facts.data_dir_option) {
    // A relative --data-dir is taken from the working directory: "radio" run from /home/a gives
    // /home/a/radio for both folders.
    const std::filesystem::path chosen = facts.data_dir_option->is_absolute()
                                             ? *facts.data_dir_option
                                             : facts.working_directory / *facts.data_dir_option;
    return {chosen, chosen};
  }
  if (facts.working_directory_has_database)
    return {facts.working_directory, facts.working_directory};
  if (facts.platform == Platform::Windows) {
    if (facts.appdata) return {*facts.appdata / "Veltrona", *facts.appdata / "Veltrona"};
    // Without APPDATA both folders fall back to the working directory.
    return {facts.working_directory, facts.working_directory};
  }
  const auto data_home = absolute_only(facts.xdg_data_home);
  const auto config_home = absolute_only(facts.xdg_config_home);
  const auto home = absolute_only(facts.home);
  // Both folders start at the working directory and are replaced independently. With
  // XDG_DATA_HOME=/x and neither XDG_CONFIG_HOME nor HOME, data becomes /x/veltrona while config
  // stays the working directory.
  DataFolders folders{facts.working_directory, facts.working_directory};
  if (data_home) {
    folders.data = *data_home / "veltrona";
  } else if (home) {
    folders.data = *home / ".local" / "share" / "veltrona";
  }
  if (config_home) {
    folders.config = *config_home / "veltrona";
  } else if (home) {
    folders.config = *home / ".config" / "veltrona";
  }
  return folders;
}

FolderFacts folder_facts_from_system(std::optional<std::filesystem::path> data_dir_option) {
  FolderFacts facts;
#ifdef _WIN32
  facts.platform = Platform::Windows;
  facts.appdata = environment_path("APPDATA");
#else
  facts.platform = Platform::Posix;
  facts.xdg_data_home = environment_path("XDG_DATA_HOME");
  facts.xdg_config_home = environment_path("XDG_CONFIG_HOME");
  facts.home = environment_path("HOME");
#endif
  facts.data_dir_option = std::move(data_dir_option);
  std::error_code error;
  facts.working_directory = std::filesystem::current_path(error);
  // A working directory that cannot be read becomes ".", so the joins below still give usable
  // relative paths.
  if (error) facts.working_directory = ".";
  // The error_code form returns false instead of throwing when the file cannot be examined, so
  // only an existing regular memories.db counts.
  facts.working_directory_has_database =
      std::filesystem::is_regular_file(facts.working_directory / kDatabaseName, error);
  return facts;
}

}  // namespace veltrona
