/*
 * Maps an error number or a caught exception to a message for the player, through two independent
 * functions that share no state and return strings the caller owns.
 */
#include "platform/error_texts.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace zz {

// The texts name no path and have no full stop, so that a caller can put the path in front:
// CreateDataDirectory turns EACCES at /a/b into "/a/b: Zugriff verweigert".
std::string ErrorText(int error) {
  switch (error) {
    case ENOENT: return "Datei oder Verzeichnis nicht vorhanden";
    case ENOTDIR: return "Kein Verzeichnis";
    case EISDIR: return "Ist ein Verzeichnis";
    case EACCES: return "Zugriff verweigert";
    case EPERM: return "Nicht erlaubt";
    case EROFS: return "Das Dateisystem ist nur lesbar";
    case ENOSPC: return "Auf dem Gerät ist kein Platz mehr";
    case EDQUOT: return "Der zugeteilte Plattenplatz ist erschöpft";
    case EFBIG: return "Die Datei wird zu groß";
    case ENAMETOOLONG: return "Der Name ist zu lang";
    case ELOOP: return "Zu viele symbolische Verweise hintereinander";
    case EEXIST: return "Die Datei gibt es schon";
    // The limit of the process and that of the whole system read the same to the player.
    case EMFILE:
    case ENFILE: return "Zu viele offene Dateien";
    case ENXIO: return "Gerät oder Adresse nicht vorhanden";
    case EIO: return "Ein- oder Ausgabefehler";
    case ENOMEM: return "Nicht genug Arbeitsspeicher";
    case EPIPE: return "Der Empfänger liest nicht mehr";
    // Copied into the returned string at once, as a later strerror call may overwrite its buffer.
    default: return std::strerror(error);
  }
}

std::string FailureText(const std::exception& error) {
  // The cast is on the pointer, so another type gives null instead of throwing; classes derived
  // from bad_alloc, such as bad_array_new_length, match too.
  return dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "Nicht genug Arbeitsspeicher." : error.what();
}

}  // namespace zz
