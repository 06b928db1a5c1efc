// Reading and writing the settings pairs. Integers accept an optional '+' and digits only,
// within what the field may hold (the radio's ranges for its values); booleans are true only
// for "1"; modes are upper-case texts.
#include "veltrona/app/settings.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "veltrona/bounded_text.hpp"
#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/radio_ranges.hpp"

namespace veltrona::app {

namespace {

// Reads stored texts by their type's rule. A number that cannot be read, or lies outside what
// its field may hold, gives the default and is noted as "key = text".
class StoredSettings {
 public:
  // Holds only a reference, so the map must outlive this reader; apply_settings keeps the reader
  // local to its call.
  explicit StoredSettings(const database::SettingsMap& stored) : stored_(stored) {}

  // Null when the key is absent, which every reader below treats as "use the fallback" without
  // noting anything.
  const std::string* find(const std::string& key) const {
    const auto it = stored_.find(key);
    return it == stored_.end() ? nullptr : &it->second;
  }

  // Absent keys fall back silently. A text that fails the parse (capped at Unsigned's maximum) or
  // lies outside `range` falls back and is noted, so one bad value never stops the rest from
  // loading.
  template <class Unsigned>
  Unsigned number(const std::string& key, Unsigned fallback,
                  ValueRange range = {0, std::numeric_limits<Unsigned>::max()}) {
    const std::string* text = find(key);
    if (!text) return fallback;
    const auto value = parse_unsigned(*text, std::numeric_limits<Unsigned>::max());
    if (value && range.holds(*value)) return static_cast<Unsigned>(*value);
    ignore(key, *text);
    return fallback;
  }

  // Same rule as number, for floats checked against a scope::FloatRange.
  float real(const std::string& key, float fallback, scope::FloatRange range) {
    const std::string* text = find(key);
    if (!text) return fallback;
    const auto value = parse_float(*text);
    if (value && range.holds(*value)) return *value;
    ignore(key, *text);
    return fallback;
  }

  // Any text other than exactly "1" reads as false and is not noted, so "true" or "yes" turn a
  // stored setting off.
  bool flag(const std::string& key, bool fallback) const {
    const std::string* text = find(key);
    return text ? *text == "1" : fallback;
  }

  // An unrecognised mode text gives Usb rather than the caller's fallback, and it is not noted.
  Mode mode(const std::string& key, Mode fallback) const {
    const std::string* text = find(key);
    return text ? mode_from_text(*text).value_or(Mode::Usb) : fallback;
  }

  // Two hexadecimal digits, as the radio's menu shows the address; 00 (everyone) and E0 and up
  // (controllers) are no radio's.
  std::uint8_t civ_address(const std::string& key, std::uint8_t fallback) {
    const std::string* text = find(key);
    if (!text) return fallback;
    unsigned value = 0;
    const char* end = text->data() + text->size();
    // Base 16 with no prefix. Together with stop == end, this refuses an empty text, trailing
    // characters, a "0x" form or a third digit: "A4" passes the parse, "0A4" does not.
    const auto [stop, error] = std::from_chars(text->data(), end, value, 16);
    if (error == std::errc{} && stop == end && !text->empty() && text->size() <= 2 &&
        is_radio_address(value))
      return static_cast<std::uint8_t>(value);
    ignore(key, *text);
    return fallback;
  }

  // A text longer than any real one is not believed either.
  std::string text(const std::string& key, const std::string& fallback) {
    // Anything longer than kMaxOutsideText is noted and replaced by the fallback, never cut short.
    const std::string* stored = find(key);
    if (!stored) return fallback;
    if (stored->size() <= kMaxOutsideText) return *stored;
    ignore(key, *stored);
    return fallback;
  }

  // Rvalue-qualified: taking the list empties the reader, so it is called once, last.
  std::vector<std::string> ignored() && { return std::move(ignored_); }

 private:
  // Each entry shows at most kIgnoredValueShown characters of the value, so a huge stored text
  // cannot flood the message.
  void ignore(const std::string& key, const std::string& text) {
    ignored_.push_back(key + " = " + bounded_text(text, kIgnoredValueShown));
  }

  // How much of an ignored value the message shows.
  static constexpr std::size_t kIgnoredValueShown = 24;

  const database::SettingsMap& stored_;
  std::vector<std::string> ignored_;
};

// The written counterpart of flag: true is "1", the only text flag reads back as true.
std::string flag_text(bool value) {
  return value ? "1" : "0";
}

}  // namespace

// High nibble, then low nibble, as upper-case hex: 0xA4 gives "A4" and 0x05 gives "05", the
// two-digit form civ_address reads.
std::string civ_address_text(std::uint8_t address) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[address >> 4], kDigits[address & 0x0F]};
}

