// How the serial ports present on Linux are found in the kernel's device list, apart from the
// real /sys and /dev so that the rules can be checked on a made-up tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace veltrona::comm::serial {

// Ports under `class_tty` (normally /sys/class/tty) named ttyUSB*, ttyACM* or ttyS*, with a
// device behind them, a ttyS* only when it is real hardware; returned as `device_dir`/name,
// in natural order.
std::vector<std::string> list_tty_ports(const std::filesystem::path& class_tty,
                                        const std::filesystem::path& device_dir);

// The stable names in `by_id_dir` (normally /dev/serial/by-id) whose device is present, in
// natural order, then the `tty_ports` no stable name leads to, in their order.
std::vector<std::string> with_stable_names_first(const std::filesystem::path& by_id_dir,
                                                 const std::vector<std::string>& tty_ports);

}  // namespace veltrona::comm::serial
