// Asking the Windows shell to open the address with its "open" verb, which hands it to the
// default browser; the shell starts no command interpreter for it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <climits>
#include <string>

#include "veltrona/app/browser.hpp"

namespace veltrona::app {

namespace {
std::wstring wide(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(utf8.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, text.data(), length);
  return text;
}
}  // namespace

BrowserLauncher::~BrowserLauncher() = default;

bool BrowserLauncher::open(const std::string& address) {
  const std::wstring target = wide(address);
  if (target.empty()) return false;
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // The shell reports success with a value above 32.
  return result > 32;
}

std::size_t BrowserLauncher::reap() {
  return 0;
}

}  // namespace veltrona::app
