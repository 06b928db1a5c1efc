// Coalescing and the unkey's lane.
#include "veltrona/comm/command_intake.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace veltrona::comm {

namespace {

namespace cmd = command;

// What the radio does with these depends on which VFO is selected when they arrive.
bool acts_on_selected_vfo(const RadioCommand& c) {
  return std::holds_alternative<cmd::SetFrequency>(c) || std::holds_alternative<cmd::SetMode>(c) ||
         std::holds_alternative<cmd::SetDataMode>(c) ||
         std::holds_alternative<cmd::SetOtherVfoFrequency>(c) ||
         std::holds_alternative<cmd::SetOtherVfoMode>(c);
}

bool changes_vfo(const RadioCommand& c) {
  return std::holds_alternative<cmd::SelectVfo>(c) || std::holds_alternative<cmd::SwapVfo>(c) ||
         std::holds_alternative<cmd::EqualizeVfo>(c);
}

// Commands whose latest value is all that matters: a newer one replaces a waiting one.
bool takes_latest_value(const RadioCommand& c) {
  return std::visit(
      [](const auto& command) {
        using C = std::decay_t<decltype(command)>;
        return is_control_command<C> || std::is_same_v<C, cmd::SetFrequency> ||
               std::is_same_v<C, cmd::SetMode> || std::is_same_v<C, cmd::SetDataMode> ||
               std::is_same_v<C, cmd::SetScope> || std::is_same_v<C, cmd::SetScopeSpan> ||
               std::is_same_v<C, cmd::SetPtt> || std::is_same_v<C, cmd::SetOtherVfoFrequency> ||
               std::is_same_v<C, cmd::SetOtherVfoMode> || std::is_same_v<C, cmd::SetRitOffset> ||
               std::is_same_v<C, cmd::SetRit> || std::is_same_v<C, cmd::SetXit>;
      },
      c);
}

// No command moves over these: what was asked before a power switch or a Stop is done before
// it, a command for the selected VFO stays on its side of a VFO change, and the data mode
// (which carries the filter the last mode command set) stays after its mode.
bool holds_back(const RadioCommand& barrier, const RadioCommand& newer) {
  if (std::holds_alternative<cmd::SetPower>(barrier) || std::holds_alternative<cmd::Stop>(barrier))
    return true;
  if (changes_vfo(barrier) && acts_on_selected_vfo(newer)) return true;
  return std::holds_alternative<cmd::SetMode>(barrier) &&
         std::holds_alternative<cmd::SetDataMode>(newer);
}

}  // namespace

bool is_unkey(const RadioCommand& c) {
  const auto* ptt = std::get_if<cmd::SetPtt>(&c);
  return ptt != nullptr && !ptt->on;
}

bool is_keying(const RadioCommand& c) {
  const auto* ptt = std::get_if<cmd::SetPtt>(&c);
  // A CW message makes the radio transmit as well (with break-in on).
  return (ptt != nullptr && ptt->on) || std::holds_alternative<cmd::SendMorse>(c);
}

void CommandIntake::add(RadioCommand command) {
  if (is_unkey(command)) {
    unkey_waiting_ = true;
    std::erase_if(waiting_, is_keying);
    return;
  }
  // A stop drops the keyer's messages that have not gone out yet.
  if (std::holds_alternative<cmd::StopMorse>(command))
    std::erase_if(waiting_,
                  [](const RadioCommand& c) { return std::holds_alternative<cmd::SendMorse>(c); });
  if (takes_latest_value(command)) {
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it) {
      if (it->index() == command.index()) {
        *it = std::move(command);
        return;
      }
      if (holds_back(*it, command)) break;
    }
  }
  waiting_.push_back(std::move(command));
}

std::optional<RadioCommand> CommandIntake::take() {
  if (unkey_waiting_) {
    unkey_waiting_ = false;
    return RadioCommand{cmd::SetPtt{false}};
  }
  if (waiting_.empty()) return std::nullopt;
  RadioCommand next = std::move(waiting_.front());
  waiting_.pop_front();
  return next;
}

bool CommandIntake::vfo_change_waiting() const {
  return std::ranges::any_of(
      waiting_, [](const RadioCommand& c) { return acts_on_selected_vfo(c) || changes_vfo(c); });
}

bool CommandIntake::control_change_waiting(ControlId id) const {
  return std::ranges::any_of(waiting_, [id](const RadioCommand& c) {
    return std::visit(
        [id](const auto& command) {
          using C = std::decay_t<decltype(command)>;
          if constexpr (is_control_command<C>) {
            return C::id == id;
          } else {
            return false;
          }
        },
        c);
  });
}

bool CommandIntake::rit_change_waiting() const {
  return std::ranges::any_of(waiting_, [](const RadioCommand& c) {
    return std::holds_alternative<cmd::SetRitOffset>(c) || std::holds_alternative<cmd::SetRit>(c) ||
           std::holds_alternative<cmd::SetXit>(c);
  });
}

}  // namespace veltrona::comm
