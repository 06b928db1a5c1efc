// Finds the interface's typefaces on Windows by their file names: first in the "fonts" folder
// beside the program (the installer puts them there), then in the user's and the system's fonts
// folders, where an operator may have installed them.
#include "veltrona/win32_text.hpp"
// windows.h (through win32_text.hpp) first: shlobj.h needs its types.
#include <shlobj.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

namespace {

std::filesystem::path program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

std::filesystem::path known_folder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::vector<std::filesystem::path> font_folders() {
  std::vector<std::filesystem::path> folders;
  if (const auto beside = program_folder(); !beside.empty()) folders.push_back(beside / L"fonts");
  if (const auto local = known_folder(FOLDERID_LocalAppData); !local.empty())
    folders.push_back(local / L"Microsoft" / L"Windows" / L"Fonts");
  if (const auto system = known_folder(FOLDERID_Fonts); !system.empty()) folders.push_back(system);
  return folders;
}

// The first of `names` found in the first folder that holds one, as UTF-8; empty when none is.
std::string find_file(const std::vector<std::filesystem::path>& folders,
                      std::initializer_list<const wchar_t*> names) {
  for (const auto& folder : folders) {
    for (const wchar_t* name : names) {
      std::error_code error;
      const auto candidate = folder / name;
      if (std::filesystem::is_regular_file(candidate, error)) {
        const std::wstring wide = candidate.wstring();
        return win32::narrow(wide.c_str(), wide.size());
      }
    }
  }
  return {};
}

}  // namespace

FontFiles locate_font_files() {
  const auto folders = font_folders();
  return FontFiles{
      .sans = find_file(folders, {L"DejaVuSans.ttf"}),
      .sans_bold = find_file(folders, {L"DejaVuSans-Bold.ttf"}),
      .sans_oblique = find_file(folders, {L"DejaVuSans-Oblique.ttf"}),
      .symbols = find_file(folders, {L"Symbola_hint.ttf", L"Symbola.ttf"}),
      .mono = find_file(folders, {L"DejaVuSansMono.ttf"}),
  };
}

}  // namespace veltrona::gui
