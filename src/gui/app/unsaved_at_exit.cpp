// The marker file's lines and the sentences told from them.
#include "veltrona/app/unsaved_at_exit.hpp"

#include <algorithm>

namespace veltrona::app {

namespace {
// Each line is one of these keys, a tab, then the reason.
constexpr std::string_view kSettingsKey = "réglages";
constexpr std::string_view kHistoryKey = "historique";

// A reason stays on its line.
std::string one_line(std::string text) {
  // Newlines and tabs would break the line-and-tab layout that from_file_text splits on, so they
  // become spaces.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return text;
}
}  // namespace

// An empty field writes no line, so with nothing unsaved the text is empty.
std::string UnsavedAtExit::file_text() const {
  std::string text;
  if (!settings.empty()) text += std::string(kSettingsKey) + "\t" + one_line(settings) + "\n";
  if (!history.empty()) text += std::string(kHistoryKey) + "\t" + one_line(history) + "\n";
  return text;
}

// Splits on '\n' and drops a trailing '\r'. Lines without a tab, with nothing after it, or with an
// unknown key are skipped, and a repeated key keeps its last reason.
UnsavedAtExit UnsavedAtExit::from_file_text(std::string_view text) {
  UnsavedAtExit unsaved;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab + 1 == line.size()) continue;
    const std::string_view key = line.substr(0, tab);
    const std::string reason(line.substr(tab + 1));
    if (key == kSettingsKey) unsaved.settings = reason;
    if (key == kHistoryKey) unsaved.history = reason;
  }
  return unsaved;
}

// Gives either sentence alone, or both joined by " ; ", and is empty when neither field holds a
// reason.
std::string UnsavedAtExit::told() const {
  std::string text;
  if (!settings.empty())
    text = "Les réglages de la dernière session n'ont pas pu être enregistrés : " + settings;
  if (!history.empty()) {
    if (!text.empty()) text += " ; ";
    text +=
        "L'historique du waterfall de la dernière session n'a pas pu être enregistré : " + history;
  }
  return text;
}

}  // namespace veltrona::app
