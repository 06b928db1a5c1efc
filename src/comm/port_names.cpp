// Reading a by-id name: "usb-" VENDOR "_" MODEL "_" SERIAL "-if" NN ["-port" N], with spaces
// written as underscores. An Icom radio's serial string is its model and number
// ("IC-7300 03001234"), so both sit at the end of the name.
#include "veltrona/comm/port_names.hpp"

#include <cctype>
#include <cstddef>

namespace veltrona::comm {

namespace {

std::string_view file_name(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string_view folder_name(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash == std::string_view::npos) return {};
  const std::string_view folder = name.substr(0, slash);
  const std::size_t before = folder.find_last_of("/\\");
  return before == std::string_view::npos ? folder : folder.substr(before + 1);
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

// Drops "-ifNN" and "-portN" from the end: they number the interface, not the device.
std::string_view without_interface(std::string_view base) {
  for (const std::string_view marker : {"-port", "-if"}) {
    const std::size_t at = base.rfind(marker);
    if (at != std::string_view::npos && all_digits(base.substr(at + marker.size())))
      base = base.substr(0, at);
  }
  return base;
}

std::string spaced(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '_') c = ' ';
  return out;
}

}  // namespace

bool is_stable_port_name(std::string_view name) {
  return folder_name(name) == "by-id" && !file_name(name).empty();
}

std::string port_label(std::string_view name) {
  if (!is_stable_port_name(name)) return std::string(name);
  std::string_view base = file_name(name);
  for (const std::string_view bus : {"usb-", "pci-"})
    if (base.starts_with(bus)) base.remove_prefix(bus.size());
  base = without_interface(base);

  // The radio's model: "IC-" and what follows up to the next underscore.
  std::size_t model = base.find("IC-");
  while (model != std::string_view::npos && model > 0 && base[model - 1] != '_')
    model = base.find("IC-", model + 1);
  if (model != std::string_view::npos) {
    const std::string_view rest = base.substr(model);
    const std::size_t gap = rest.find('_');
    const std::string_view radio = rest.substr(0, gap);
    if (gap == std::string_view::npos) return std::string(radio);
    return std::string(radio) + " (n° " + spaced(rest.substr(gap + 1)) + ")";
  }
  return spaced(base);
}

}  // namespace veltrona::comm
