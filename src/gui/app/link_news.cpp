// Applying the radio's reports to the application record.
#include "veltrona/app/link_news.hpp"

#include "veltrona/app/cat_service.hpp"
#include "veltrona/app/reconnection.hpp"

#include <type_traits>
#include <utility>
#include <variant>

namespace veltrona::app {

namespace ev = comm::event;

namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Reports that are applied even during the hold-off: they are readings, not settings.
template <class Event>
constexpr bool kAlwaysApplied =
    std::is_same_v<Event, ev::Meter> || std::is_same_v<Event, ev::Transmitting> ||
    std::is_same_v<Event, ev::Scope> || std::is_same_v<Event, ev::LinkLost> ||
    std::is_same_v<Event, ev::GuardianUnavailable> || std::is_same_v<Event, ev::Refused> ||
    std::is_same_v<Event, ev::Awake> || std::is_same_v<Event, ev::TunerTuning>;

// The VFO a report names: the radio's selected one, or the other one.
VfoState& vfo_reported(ControllerApp& app, comm::VfoSlot slot) {
  return slot == comm::VfoSlot::Selected ? app.vfo() : app.other_vfo();
}

// Stores `value` and tells whether the field held something else before.
template <class Field, class Value>
bool assign(Field& field, const Value& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

EventEffect apply_link_event(ControllerApp& app, comm::LinkEvent&& event, Clock::time_point now,
                             std::optional<comm::event::LinkLost>& lost_link) {
  const bool held_off = now - app.last_user_action < kHoldOff;
  EventEffect effect;
  bool& changed = effect.shown_change;
  std::visit(
      [&](auto&& news) {
        using Event = std::decay_t<decltype(news)>;
        if (held_off && !kAlwaysApplied<Event>) return;
        Overloaded{
            [&](ev::Frequency& e) {
              changed |= assign(vfo_reported(app, e.vfo).frequency, e.hz);
              // The other VFO's frequency is not what the station lists follow.
              effect.frequency_report |= e.vfo == comm::VfoSlot::Selected;
            },
            [&](ev::Mode& e) {
              VfoState& vfo = vfo_reported(app, e.vfo);
              changed |= assign(vfo.mode, e.mode);
              changed |= assign(vfo.filter, e.filter);
              if (e.data) changed |= assign(vfo.data_mode, *e.data);
            },
            [&](ev::ActiveVfo& e) {
              changed |= assign(app.active_vfo, e.vfo == 0 ? std::uint8_t{0} : std::uint8_t{1});
            },
            [&](ev::Meter& e) {
              for (const auto& [kind, reading] : kMeterReadings) {
                if (e.meter.is(kind)) changed |= assign(app.*reading, e.reading);
              }
            },
            [&](ev::Transmitting& e) {
              const bool before = app.ptt_active;
              (void)key_transmitter(app, e.on, KeyingSource::link());
              changed |= app.ptt_active != before;
            },
            [&]<comm::ControlId Id>(ev::ControlReport<Id>& e) {
              // The tuner's on or off ends a matching: it matched, or failed and is out of line.
              if constexpr (Id == comm::ControlId::Tuner) changed |= assign(app.tuning, false);
              const comm::RadioControl& row = comm::control(Id);
              const auto before = comm::control_value(app, row);
              comm::set_control_value(app, row, e.value);
              changed |= comm::control_value(app, row) != before;
            },
            [&](ev::Scope& e) {
              if (e.geometry) {
                changed |= assign(app.scope_geometry, e.geometry);
                // The span box shows the radio's own span.
                const std::uint64_t span = 2ull * e.geometry->half_span_hz;
                if (!e.geometry->fixed && scope::kSpanRange.holds(span))
                  changed |= assign(app.scope.scope_span, static_cast<std::uint32_t>(span));
              }
              scope::push_sweep(app.scope, e.sweep);
              // The sweep is news only where the scope is on screen (the floating window or the
              // main window's band); the history takes it anyway.
              changed |= scope::scope_on_screen(app.scope);
            },
            [&](ev::GuardianUnavailable& e) {
              app.status_text = "Gardien du port indisponible (" + e.reason +
                                ") : un arrêt brutal du programme en émission ne serait pas "
                                "rattrapé";
              app.status_is_error = true;
              changed = true;
            },
            [&](ev::Refused& e) {
              app.status_text = "La radio a refusé : " + e.what;
              app.status_is_error = true;
              changed = true;
            },
            [&](ev::RitOffset& e) { changed |= assign(app.rit.offset_hz, e.hz); },
            [&](ev::Rit& e) { changed |= assign(app.rit.rit_on, e.on); },
            [&](ev::Xit& e) { changed |= assign(app.rit.xit_on, e.on); },
            [&](ev::TunerTuning&) { changed |= assign(app.tuning, true); },
            [&](ev::Awake&) {
              app.note_connected();
              changed = true;
            },
            [&](ev::LinkLost& e) {
              lost_link = std::move(e);
              changed = true;
            },
        }(news);
      },
      event);
  return effect;
}

bool take_link_news(ControllerApp& app, Clock::time_point now) {
  bool changed = false;
  // A text taken counts as a change even when it repeats the last one: the next pending text
  // then gets its own frame.
  if (app.status_receiver) {
    if (auto text = app.status_receiver->try_receive()) {
      // The download's failures all begin so; its progress texts never do.
      app.status_is_error = text->starts_with("Erreur");
      app.status_text = std::move(*text);
      changed = true;
    }
    app.forget_finished_download();
  }

  bool frequency_reported = false;
  std::optional<ev::LinkLost> lost_link;
  bool radio_answered = false;
  if (app.link.event_receiver) {
    while (auto event = app.link.event_receiver->try_receive()) {
      // Everything but these two comes from a frame the radio sent.
      radio_answered |= !std::holds_alternative<ev::LinkLost>(*event) &&
                        !std::holds_alternative<ev::GuardianUnavailable>(*event);
      const EventEffect effect = apply_link_event(app, std::move(*event), now, lost_link);
      changed |= effect.shown_change;
      frequency_reported |= effect.frequency_report;
    }
  }

  if (radio_answered) {
    const bool was_reconnecting = reconnecting(app);
    note_radio_answered(app);
    changed |= was_reconnecting;
  }
  if (lost_link) {
    const ReconnectionState before = app.reconnection;
    app.stop_link();
    app.set_status(lost_link->reason, true, lost_link->detail);
    note_link_lost(app, before, *lost_link, now);
  }
  // A frame is asked for when the next attempt falls due; one made now shows at once.
  const unsigned attempts_before = app.reconnection.attempt;
  if (auto due = keep_reconnecting(app, now)) app.environment.repaint.request_repaint_after(*due);
  changed |= app.reconnection.attempt != attempts_before;
  if (frequency_reported) {
    // The same frequency again still refreshes the lists (the hour may have moved a station
    // on or off the air); only a different list is a change on screen.
    std::vector<database::EibiEntry> before = std::move(app.nearby_stations);
    app.refresh_station_lists();
    changed |= before != app.nearby_stations;
  }
  // The network clients' sets and departures are news too: their answers (and the release of a
  // transmitter a departed client keyed) never wait for a frame, which may not come while the
  // window shows nothing new or is iconified. Readers then see what the radio reported.
  changed |= serve_cat_clients(app);
  // A transmission that has lasted the operator's time-out ends here, whatever keyed it; until
  // then a frame is asked for at the moment it falls due.
  const bool was_keyed = app.ptt_active;
  if (auto left = enforce_transmit_time_out(app, now))
    app.environment.repaint.request_repaint_after(*left);
  changed |= was_keyed != app.ptt_active;
  publish_cat_state(app);
  return changed;
}

}  // namespace veltrona::app
