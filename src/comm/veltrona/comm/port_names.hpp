// How a serial port's name is shown: the stable names Linux keeps under /dev/serial/by-id
// carry the adapter's maker, model and serial number, from which the radio's name and serial
// are read out ("IC-7300 (n° 03001234)"); any other name is shown as it is.
#pragma once

#include <string>
#include <string_view>

namespace veltrona::comm {

// Where Linux keeps the ports' stable names.
inline constexpr std::string_view kStablePortFolder = "/dev/serial/by-id";

// True for a name in a by-id folder (the system's, or one made up alike).
bool is_stable_port_name(std::string_view name);

// The text a port list shows for `name`.
std::string port_label(std::string_view name);

}  // namespace veltrona::comm
