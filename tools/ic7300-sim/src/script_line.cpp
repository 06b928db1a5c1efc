// Reading one script line: a verb and its words, numbers in decimal except the meter number,
// which is the CI-V 15 sub-command in hexadecimal as it travels.
#include "script_line.hpp"

#include <array>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "veltrona/decimal.hpp"

namespace veltrona::sim {

namespace {

// Splits only on spaces and tabs, so a run of separators yields no empty word: "  mode\tCW  2"
// gives "mode", "CW", "2". The views point into `line`, so they are valid only while the caller's
// text is.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
      ++end;
    // Without this check, trailing spaces or tabs would add one empty word at the end.
    if (end > i) words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// Only the exact lowercase words are accepted; "On" or "ON" gives nullopt, and the caller then
// rejects the line.
std::optional<bool> on_off(std::string_view word) {
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

// Names match case-sensitively and only in upper case. The table has no entry for code 06, so no
// script word selects it.
std::optional<std::uint8_t> mode_code_of(std::string_view word) {
  constexpr std::array<std::pair<std::string_view, std::uint8_t>, 8> names{{{"LSB", 0x00},
                                                                            {"USB", 0x01},
                                                                            {"AM", 0x02},
                                                                            {"CW", 0x03},
                                                                            {"RTTY", 0x04},
                                                                            {"FM", 0x05},
                                                                            {"CW-R", 0x07},
                                                                            {"RTTY-R", 0x08}}};
  for (const auto& [name, code] : names) {
    if (word == name) return code;
  }
  return std::nullopt;
}

std::optional<Fault> fault_of(std::string_view word) {
  if (word == "silent") return Fault::Silent;
  if (word == "close") return Fault::ClosePort;
  if (word == "garbage") return Fault::Garbage;
  if (word == "echo") return Fault::Echo;
  if (word == "nodiv1") return Fault::DropDivisionOne;
  return std::nullopt;
}

// Reads bare hexadecimal with no "0x": "1A" gives 0x1A. "0x02" stops at the 'x' and so fails the
// end check. Empty words, trailing characters and values over FF give nullopt.
std::optional<std::uint8_t> hex_byte(std::string_view word) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (error != std::errc{} || end != word.data() + word.size() || value > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// The message quotes the line after its comment has been cut off, and points to "help".
Error bad(std::string_view line) {
  return fail("ligne incomprise : " + std::string(line) + " (\"help\" pour la liste)");
}

}  // namespace

// Cuts the line at its first '#', splits it into words and matches the verb together with its word
// count. Every mismatch, whether an unknown verb, a wrong count or a bad value, ends at bad(). A
// blank or comment-only line gives Nothing.
Result<ScriptAction> parse_script_line(std::string_view line) {
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  const auto words = words_of(line);
  if (words.empty()) return ScriptAction{script::Nothing{}};
  const std::string_view verb = words[0];
  const std::size_t n = words.size();
  if (verb == "dial" && n == 2) {
    // The ±100 MHz bound only limits what is parsed; turn_dial later clamps the result to 30
    // kHz..74.8 MHz.
    if (const auto delta = parse_signed(words[1], -100'000'000, 100'000'000)) {
      return ScriptAction{script::TurnDial{*delta}};
    }
  } else if (verb == "tune" && n == 2) {
    // Up to 100 MHz is accepted here; tune() then clamps to the radio's range, so "tune 90000000"
    // lands on 74.8 MHz.
    if (const auto hz = parse_unsigned(words[1], 100'000'000))
      return ScriptAction{script::Tune{*hz}};
  } else if (verb == "mode" && (n == 2 || n == 3)) {
    const auto code = mode_code_of(words[1]);
    // With no third word the filter is 1. A number up to 99 parses but must then be 1..3, so "mode
    // CW 4" is rejected while "mode CW" gives filter 1.
    const auto filter = n == 3 ? parse_unsigned(words[2], 99) : std::optional<std::uint64_t>(1);
    if (code && filter && *filter >= 1 && *filter <= 3) {
      return ScriptAction{script::ChangeMode{*code, static_cast<std::uint8_t>(*filter)}};
    }
  } else if (verb == "ptt" && n == 2) {
    if (const auto on = on_off(words[1])) return ScriptAction{script::KeyTransmitter{*on}};
  } else if (verb == "fault" && n == 3) {
    const auto fault = fault_of(words[1]);
    const auto on = on_off(words[2]);
    if (fault && on) return ScriptAction{script::SetFault{*fault, *on}};
  } else if (verb == "meter" && n == 3) {
    const auto meter = hex_byte(words[1]);
    // "free" is tested before parsing a number; it unpins the meter, so the model's own reading
    // returns.
    if (meter && words[2] == "free") return ScriptAction{script::PinMeter{*meter, std::nullopt}};
    const auto reading = parse_unsigned(words[2], 255);
    if (meter && reading) {
      return ScriptAction{script::PinMeter{*meter, static_cast<std::uint8_t>(*reading)}};
    }
  } else if (verb == "sleep" && n == 2) {
    // At most 600 000 ms (ten minutes), so the value always fits the uint32_t field.
    if (const auto ms = parse_unsigned(words[1], 600'000)) {
      return ScriptAction{script::Sleep{static_cast<std::uint32_t>(*ms)}};
    }
  } else if (verb == "scope" && n >= 2 && words[1] == "centre" && n <= 3) {
    if (n == 2) return ScriptAction{script::ScopeCentre{std::nullopt}};
    if (const auto hz = parse_unsigned(words[2], 500'000); hz && *hz > 0)
      return ScriptAction{script::ScopeCentre{static_cast<std::uint32_t>(*hz)}};
  } else if (verb == "scope" && n == 4 && words[1] == "fixed") {
    const auto lower = parse_unsigned(words[2], 74'800'000);
    const auto upper = parse_unsigned(words[3], 74'800'000);
    // Both edges are capped at 74.8 MHz, and the lower edge must be strictly below the upper one,
    // so "scope fixed 7300000 7000000" fails.
    if (lower && upper && *lower < *upper) return ScriptAction{script::ScopeFixed{*lower, *upper}};
  } else if (verb == "state" && n == 1) {
    return ScriptAction{script::ShowState{}};
  } else if (verb == "quit" && n == 1) {
    return ScriptAction{script::Quit{}};
  }
  // Reached by every known verb with a bad word count or value, as well as by unknown verbs.
  return bad(line);
}

// Each form listed here should match a branch of parse_script_line, since users learn the syntax
// from this text.
std::string_view script_help() {
  return "dial <±Hz>              tourner le vernier (rapporté en 00)\n"
         "tune <Hz>               afficher une fréquence (rapportée en 00)\n"
         "mode <LSB|USB|AM|CW|RTTY|FM|CW-R|RTTY-R> [filtre 1..3]   (rapporté en 01)\n"
         "ptt on|off              passer en émission depuis la radio\n"
         "fault <silent|close|garbage|echo|nodiv1> on|off\n"
         "meter <sous-commande 15, hexa> <0..255|free>\n"
         "scope centre [±Hz]      scope centré (span ± ce nombre de Hz)\n"
         "scope fixed <bas> <haut>  scope fixe entre ces deux fréquences (Hz)\n"
         "sleep <ms>              attendre (pour les scripts)\n"
         "state                   afficher l'état\n"
         "quit                    quitter\n";
}

// Describes the radio model's behaviour for the user; changing the model's defaults or codes
// without changing this text leaves it wrong.
std::string_view behaviour_help() {
  return "Comportement (comme un IC-7300 réel) :\n"
         "  répond sur son adresse CI-V (94 par défaut, --address) et signe ses trames de cette "
         "adresse\n"
         "  25 00/01 et 26 00/01 : fréquence, mode, data et filtre du VFO choisi (00) et de "
         "l'autre (01)\n"
         "  07 B0 échange le contenu de A et B et garde le VFO choisi ; 07 A0 copie le VFO choisi "
         "dans l'autre\n"
         "  FA à ce qu'il refuse : DATA en CW/RTTY, valeur hors plage, span non offert, commande "
         "inconnue\n"
         "  compteurs comme la radio les code : 100 W = 213, 50 W = 143, ROS 2,0 = 80, S9 = 120\n"
         "  scope : la division 01 porte le mode (centré/fixe), le centre ou le bord bas, le span "
         "ou le bord haut\n"
         "  27 15 00 règle le span (±2,5 k à ±500 kHz), 27 14 00 le mode centré/fixe\n"
         "  éteinte, ne se réveille qu'après un préambule de FE d'environ 13 ms (150 octets à "
         "115200 bauds)\n"
         "  après 18 01, démarre en environ 4 s (--boot) sans rien répondre\n";
}

}  // namespace veltrona::sim
