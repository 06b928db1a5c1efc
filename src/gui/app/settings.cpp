// Reading and writing the settings pairs. Integers accept an optional '+' and digits only,
// within the field's range; booleans are true only for "1"; modes are upper-case texts.
#include "veltrona/app/settings.hpp"

#include <limits>
#include <string>

#include "veltrona/decimal.hpp"

namespace veltrona::app {

namespace {

class StoredSettings {
 public:
  explicit StoredSettings(const database::SettingsMap& stored) : stored_(stored) {}

  const std::string* find(const std::string& key) const {
    const auto it = stored_.find(key);
    return it == stored_.end() ? nullptr : &it->second;
  }

  template <class Unsigned>
  Unsigned number(const std::string& key, Unsigned fallback) const {
    const std::string* text = find(key);
    if (!text) return fallback;
    const auto value = parse_unsigned(*text, std::numeric_limits<Unsigned>::max());
    return value ? static_cast<Unsigned>(*value) : fallback;
  }

  float real(const std::string& key, float fallback) const {
    const std::string* text = find(key);
    if (!text) return fallback;
    return parse_float(*text).value_or(fallback);
  }

  bool flag(const std::string& key, bool fallback) const {
    const std::string* text = find(key);
    return text ? *text == "1" : fallback;
  }

  Mode mode(const std::string& key, Mode fallback) const {
    const std::string* text = find(key);
    return text ? mode_from_text(*text).value_or(Mode::Usb) : fallback;
  }

  std::string text(const std::string& key, const std::string& fallback) const {
    const std::string* stored = find(key);
    return stored ? *stored : fallback;
  }

