// Serial ports on Windows, from the registry's device map (HARDWARE\DEVICEMAP\SERIALCOMM, one
// value per present port, whose data is the name such as "COM3"); QueryDosDevice is asked
// when the key cannot be read.
#include <algorithm>
#include <string>
#include <vector>

#include "serial/natural_order.hpp"
#include "veltrona/comm/serial_port.hpp"
#include "veltrona/win32_text.hpp"

namespace veltrona::comm {

namespace {

// Reads the device map value by value: entries that fail to enumerate or are not REG_SZ are
// skipped, and each remaining string is trimmed and narrowed.
Result<std::vector<std::string>> ports_from_registry() {
  HKEY key = nullptr;
  const LONG opened =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};  // no port at all
  if (opened != ERROR_SUCCESS) return fail(win32::error_text(static_cast<DWORD>(opened)));
  std::vector<std::string> ports;
  for (DWORD index = 0;; ++index) {
    wchar_t value_name[256];
    DWORD name_length = static_cast<DWORD>(std::size(value_name));
    wchar_t data[256];
    // Both lengths are reset on every pass because RegEnumValueW overwrites them with the sizes it
    // actually wrote; data_size counts bytes, not characters.
    DWORD data_size = sizeof data;
    DWORD type = 0;
    const LONG status = RegEnumValueW(key, index, value_name, &name_length, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &data_size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;  // an odd entry (too long) is skipped
    if (type != REG_SZ) continue;
    // Registry strings may carry trailing NULs: "COM3" stored with its terminator gives 10 bytes,
    // so 5 characters, and 4 after trimming.
    std::size_t characters = data_size / sizeof(wchar_t);
    while (characters > 0 && data[characters - 1] == L'\0')
      --characters;
    if (characters > 0) ports.push_back(win32::narrow(data, characters));
  }
  RegCloseKey(key);
  return ports;
}

Result<std::vector<std::string>> ports_from_dos_devices() {
  // With a null device name, QueryDosDeviceW fills the buffer with every DOS device name, each
  // NUL-terminated, followed by one more NUL; a buffer too small makes it return 0.
  std::vector<wchar_t> names(65536);
  const DWORD length = QueryDosDeviceW(nullptr, names.data(), static_cast<DWORD>(names.size()));
  if (length == 0) return fail(win32::last_error_text());
  std::vector<std::string> ports;
  for (const wchar_t* name = names.data(); *name != L'\0'; name += wcslen(name) + 1) {
    const std::wstring device(name);
    // Only "COM" followed by at least one digit passes: "COM12" is kept, while "COM" and "COMX1"
    // are dropped.
    if (device.size() > 3 && device.compare(0, 3, L"COM") == 0 &&
        std::all_of(device.begin() + 3, device.end(),
                    [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
      ports.push_back(win32::narrow(device.data(), device.size()));
    }
  }
  return ports;
}

}  // namespace

Result<std::vector<std::string>> list_serial_ports() {
  auto ports = ports_from_registry();
  // Only a failed registry read falls back; a missing key is already a successful empty list.
  if (!ports) ports = ports_from_dos_devices();
  if (!ports) return ports;
  auto& names = ports.value();
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return serial::natural_less(a, b); });
  // std::unique removes equal names that the sort left next to each other.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return ports;
}

}  // namespace veltrona::comm
