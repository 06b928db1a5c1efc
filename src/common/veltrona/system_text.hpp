// The system's error numbers said in French for the operator, with the system's own words kept
// beside them (shown in a tooltip), since the C library speaks English whatever the interface.
#pragma once

#include <string>

namespace veltrona {

struct SystemText {
  std::string french;    // "accès refusé"
  std::string original;  // "Permission denied", as the system words it
};

// An errno value in words; one without a French text of its own is "erreur système n° N".
SystemText system_text(int error_number);

}  // namespace veltrona