 private:
  const database::SettingsMap& stored_;
};

std::string flag_text(bool value) {
  return value ? "1" : "0";
}

}  // namespace

void apply_settings(ControllerApp& app, const database::SettingsMap& stored_map,
                    const std::string& fallback_port) {
  const StoredSettings stored(stored_map);
  app.port_name = stored.text("port_name", fallback_port);
  app.baud_rate = stored.number<std::uint32_t>("baud_rate", 115200);
  const auto frequency = stored.number<std::uint64_t>("frequency", 14'074'000);
  const Mode mode = stored.mode("mode", Mode::Usb);
  const auto filter = stored.number<std::uint8_t>("filter", 1);
  const bool is_data_mode = stored.flag("is_data_mode", false);
  app.vfo_step = stored.number<std::uint64_t>("vfo_step", 10);
  app.af_gain = stored.number<std::uint8_t>("af_gain", 60);
  app.rf_gain = stored.number<std::uint8_t>("rf_gain", 255);
  app.squelch = stored.number<std::uint8_t>("squelch", 0);
  app.mic_gain = stored.number<std::uint8_t>("mic_gain", 128);
  app.rf_power = stored.number<std::uint8_t>("rf_power", 255);
  app.comp_level = stored.number<std::uint8_t>("comp_level", 128);
  app.monitor_level = stored.number<std::uint8_t>("monitor_level", 128);
  app.preamp = stored.number<std::uint8_t>("preamp", 0);
  app.attenuator = stored.flag("attenuator", false);
  app.agc = stored.number<std::uint8_t>("agc", 2);
  app.tuner = stored.flag("tuner", false);
  app.noise_blanker = stored.flag("noise_blanker", false);
  app.noise_reduction = stored.flag("noise_reduction", false);
  app.noise_blanker_level = stored.number<std::uint8_t>("noise_blanker_level", 128);
  app.noise_reduction_level = stored.number<std::uint8_t>("noise_reduction_level", 128);

  scope::ScopeState& record = app.scope;
  record.scope_show_window = stored.flag("scope_show_window", false);
  record.scope_enabled = stored.flag("scope_enabled", false);
  record.scope_span = stored.number<std::uint32_t>("scope_span", 50'000);
  record.scope_waterfall_offset = stored.real("scope_waterfall_offset", 25.0f);
  record.scope_waterfall_gain = stored.real("scope_waterfall_gain", 1.0f);
  record.scope_waterfall_palette = stored.number<std::uint8_t>("scope_waterfall_palette", 0);
  // A hand-edited size beyond any real scope would size two buffers from it: take the default.
  const auto width =
      stored.number<std::uint64_t>("scope_waterfall_width", scope::kDefaultWaterfallWidth);
  const auto height =
      stored.number<std::uint64_t>("scope_waterfall_height", scope::kDefaultWaterfallHeight);
  record.scope_waterfall_width =
      width <= scope::kMaxWaterfallWidth ? width : scope::kDefaultWaterfallWidth;
  record.scope_waterfall_height =
      height <= scope::kMaxWaterfallHeight ? height : scope::kDefaultWaterfallHeight;

  app.tx_lock = stored.flag("tx_lock", false);
  app.usb_rx_level = stored.number<std::uint8_t>("usb_rx_level", 128);
  app.usb_tx_level = stored.number<std::uint8_t>("usb_tx_level", 128);
  app.active_vfo = stored.number<std::uint8_t>("active_vfo", 0);
  app.split_active = stored.flag("split_active", false);
  app.frequency_a = stored.number<std::uint64_t>("frequency_a", frequency);
  app.frequency_b = stored.number<std::uint64_t>("frequency_b", frequency);
  app.mode_a = stored.mode("mode_a", mode);
  app.mode_b = stored.mode("mode_b", mode);
  app.filter_a = stored.number<std::uint8_t>("filter_a", filter);
  app.filter_b = stored.number<std::uint8_t>("filter_b", filter);
  app.is_data_mode_a = stored.flag("is_data_mode_a", is_data_mode);
  app.is_data_mode_b = stored.flag("is_data_mode_b", is_data_mode);
}

database::SettingsBatch settings_batch(const ControllerApp& app) {
  const scope::ScopeState& record = app.scope;
  auto number = [](auto value) { return std::to_string(value); };
  auto mode = [](Mode value) { return std::string(mode_text(value)); };
  return {
      {"port_name", app.port_name},
      {"baud_rate", number(app.baud_rate)},
      {"frequency", number(app.frequency)},
      {"mode", mode(app.mode)},
      {"filter", number(app.filter)},
      {"is_data_mode", flag_text(app.is_data_mode)},
      {"vfo_step", number(app.vfo_step)},
      {"af_gain", number(app.af_gain)},
      {"rf_gain", number(app.rf_gain)},
      {"squelch", number(app.squelch)},
      {"mic_gain", number(app.mic_gain)},
      {"rf_power", number(app.rf_power)},
      {"comp_level", number(app.comp_level)},
      {"monitor_level", number(app.monitor_level)},
      {"preamp", number(app.preamp)},
      {"attenuator", flag_text(app.attenuator)},
      {"agc", number(app.agc)},
      {"tuner", flag_text(app.tuner)},
      {"noise_blanker", flag_text(app.noise_blanker)},
      {"noise_reduction", flag_text(app.noise_reduction)},
      {"noise_blanker_level", number(app.noise_blanker_level)},
      {"noise_reduction_level", number(app.noise_reduction_level)},
      {"scope_show_window", flag_text(record.scope_show_window)},
      {"scope_enabled", flag_text(record.scope_enabled)},
      {"scope_span", number(record.scope_span)},
      {"scope_waterfall_offset", format_float_shortest(record.scope_waterfall_offset)},
      {"scope_waterfall_gain", format_float_shortest(record.scope_waterfall_gain)},
      {"scope_waterfall_palette", number(record.scope_waterfall_palette)},
      {"scope_waterfall_width", number(record.scope_waterfall_width)},
      {"scope_waterfall_height", number(record.scope_waterfall_height)},
      {"tx_lock", flag_text(app.tx_lock)},
      {"usb_rx_level", number(app.usb_rx_level)},
      {"usb_tx_level", number(app.usb_tx_level)},
      {"active_vfo", number(app.active_vfo)},
      {"split_active", flag_text(app.split_active)},
      {"frequency_a", number(app.frequency_a)},
      {"frequency_b", number(app.frequency_b)},
      {"mode_a", mode(app.mode_a)},
      {"mode_b", mode(app.mode_b)},
      {"filter_a", number(app.filter_a)},
      {"filter_b", number(app.filter_b)},
      {"is_data_mode_a", flag_text(app.is_data_mode_a)},
      {"is_data_mode_b", flag_text(app.is_data_mode_b)},
  };
}

}  // namespace veltrona::app
