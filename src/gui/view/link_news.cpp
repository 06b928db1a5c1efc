// Applying the radio's reports to the application record.
#include "veltrona/gui/link_news.hpp"

#include <type_traits>
#include <variant>

namespace veltrona::gui {

namespace ev = comm::event;

namespace {

// Merges the lambdas into one callable, so the overload chosen for an event is picked by the
// event's type.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets `Overloaded{...}` be built from lambdas without naming their types.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Reports that are applied even during the hold-off: they are readings, not settings.
template <class Event>
constexpr bool kAlwaysApplied =
    std::is_same_v<Event, ev::Meter> || std::is_same_v<Event, ev::Transmitting> ||
    std::is_same_v<Event, ev::Scope> || std::is_same_v<Event, ev::LinkLost>;

}  // namespace

// Applies one report. A lost link only records its reason in `lost_link_text`, so the caller can
// stop the link after the whole batch. Returns true only when a Frequency report was applied.
bool apply_link_event(app::ControllerApp& app, comm::LinkEvent&& event, app::Clock::time_point now,
                      std::optional<std::string>& lost_link_text) {
  // Within kHoldOff of the last user action, setting reports are dropped while readings still get
  // through.
  const bool held_off = now - app.last_user_action < kHoldOff;
  bool frequency_changed = false;
  // Decides, once per call from the current active_vfo, whether the A or B copies of frequency and
  // mode are written.
  const bool on_a = app.active_vfo == 0;
  std::visit(
      [&](auto&& news) {
        using Event = std::decay_t<decltype(news)>;
        // Returning from the generic lambda skips the Overloaded dispatch below for held-off
        // reports.
        if (held_off && !kAlwaysApplied<Event>) return;
        Overloaded{
            [&](ev::Frequency& e) {
              app.frequency = e.hz;
              (on_a ? app.frequency_a : app.frequency_b) = e.hz;
              frequency_changed = true;
            },
            [&](ev::Mode& e) {
              // The comma operator runs the three assignments left to right.
              app.mode = e.mode, app.filter = e.filter, app.is_data_mode = e.data;
              (on_a ? app.mode_a : app.mode_b) = e.mode;
              (on_a ? app.filter_a : app.filter_b) = e.filter;
              (on_a ? app.is_data_mode_a : app.is_data_mode_b) = e.data;
            },
            [&](ev::ActiveVfo& e) {
              app.active_vfo = e.vfo;
              // Runs after the new index is stored, so it works from that index.
              app.derive_active_vfo();
            },
            [&](ev::Split& e) { app.split_active = e.on; },
            [&](ev::Meter& e) {
              // Meter codes not listed fall to default and change nothing.
              switch (e.meter) {
                case 0x02:
                  app.s_meter = e.reading;
                  break;
                case 0x11:
                  app.po_meter = e.reading;
                  break;
                case 0x12:
                  app.swr_meter = e.reading;
                  break;
                case 0x13:
                  app.alc_meter = e.reading;
                  break;
                case 0x14:
                  app.comp_meter = e.reading;
                  break;
                default:
                  break;
              }
            },
            [&](ev::Transmitting& e) { app.ptt_active = e.on; },
            [&](ev::AfGain& e) { app.af_gain = e.level; },
            [&](ev::RfGain& e) { app.rf_gain = e.level; },
            [&](ev::Squelch& e) { app.squelch = e.level; },
            [&](ev::RfPower& e) { app.rf_power = e.level; },
            [&](ev::MicGain& e) { app.mic_gain = e.level; },
            [&](ev::CompLevel& e) { app.comp_level = e.level; },
            [&](ev::MonitorLevel& e) { app.monitor_level = e.level; },
            [&](ev::Preamp& e) { app.preamp = e.value; },
            [&](ev::Attenuator& e) { app.attenuator = e.on; },
            [&](ev::Agc& e) { app.agc = e.value; },
            [&](ev::Tuner& e) { app.tuner = e.on; },
            [&](ev::NoiseBlanker& e) { app.noise_blanker = e.on; },
            [&](ev::NoiseReduction& e) { app.noise_reduction = e.on; },
            [&](ev::NoiseBlankerLevel& e) { app.noise_blanker_level = e.level; },
            [&](ev::NoiseReductionLevel& e) { app.noise_reduction_level = e.level; },
            [&](ev::Scope& e) { scope::push_sweep(app.scope, e.sweep); },
            [&](ev::UsbRxLevel& e) { app.usb_rx_level = e.level; },
            [&](ev::UsbTxLevel& e) { app.usb_tx_level = e.level; },
            [&](ev::LinkLost& e) { lost_link_text = std::move(e.reason); },
        }(news);
      },
      event);
  return frequency_changed;
}

// Takes at most one status text per call but drains every pending link report. Returns whether
// anything arrived, so the frame can ask for another.
bool take_link_news(app::ControllerApp& app, app::Clock::time_point now) {
  bool news = false;
  // A text taken counts as news too: the next pending one then gets its own frame.
  if (app.status_receiver) {
    if (auto text = app.status_receiver->try_receive()) {
      // The download's failures all begin so; its progress texts never do.
      app.status_is_error = text->starts_with("Erreur");
      app.status_text = std::move(*text);
      news = true;
    }
    // Called on every pass while a status receiver exists, even when no text arrived.
    app.forget_finished_download();
  }

  bool frequency_changed = false;
  std::optional<std::string> lost_link_text;
  if (app.link.event_receiver) {
    while (auto event = app.link.event_receiver->try_receive()) {
      news = true;
      // The |= keeps the result true once any report in the batch changed the frequency.
      frequency_changed |= apply_link_event(app, std::move(*event), now, lost_link_text);
    }
  }

  // The link stops after all queued reports are applied. The lost-link reason then replaces any
  // status text taken earlier in this call.
  if (lost_link_text) {
    app.stop_link();
    app.status_text = std::move(*lost_link_text);
    app.status_is_error = true;
  }
  // The station lists are refreshed once per batch, however many frequency reports came.
  if (frequency_changed) app.refresh_station_lists();
  return news;
}

}  // namespace veltrona::gui
