// The message numbers other parts of the program rely on.
#include "veltrona/comm/link_messages.hpp"

namespace veltrona::comm {

template <class Variant, class Alternative, std::size_t I = 0>
constexpr std::size_t index_of() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, Alternative>) {
    return I;
  } else {
    return index_of<Variant, Alternative, I + 1>();
  }
}

static_assert(index_of<RadioCommand, command::SetFrequency>() == 0);
static_assert(index_of<RadioCommand, command::SetPreamp>() == 15);
static_assert(index_of<RadioCommand, command::SetScope>() == 23);
static_assert(index_of<RadioCommand, command::Stop>() == 27);
static_assert(index_of<LinkEvent, event::Meter>() == 4);
static_assert(index_of<LinkEvent, event::Scope>() == 21);
static_assert(index_of<LinkEvent, event::LinkLost>() == 24);

}  // namespace veltrona::comm
