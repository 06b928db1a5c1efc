// The French words for the error numbers a serial port, a file or a socket can report.
#include "veltrona/system_text.hpp"

#include <cerrno>
#include <cstring>

namespace veltrona {

namespace {

// Returns a static literal for each listed number and nullptr for any other, which lets the caller
// choose a fallback. EMFILE and ENFILE share one text.
const char* french_text(int error_number) {
  switch (error_number) {
    case EACCES:
      return "accès refusé";
    case EPERM:
      return "opération non permise";
    case ENOENT:
      return "fichier ou périphérique introuvable";
    case ENODEV:
      return "périphérique absent";
    case ENXIO:
      return "périphérique absent ou débranché";
    case EBUSY:
      return "périphérique occupé";
    case EIO:
      return "erreur d'entrée-sortie";
    case EAGAIN:
      return "ressource momentanément indisponible";
    case EINTR:
      return "appel interrompu";
    case ENOTTY:
      return "ce n'est pas un terminal";
    case EINVAL:
      return "paramètre refusé";
    case EISDIR:
      return "c'est un dossier";
    case ENOTDIR:
      return "un élément du chemin n'est pas un dossier";
    case ENAMETOOLONG:
      return "nom trop long";
    case ELOOP:
      return "trop de liens symboliques";
    case EMFILE:
    case ENFILE:
      return "trop de fichiers ouverts";
    case ENOMEM:
      return "mémoire insuffisante";
    case EROFS:
      return "système de fichiers en lecture seule";
    case ENOSPC:
      return "plus de place sur le disque";
    case ETIMEDOUT:
      return "délai dépassé";
    case EPIPE:
      return "liaison rompue";
    case EBADF:
      return "descripteur invalide";
    case ENOSYS:
      return "fonction non prise en charge";
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOSYS
    case EOPNOTSUPP:
      return "opération non prise en charge";
#endif
    case EADDRINUSE:
      return "adresse déjà utilisée";
    case EADDRNOTAVAIL:
      return "adresse indisponible sur cette machine";
    case ECONNREFUSED:
      return "connexion refusée";
    default:
      return nullptr;
  }
}

}  // namespace

SystemText system_text(int error_number) {
  SystemText text;
  // The system's own text is kept next to the French one.
  text.original = std::strerror(error_number);
  if (const char* french = french_text(error_number)) {
    text.french = french;
  } else {
    // Unlisted numbers still get a French line with the number: 9999 gives "erreur système n°
    // 9999".
    text.french = "erreur système n° " + std::to_string(error_number);
  }
  return text;
}

}  // namespace veltrona
