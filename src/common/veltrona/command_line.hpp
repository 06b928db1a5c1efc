// The program's command line: --help, --version and --data-dir DIR are taken here; every other
// argument is left for the application (--cat-server[=[ADDR:]PORT]). An unknown option or a
// --data-dir without its folder is an error, told with the usage.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrona/result.hpp"

namespace veltrona {

struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<std::filesystem::path> data_dir;
  std::vector<std::string> application_arguments;  // in their order
};

// `arguments` leave the program's name out.
Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments);

// The text of --help, for the program named `program`.
std::string usage_text(std::string_view program);

}  // namespace veltrona
