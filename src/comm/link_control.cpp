// Connection control: opening the port and starting the worker, the resynchronisation burst,
// disconnecting, the power sequences and the list of serial ports.
#include "veltrona/comm/link_control.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

#include "veltrona/comm/serial_port.hpp"

namespace veltrona::comm {

namespace {

// The levels and switches, and the scope switch among them, in the order of their message
// numbers.
template <std::size_t... I>
void append_radio_settings(std::vector<RadioCommand>& burst, const RadioSnapshot& s,
                           std::index_sequence<I...>) {
  auto append = [&]<class Command>(std::type_identity<Command>) {
    if constexpr (is_control_command<Command>) {
      burst.push_back(
          Command{static_cast<ControlValue<Command::id>>(control_value(s, control(Command::id)))});
    } else if constexpr (std::is_same_v<Command, command::SetScope>) {
      burst.push_back(command::SetScope{s.scope_enabled});
    }
  };
  (append(std::type_identity<std::variant_alternative_t<I, RadioCommand>>{}), ...);
}

}  // namespace

std::vector<RadioCommand> resynchronisation_burst(const RadioSnapshot& s) {
  std::vector<RadioCommand> burst{
      command::SelectVfo{0},
      command::SetFrequency{s.frequency_a},
      command::SetMode{s.mode_a, s.filter_a},
      command::SetDataMode{s.is_data_mode_a},
      command::SelectVfo{1},
      command::SetFrequency{s.frequency_b},
      command::SetMode{s.mode_b, s.filter_b},
      command::SetDataMode{s.is_data_mode_b},
      command::SelectVfo{s.active_vfo},
  };
  append_radio_settings(burst, s, std::make_index_sequence<std::variant_size_v<RadioCommand>>{});
  burst.push_back(command::SetPtt{s.ptt_active});
  return burst;
}

namespace {

// The port is opened exclusively, so a connection made while the previous worker still
// finishes its queue would fail as busy. The worker holds the only other handle on its flag.
void wait_for_worker_end(const StopFlag& flag) {
  constexpr auto patience = std::chrono::milliseconds(1500);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (flag.use_count() > 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

Status spawn_link_worker(const std::string& port_name, std::uint32_t baud_rate,
                         Receiver<RadioCommand> commands, Sender<LinkEvent> events,
                         StopFlag stop_flag, RepaintHandle repaint) {
  auto port = SerialPort::open(port_name, baud_rate);
  if (!port) return fail("Erreur d'ouverture: " + port.error());
  LinkWorkerContext context{std::move(events), std::move(commands), std::move(repaint),
                            std::move(stop_flag), std::move(port).value()};
  try {
    std::thread(run_link_worker, std::move(context)).detach();
  } catch (const std::system_error& error) {
    // Without a worker thread the program cannot work at all.
    std::fprintf(stderr, "Impossible de lancer la liaison : %s\n", error.what());
    std::abort();
  }
  return {};
}

Status start_link(LinkHandle& link, const std::string& port_name, std::uint32_t baud_rate,
                  const RadioSnapshot& state, RepaintHandle repaint) {
  auto [command_sender, command_receiver] = make_channel<RadioCommand>();
  auto [event_sender, event_receiver] = make_channel<LinkEvent>();
  link.command_sender.emplace(std::move(command_sender));
  link.event_receiver.emplace(std::move(event_receiver));
  // A fresh flag rather than clearing the old one: the previous worker may not have seen its
  // raised flag yet, and must still end. A worker whose channel ends are being replaced here
  // could never be reached again, so its flag is raised too.
  const StopFlag previous =
      std::exchange(link.link_stop_flag, std::make_shared<std::atomic<bool>>(false));
  previous->store(true);
  wait_for_worker_end(previous);

  Status spawned =
      spawn_link_worker(port_name, baud_rate, std::move(command_receiver), std::move(event_sender),
                        link.link_stop_flag, std::move(repaint));
  if (!spawned) return spawned;

  link.connected = true;
  for (RadioCommand& command : resynchronisation_burst(state)) {
    (void)link.command_sender->send(std::move(command));
  }
  return {};
}

void stop_link(LinkHandle& link, bool ptt_active) {
  if (link.command_sender) {
    if (ptt_active) (void)link.command_sender->send(command::SetPtt{false});
    (void)link.command_sender->send(command::Stop{});
  }
  link.link_stop_flag->store(true);
  link.connected = false;
  link.command_sender.reset();
  link.event_receiver.reset();
}

Status power_on(LinkHandle& link, const std::string& port_name, std::uint32_t baud_rate,
                const RadioSnapshot& state, RepaintHandle repaint) {
  Status started = start_link(link, port_name, baud_rate, state, std::move(repaint));
  if (!started) return started;
  (void)link.command_sender->send(command::SetPower{true});
  return {};
}

void power_off(LinkHandle& link, bool ptt_active) {
  if (!link.connected) return;
  if (link.command_sender) (void)link.command_sender->send(command::SetPower{false});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  stop_link(link, ptt_active);
}

void refresh_ports(std::vector<std::string>& ports) {
  auto listed = list_serial_ports();
  if (listed) ports = std::move(listed).value();
}

}  // namespace veltrona::comm
