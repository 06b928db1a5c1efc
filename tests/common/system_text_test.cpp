// The system's errors said in French, the system's own words kept beside them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "veltrona/system_text.hpp"

namespace veltrona {
namespace {

// Each serial-port errno maps to fixed French words, and original must equal std::strerror for the
// same number, so the system's own wording is kept beside them.
TEST(SystemText, SaysTheSerialPortsErrorsInFrenchAndKeepsTheSystemsWords) {
  struct Case {
    int error;
    const char* french;
  };
  const Case cases[] = {
      {EACCES, "accès refusé"},
      {ENOENT, "fichier ou périphérique introuvable"},
      {EBUSY, "périphérique occupé"},
      {EIO, "erreur d'entrée-sortie"},
      {ENXIO, "périphérique absent ou débranché"},
      {ENOTTY, "ce n'est pas un terminal"},
  };
  for (const Case& c : cases) {
    const SystemText text = system_text(c.error);
    EXPECT_EQ(text.french, c.french);
    EXPECT_EQ(text.original, std::strerror(c.error));
  }
}

// A number with no French entry falls back to a generic text that carries the number.
TEST(SystemText, AnErrorWithoutFrenchWordsIsNamedByItsNumber) {
  EXPECT_EQ(system_text(9999).french, "erreur système n° 9999");
}

}  // namespace
}  // namespace veltrona
