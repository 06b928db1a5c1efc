// The 23 built-in memories: emergency, time signals, aviation weather and broadcasters.
#include "veltrona/database/seed_memories.hpp"

namespace veltrona::database {

namespace {
constexpr const char* kEmergency = "🔴 URGENCE & SÉCURITÉ HF";
constexpr const char* kTime = "⏰ SIGNAUX HORAIRES";
// U+2708 followed by the emoji variation selector U+FE0F.
constexpr const char* kAviation = "\u2708\uFE0F AVIATION & VOLMET";
constexpr const char* kBroadcast = "📻 RADIODIFFUSION (SWL)";

// Every seed shares the same fixed fields (the leading 0, false and 1). Only category, name,
// frequency, mode and preamp differ between entries.
MemoryEntry seed(const char* category, const char* name, std::uint64_t frequency, Mode mode,
                 std::uint8_t preamp) {
  return MemoryEntry{0, category, name, frequency, mode, false, 1, preamp};
}

}  // namespace

// Three emergency, seven time signal, five aviation and eight broadcast entries, 23 in all. Only
// the three emergency ones set preamp to 1. Entries are grouped by category in this list;
// load_memories reorders them by category and frequency once stored.
std::vector<MemoryEntry> seed_memories() {
  return {
      seed(kEmergency, "Détresse Marine (Fréq d'appel mondiale)", 2182000, Mode::Usb, 1),
      seed(kEmergency, "ASN / GMDSS d'urgence mondiale", 8414500, Mode::Usb, 1),
      seed(kEmergency, "Secours Inter-Marine National", 4125000, Mode::Usb, 1),
      seed(kTime, "WWV Colorado USA (Standard)", 10000000, Mode::Am, 0),
      seed(kTime, "WWV Colorado USA (Alternatif)", 5000000, Mode::Am, 0),
      seed(kTime, "WWV Colorado USA (DX)", 15000000, Mode::Am, 0),
      seed(kTime, "CHU Canada (Heure Française HF)", 7850000, Mode::Am, 0),
      seed(kTime, "CHU Canada (Standard)", 3330000, Mode::Am, 0),
      seed(kTime, "RWM Moscou Russie", 4996000, Mode::Am, 0),
      seed(kTime, "RWM Moscou Russie (DX)", 14996000, Mode::Am, 0),
      seed(kAviation, "Shannon Volmet Irlande (Météo Atlantique)", 5505000, Mode::Usb, 0),
      seed(kAviation, "Shannon Volmet (DX)", 8957000, Mode::Usb, 0),
      seed(kAviation, "RAF Militaire Volmet Royaume-Uni", 5450000, Mode::Usb, 0),
      seed(kAviation, "Gander Volmet Canada", 6604000, Mode::Usb, 0),
      seed(kAviation, "Aviation Civile Vol transatlantique", 3476000, Mode::Usb, 0),
      seed(kBroadcast, "Channel 292 Allemagne (Musique/DX)", 6070000, Mode::Am, 0),
      seed(kBroadcast, "Radio Caroline UK (Bateau Pirate)", 3985000, Mode::Am, 0),
      seed(kBroadcast, "Radio Taiwan International (FR)", 11995000, Mode::Am, 0),
      seed(kBroadcast, "Radio Chine Internationale (Europe)", 13645000, Mode::Am, 0),
      seed(kBroadcast, "RFI Afrique (Ondes courtes)", 15300000, Mode::Am, 0),
      seed(kBroadcast, "Radio Slovaquie Internationale", 6005000, Mode::Am, 0),
      seed(kBroadcast, "The Mighty KBC (Musique rétro/Ondes courtes)", 5960000, Mode::Am, 0),
      seed(kBroadcast, "Voice of America (Grandes ondes/SW)", 9900000, Mode::Am, 0),
  };
}

}  // namespace veltrona::database
