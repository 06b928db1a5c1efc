// What an exit could not save (the settings, the waterfall history), kept in a small file so
// that the next start can tell the operator: on Windows there is no console to read it in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrona::app {

// The file is ours, but it is read back as outside input: only its start is read.
inline constexpr std::size_t kMaxUnsavedAtExitFile = 4096;

struct UnsavedAtExit {
  std::string settings;  // why the settings were not saved; empty when they were
  std::string history;   // why the waterfall history was not saved; empty when it was

  bool empty() const { return settings.empty() && history.empty(); }
  // One "réglages<TAB>reason" or "historique<TAB>reason" line for each failure.
  std::string file_text() const;
  // Lines of any other kind, and lines without a reason, are passed over.
  static UnsavedAtExit from_file_text(std::string_view text);
  // The sentence for the status strip; empty when nothing was lost.
  std::string told() const;
};

}  // namespace veltrona::app
