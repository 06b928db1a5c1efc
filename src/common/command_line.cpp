// Reading the command line, and the usage text that --help prints.
#include "veltrona/command_line.hpp"

#include <array>

namespace veltrona {

namespace {

constexpr std::string_view kDataDir = "--data-dir";
// Options the application itself reads, with or without "=value".
constexpr std::array<std::string_view, 1> kApplicationOptions = {"--cat-server"};

// Matches the bare name, or the name followed at once by "=": "--cat-server" and
// "--cat-server=7300" match, "--cat-serverX" does not, and "--cat-server=" matches with an empty
// value.
bool is_option(std::string_view argument, std::string_view name) {
  return argument == name || (argument.starts_with(name) && argument.size() > name.size() &&
                              argument[name.size()] == '=');
}

}  // namespace

// Arguments are read left to right; the first bad one fails the whole parse. A later --data-dir
// replaces an earlier one, and --help or --version only set their flags, so parsing goes on after
// them.
Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else if (argument == kDataDir) {
      // The folder is the next argument, whatever it is: "--data-dir --help" takes "--help" as the
      // folder, and ++i below skips it.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty())
        return fail("l'option --data-dir attend un dossier");
      line.data_dir = std::filesystem::path(arguments[++i]);
    } else if (is_option(argument, kDataDir)) {
      // The folder is what follows the "=", e.g. "--data-dir=/tmp/v" gives "/tmp/v".
      const std::string_view folder = argument.substr(kDataDir.size() + 1);
      if (folder.empty()) return fail("l'option --data-dir attend un dossier");
      line.data_dir = std::filesystem::path(std::string(folder));
    } else {
      bool known = false;
      // Any match among the application options makes the argument known.
      for (const std::string_view option : kApplicationOptions)
        known |= is_option(argument, option);
      if (!known) return fail("option inconnue : " + std::string(argument));
      // Kept as written, "=value" included, for the application to read.
      line.application_arguments.emplace_back(argument);
    }
  }
  return line;
}

// The program's name is put in as given, e.g. argv[0].
std::string usage_text(std::string_view program) {
  std::string text = "Utilisation : ";
  text += program;
  text +=
      " [OPTION]...\n"
      "Poste de commande de l'émetteur-récepteur Icom IC-7300 (CI-V sur le port série USB).\n"
      "\n"
      "  --data-dir DIR               garde les fichiers du programme (memories.db, info.txt,\n"
      "                               waterfall_history.bin, veltrona_ui.ini...) dans DIR\n"
      "  --cat-server[=[ADDR:]PORT]   partage la radio avec d'autres programmes pour cette\n"
      "                               session (serveur CAT, à l'adresse enregistrée sans "
      "ADDR:PORT)\n"
      "  --version                    affiche la version et quitte\n"
      "  --help                       affiche cette aide et quitte\n"
      "\n"
      "Sans --data-dir, les fichiers sont dans $XDG_DATA_HOME/veltrona (~/.local/share/veltrona)\n"
      "et la géométrie de la fenêtre dans $XDG_CONFIG_HOME/veltrona (~/.config/veltrona), sauf\n"
      "si le dossier courant contient déjà un memories.db, qui reste alors utilisé.\n";
  return text;
}

}  // namespace veltrona
