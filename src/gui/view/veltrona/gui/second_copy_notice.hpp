// What a second copy of the program started in a folder already in use shows instead of its
// interface: the reason, and a button that closes it. It has no console to write to on Windows.
#pragma once

#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

inline constexpr const char* kSecondCopyTitle = "Veltrona est déjà ouvert dans ce dossier";
inline constexpr const char* kSecondCopyExplanation =
    "Une autre copie de Veltrona utilise déjà memories.db dans ce dossier. Cette copie se "
    "ferme sans rien lire ni enregistrer, pour ne pas écraser les réglages de l'autre.";
inline constexpr const char* kSecondCopyClose = "Fermer";

// Fills the window. Returns true when the close button was clicked.
bool draw_second_copy_notice(const Fonts& fonts);

}  // namespace veltrona::gui
