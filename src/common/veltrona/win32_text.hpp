// What the Windows sources share: <windows.h> without its min/max macros and rarely used
// parts, Windows error codes as the system words them (FormatMessageW, converted to UTF-8), and
// the conversions between UTF-8 and the wide strings the Win32 API takes.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace veltrona::win32 {

inline std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  }
  return wide;
}

inline std::string narrow(const wchar_t* text, std::size_t size) {
  if (size == 0) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), utf8.data(), length, nullptr,
                        nullptr);
  }
  return utf8;
}

inline std::string error_text(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text;
  if (length > 0 && message != nullptr) {
    std::size_t size = length;
    while (size > 0 && (message[size - 1] == L'\r' || message[size - 1] == L'\n' ||
                        message[size - 1] == L' ' || message[size - 1] == L'.')) {
      --size;
    }
    text = narrow(message, size);
  }
  if (message != nullptr) LocalFree(message);
  if (text.empty()) text = "erreur système " + std::to_string(code);
  return text;
}

inline std::string last_error_text() {
  return error_text(GetLastError());
}

}  // namespace veltrona::win32

#endif
