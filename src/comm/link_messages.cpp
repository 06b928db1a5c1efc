// The message numbers other parts of the program rely on, and the messages of each control.
#include "veltrona/comm/link_messages.hpp"

#include <utility>

namespace veltrona::comm {

// A compile-time search through a variant's alternatives. A type that is not among them drives the
// index past the end, and the build fails.
template <class Variant, class Alternative, std::size_t I = 0>
constexpr std::size_t index_of() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, Alternative>) {
    return I;
  } else {
    return index_of<Variant, Alternative, I + 1>();
  }
}

// Reordering either variant breaks these checks at compile time.
static_assert(index_of<RadioCommand, command::SetFrequency>() == 0);
static_assert(index_of<RadioCommand, command::SetPreamp>() == 15);
static_assert(index_of<RadioCommand, command::SetScope>() == 23);
static_assert(index_of<RadioCommand, command::Stop>() == 27);
static_assert(index_of<LinkEvent, event::Meter>() == 4);
static_assert(index_of<LinkEvent, event::Scope>() == 21);
static_assert(index_of<LinkEvent, event::LinkLost>() == 24);
static_assert(index_of<LinkEvent, event::GuardianUnavailable>() == 25);

namespace {

template <template <ControlId> class Message, class Variant, std::size_t... I>
Variant control_message(ControlId id, std::uint8_t value, std::index_sequence<I...>) {
  using Maker = Variant (*)(std::uint8_t);
  static constexpr Maker makers[] = {[](std::uint8_t v) -> Variant {
    constexpr auto Id = static_cast<ControlId>(I);
    return Message<Id>{static_cast<ControlValue<Id>>(v)};
  }...};
  return makers[static_cast<std::size_t>(id)](value);
}

// Indices 0 to RADIO_CONTROLS.size() − 1, one for each row of the control table.
constexpr auto every_control = std::make_index_sequence<RADIO_CONTROLS.size()>{};

}  // namespace

// control_command(id, 30) gives SetControl<id> holding 30 as that control's value type.
RadioCommand control_command(ControlId id, std::uint8_t value) {
  return control_message<command::SetControl, RadioCommand>(id, value, every_control);
}

LinkEvent control_report(ControlId id, std::uint8_t value) {
  return control_message<event::ControlReport, LinkEvent>(id, value, every_control);
}

}  // namespace veltrona::comm
