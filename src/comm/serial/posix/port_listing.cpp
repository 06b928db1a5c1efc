// Serial ports on Linux, from the kernel's list of tty devices: USB adapters (ttyUSB, ttyACM)
// and the on-board UARTs (ttyS) that have hardware behind them, offered under their stable
// /dev/serial/by-id names first, which stay the same whatever order devices are plugged in.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#endif

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>

#include "serial/natural_order.hpp"
#include "serial/posix_port_listing.hpp"
#include "veltrona/comm/port_names.hpp"
#include "veltrona/comm/serial_port.hpp"

namespace veltrona::comm {

namespace serial {

namespace {

constexpr int PORT_TYPE_UNKNOWN = 0;  // the kernel's PORT_UNKNOWN: a placeholder, no UART

bool has_prefix(std::string_view name, std::string_view prefix) {
  return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix;
}

// The 8250 driver registers placeholder ttyS ports whether or not a UART answers; the port
// type tells them apart. It is in sysfs on current kernels; otherwise ask the device itself.
bool is_real_uart(const std::filesystem::path& entry, const std::filesystem::path& device) {
  std::ifstream type_file(entry / "type");
  int type = -1;
  if (type_file >> type) return type != PORT_TYPE_UNKNOWN;
#ifdef TIOCGSERIAL
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct info{};
  const bool known = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_TYPE_UNKNOWN;
  ::close(fd);
  return known;
#else
  (void)device;
  return false;
#endif
}

}  // namespace

std::vector<std::string> list_tty_ports(const std::filesystem::path& class_tty,
                                        const std::filesystem::path& device_dir) {
  std::vector<std::string> ports;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(class_tty, error)) {
    const std::string name = entry.path().filename().string();
    const bool usb = has_prefix(name, "ttyUSB") || has_prefix(name, "ttyACM");
    const bool uart = has_prefix(name, "ttyS");
    if (!usb && !uart) continue;
    std::error_code missing;
    if (!std::filesystem::exists(entry.path() / "device", missing)) continue;
    const auto device = device_dir / name;
    if (uart && !is_real_uart(entry.path(), device)) continue;
    ports.push_back(device.string());
  }
  std::sort(ports.begin(), ports.end(),
            [](const std::string& a, const std::string& b) { return natural_less(a, b); });
  return ports;
}

std::vector<std::string> with_stable_names_first(const std::filesystem::path& by_id_dir,
                                                 const std::vector<std::string>& tty_ports) {
  std::vector<std::string> stable;
  std::vector<std::filesystem::path> reached;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(by_id_dir, error)) {
    std::error_code gone;
    const auto device = std::filesystem::canonical(entry.path(), gone);
    if (gone) continue;  // a link left behind by a device that has gone
    stable.push_back(entry.path().string());
    reached.push_back(device);
  }
  std::sort(stable.begin(), stable.end(),
            [](const std::string& a, const std::string& b) { return natural_less(a, b); });
  std::vector<std::string> ports = stable;
  for (const std::string& port : tty_ports) {
    std::error_code unknown;
    const auto device = std::filesystem::weakly_canonical(port, unknown);
    if (std::find(reached.begin(), reached.end(), device) == reached.end()) ports.push_back(port);
  }
  return ports;
}

}  // namespace serial

Result<std::vector<std::string>> list_serial_ports() {
  std::error_code error;
  if (!std::filesystem::is_directory("/sys/class/tty", error)) {
    return fail("liste des ports illisible : /sys/class/tty absent");
  }
  return serial::with_stable_names_first(std::string(kStablePortFolder),
                                         serial::list_tty_ports("/sys/class/tty", "/dev"));
}

}  // namespace veltrona::comm
