// info.txt: read it, decode it, and create it with the starter text only when it is missing.
#include "veltrona/app/wiki_text.hpp"

#include <algorithm>

#include <system_error>

#include "veltrona/files.hpp"
#include "veltrona/text_encoding.hpp"

namespace veltrona::app {

const std::string& starter_wiki_text() {
  // Built on the first call and kept for the program's life, so every caller gets the same string
  // and the returned reference stays valid.
  static const std::string text =
      std::string(60, '=') + "\n" + "              VELTRONA - MINI WIKI\n" + std::string(60, '=') +
      "\n" +
      "Fichier info.txt éditable.\n"
      "\n"
      "1. CONFIGURATION INITIALE : Ouvrez \"⚙ Paramètres de Communication\", choisissez le port "
      "COM de l'IC-7300 (115200 bauds) et connectez.\n"
      "2. CONTRÔLE VFO : Molette ou Saisie en MHz, flèches clavier pour fréquence/pas (STEP).\n"
      "3. PTT : Barre d'espace active l'émission si la souris est sur l'app. TX LOCK active le "
      "Toggle PTT.\n"
      "4. BASES DE DONNÉES : SQL local + EiBi Space, synchro stations probables automatique à "
      "l'heure UTC.\n"
      "5. BACKUPS : Sauvegardes de vos configurations et de vos mémoires complètes au format "
      "CSV.\n";
  return text;
}

std::optional<std::string> reload_wiki_text(const std::filesystem::path& info_txt) {
  auto content = read_file(info_txt);
  if (!content) return std::nullopt;
  return decode_external_text(*content);
}

std::string load_wiki_text(const std::filesystem::path& info_txt) {
  // A readable file wins. Only a failed read goes on to ask whether the file exists at all.
  if (auto text = reload_wiki_text(info_txt)) return *text;
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link is not not_found and is never
  // written through. Any error other than absence leaves the file untouched.
  const auto status = std::filesystem::symlink_status(info_txt, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    // A failed write leaves the program running with the starter text shown.
    (void)write_file(info_txt, starter_wiki_text());
  }
  return starter_wiki_text();
}

TextLines index_lines(std::string_view text) {
  TextLines lines;
  lines.text_size = text.size();
  lines.starts.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') lines.starts.push_back(i + 1);
  return lines;
}

}  // namespace veltrona::app