namespace {}  // namespace

// Every field is assigned whether or not its key is stored, so the record ends fully set. Returns
// the "key = text" notes of the values refused.
std::vector<std::string> apply_settings(ControllerApp& app, const database::SettingsMap& stored_map,
                                        const std::string& fallback_port) {
  StoredSettings stored(stored_map);
  app.port_name = stored.text("port_name", fallback_port);
  app.baud_rate = stored.number<std::uint32_t>("baud_rate", 115200);
  // The unsuffixed frequency, mode, filter and data flag are not written to the record; they serve
  // only as fallbacks for the per-VFO keys below.
  const auto frequency = stored.number<std::uint64_t>("frequency", 14'074'000, kFrequencyRange);
  const Mode mode = stored.mode("mode", Mode::Usb);
  const auto filter = stored.number<std::uint8_t>("filter", 1, kFilterRange);
  const bool is_data_mode = stored.flag("is_data_mode", false);
  app.vfo_step = stored.number<std::uint64_t>("vfo_step", 10, kVfoStepRange);
  for (const comm::RadioControl& row : comm::RADIO_CONTROLS) {
    // Controls not kept in the settings are reset to their table default on every call.
    if (!comm::is_stored(row)) {
      comm::set_control_value(app, row, row.default_value);
      continue;
    }
    const std::string key(row.key);
    // A switch is stored as a flag and becomes 1 or 0; other controls are numbers bounded by the
    // row's range.
    const std::uint8_t value =
        row.kind == comm::ValueKind::Switch
            ? stored.flag(key, row.default_value != 0)
            : stored.number<std::uint8_t>(key, row.default_value, comm::control_range(row));
    comm::set_control_value(app, row, value);
  }

  scope::ScopeState& record = app.scope;
  record.scope_show_window = stored.flag("scope_show_window", false);
  record.scope_enabled = stored.flag("scope_enabled", false);
  record.scope_span = stored.number<std::uint32_t>("scope_span", 50'000, scope::kSpanRange);
  record.scope_waterfall_offset =
      stored.real("scope_waterfall_offset", 25.0f, scope::kWaterfallOffsetRange);
  record.scope_waterfall_gain =
      stored.real("scope_waterfall_gain", 1.0f, scope::kWaterfallGainRange);
  // Palette numbers run from 0 to kPaletteCount - 1.
  record.scope_waterfall_palette =
      stored.number<std::uint8_t>("scope_waterfall_palette", 0, {0, scope::kPaletteCount - 1u});
  // A size beyond any real scope would size two buffers from it: take the default.
  record.scope_waterfall_width = stored.number<std::uint64_t>(
      "scope_waterfall_width", scope::kDefaultWaterfallWidth, scope::kWaterfallWidthRange);
  record.scope_waterfall_height = stored.number<std::uint64_t>(
      "scope_waterfall_height", scope::kDefaultWaterfallHeight, scope::kWaterfallHeightRange);

  app.tx_lock = stored.flag("tx_lock", false);
  app.active_vfo = stored.number<std::uint8_t>("active_vfo", 0, kVfoRange);
  // Chained fallbacks: with only "frequency = 7074000" stored, both VFOs get 7074000; with nothing
  // stored, both get 14074000.
  app.vfos[0].frequency = stored.number<std::uint64_t>("frequency_a", frequency, kFrequencyRange);
  app.vfos[1].frequency = stored.number<std::uint64_t>("frequency_b", frequency, kFrequencyRange);
  app.vfos[0].mode = stored.mode("mode_a", mode);
  app.vfos[1].mode = stored.mode("mode_b", mode);
  app.vfos[0].filter = stored.number<std::uint8_t>("filter_a", filter, kFilterRange);
  app.vfos[1].filter = stored.number<std::uint8_t>("filter_b", filter, kFilterRange);
  app.vfos[0].data_mode = stored.flag("is_data_mode_a", is_data_mode);
  app.vfos[1].data_mode = stored.flag("is_data_mode_b", is_data_mode);
  app.tx_timeout_seconds = stored.number<std::uint32_t>(
      "tx_timeout_seconds", kDefaultTransmitTimeOut, kTransmitTimeOutRange);
  app.reconnection.enabled = stored.flag("auto_reconnect", true);
  app.apply_settings_at_connect = stored.flag("apply_settings_at_connect", false);
  // Falls back on comm::TRANSCEIVER_ADDRESS for a missing or refused text.
  app.civ_address = stored.civ_address("civ_address", comm::TRANSCEIVER_ADDRESS);
  // The enum is cast from a number already checked against kScopePlacementRange, and
  // settings_batch writes it back as that number.
  record.scope_placement = static_cast<scope::ScopePlacement>(stored.number<std::uint8_t>(
      "scope_placement", static_cast<std::uint8_t>(scope::ScopePlacement::Both),
      scope::kScopePlacementRange));
  return std::move(stored).ignored();
}

// An empty list gives an empty string. Otherwise the singular or plural heading comes first, then
// the entries joined by ", ", e.g. "Réglages ignorés : baud_rate = x, filter = 99".
std::string ignored_settings_text(const std::vector<std::string>& ignored) {
  if (ignored.empty()) return {};
  std::string text = ignored.size() == 1 ? "Réglage ignoré : " : "Réglages ignorés : ";
  for (std::size_t i = 0; i < ignored.size(); ++i) {
    if (i > 0) text += ", ";
    text += ignored[i];
  }
  return text;
}

// Builds the pairs apply_settings reads, in the same texts: flags as "1"/"0", modes by mode_text,
// floats in shortest form, and the address as two hex digits.
database::SettingsBatch settings_batch(const ControllerApp& app) {
  const scope::ScopeState& record = app.scope;
  auto number = [](auto value) { return std::to_string(value); };
  auto mode = [](Mode value) { return std::string(mode_text(value)); };
  // The program's own keys in order; the radio's controls take the places the table gives them.
  const database::SettingsBatch own = {
      {"port_name", app.port_name},
      {"baud_rate", number(app.baud_rate)},
      {"frequency", number(app.vfo().frequency)},
      {"mode", mode(app.vfo().mode)},
      {"filter", number(app.vfo().filter)},
      {"is_data_mode", flag_text(app.vfo().data_mode)},
      {"vfo_step", number(app.vfo_step)},
      {"scope_show_window", flag_text(record.scope_show_window)},
      {"scope_enabled", flag_text(record.scope_enabled)},
      {"scope_span", number(record.scope_span)},
      {"scope_waterfall_offset", format_float_shortest(record.scope_waterfall_offset)},
      {"scope_waterfall_gain", format_float_shortest(record.scope_waterfall_gain)},
      {"scope_waterfall_palette", number(record.scope_waterfall_palette)},
      {"scope_waterfall_width", number(record.scope_waterfall_width)},
      {"scope_waterfall_height", number(record.scope_waterfall_height)},
      {"tx_lock", flag_text(app.tx_lock)},
      {"active_vfo", number(app.active_vfo)},
      {"frequency_a", number(app.vfos[0].frequency)},
      {"frequency_b", number(app.vfos[1].frequency)},
      {"mode_a", mode(app.vfos[0].mode)},
      {"mode_b", mode(app.vfos[1].mode)},
      {"filter_a", number(app.vfos[0].filter)},
      {"filter_b", number(app.vfos[1].filter)},
      {"is_data_mode_a", flag_text(app.vfos[0].data_mode)},
      {"is_data_mode_b", flag_text(app.vfos[1].data_mode)},
      {"tx_timeout_seconds", number(app.tx_timeout_seconds)},
      {"auto_reconnect", flag_text(app.reconnection.enabled)},
      {"apply_settings_at_connect", flag_text(app.apply_settings_at_connect)},
      {"civ_address", civ_address_text(app.civ_address)},
      {"scope_placement", number(static_cast<unsigned>(record.scope_placement))},
  };
  database::SettingsBatch pairs;
  // One slot per own key, plus one per stored control.
  const std::size_t count = own.size() + comm::stored_control_count();
  pairs.reserve(count);
  auto next_own = own.begin();
  // Positions count from 1. A position claimed by a control's settings_position takes that
  // control; any other takes the next own key in order. With controls at 2 and 4, the pairs run
  // own, control, own, control, own…
  for (std::size_t position = 1; position <= count; ++position) {
    const auto row = std::find_if(
        comm::RADIO_CONTROLS.begin(), comm::RADIO_CONTROLS.end(),
        [position](const comm::RadioControl& r) { return r.settings_position == position; });
    // If positions run past the own keys with no control to fill them, nothing is added for those
    // positions.
    if (row == comm::RADIO_CONTROLS.end()) {
      if (next_own != own.end()) pairs.push_back(*next_own++);
      continue;
    }
    const std::uint8_t value = comm::control_value(app, *row);
    // Switches write "1" or "0" depending on whether the value is nonzero, matching how flag reads
    // them; other controls write the decimal number.
    pairs.emplace_back(std::string(row->key), row->kind == comm::ValueKind::Switch
                                                  ? flag_text(value != 0)
                                                  : number(value));
  }
  return pairs;
}

}  // namespace veltrona::app
