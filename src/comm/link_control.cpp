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
      command::SetFrequency{s.vfos[0].frequency},
      command::SetMode{s.vfos[0].mode, s.vfos[0].filter},
      command::SetDataMode{s.vfos[0].data_mode, s.vfos[0].filter},
      command::SelectVfo{1},
      command::SetFrequency{s.vfos[1].frequency},
      command::SetMode{s.vfos[1].mode, s.vfos[1].filter},
      command::SetDataMode{s.vfos[1].data_mode, s.vfos[1].filter},
      command::SelectVfo{s.active_vfo},
  };
  append_radio_settings(burst, s, std::make_index_sequence<std::variant_size_v<RadioCommand>>{});
  // Connecting never keys: whatever was keyed before the link went down is released.
  burst.push_back(command::SetPtt{false});
  return burst;
}

std::vector<RadioCommand> connect_commands(const RadioSnapshot& s, bool apply_saved_state) {
  if (apply_saved_state) return resynchronisation_burst(s);
  std::vector<RadioCommand> opening;
  if (s.scope_enabled) opening.emplace_back(command::SetScope{true});
  return opening;
}

namespace {

// Without a worker thread the program cannot work at all.
[[noreturn]] void no_thread(const std::system_error& error) {
  std::fprintf(stderr, "Impossible de lancer la liaison : %s\n", error.what());
  std::abort();
}

void run_on_this_thread(LinkWorkerContext context, const std::shared_ptr<WorkerSignals>& signals) {
  run_link_worker(std::move(context));  // the port is closed when this returns
  signals->mark_ended();
}

}  // namespace

Result<LinkThread> spawn_link_worker(const std::string& port_name, std::uint32_t baud_rate,
                                     Receiver<RadioCommand> commands, Sender<LinkEvent> events,
                                     StopFlag stop_flag, RepaintHandle repaint,
                                     std::optional<GuardianSetup> guardian,
                                     std::uint8_t radio_address) {
  auto port = SerialPort::open(port_name, baud_rate);
  if (!port) return fail(std::string(OPEN_FAILED_PREFIX) + port.error(), port.detail());
  auto signals = std::make_shared<WorkerSignals>();
  LinkWorkerContext context{std::move(events),       std::move(commands),
                            std::move(repaint),      std::move(stop_flag),
                            std::move(port).value(), signals,
                            std::move(guardian),     radio_address};
  try {
    return LinkThread(std::thread(run_on_this_thread, std::move(context), signals), signals);
  } catch (const std::system_error& error) {
    no_thread(error);
  }
}

LinkThread spawn_link_worker_after(LinkThread previous, const std::string& port_name,
                                   std::uint32_t baud_rate, Receiver<RadioCommand> commands,
                                   Sender<LinkEvent> events, StopFlag stop_flag,
                                   RepaintHandle repaint, std::optional<GuardianSetup> guardian,
                                   std::uint8_t radio_address) {
  auto signals = std::make_shared<WorkerSignals>();
  auto body = [previous = std::move(previous), port_name, baud_rate, commands = std::move(commands),
               events = std::move(events), stop_flag = std::move(stop_flag),
               repaint = std::move(repaint), signals, guardian = std::move(guardian),
               radio_address]() mutable {
    previous.join();
    auto port = SerialPort::open(port_name, baud_rate);
    if (!port) {
      if (events.send(
              event::LinkLost{std::string(OPEN_FAILED_PREFIX) + port.error(), port.detail()}))
        repaint.request_repaint();
      signals->mark_ended();
      return;
    }
    run_on_this_thread(LinkWorkerContext{std::move(events), std::move(commands), std::move(repaint),
                                         std::move(stop_flag), std::move(port).value(), signals,
                                         std::move(guardian), radio_address},
                       signals);
  };
  try {
    return LinkThread(std::thread(std::move(body)), signals);
  } catch (const std::system_error& error) {
    no_thread(error);
  }
}

Status start_link(LinkHandle& link, const std::string& port_name, std::uint32_t baud_rate,
                  std::vector<RadioCommand> opening, RepaintHandle repaint) {
  auto [command_sender, command_receiver] = make_channel<RadioCommand>();
  auto [event_sender, event_receiver] = make_channel<LinkEvent>();
  // A carrier the previous link may have left behind (it lost the radio while keyed) is
  // released before anything else; otherwise connecting writes only `opening`.
  if (link.worker.may_have_left_keyed())
    opening.insert(opening.begin(), RadioCommand{command::SetPtt{false}});
  // Queued before the worker starts, so that its first polls already wait for what these are
  // about to change.
  for (RadioCommand& command : opening)
    (void)command_sender.send(std::move(command));
  link.command_sender.emplace(std::move(command_sender));
  link.event_receiver.emplace(std::move(event_receiver));
  // A fresh flag rather than clearing the old one: the previous worker may not have seen its
  // raised flag yet, and must still end. A worker whose channel ends are being replaced here
  // could never be reached again, so its flag is raised too.
  const StopFlag previous_flag =
      std::exchange(link.link_stop_flag, std::make_shared<std::atomic<bool>>(false));
  previous_flag->store(true);
  LinkThread previous = std::move(link.worker);
  previous.request_stop();

  if (previous.running()) {
    // The previous worker still holds the port while it writes its queue: the new one takes
    // over when it has ended, and the interface goes on meanwhile.
    link.worker = spawn_link_worker_after(std::move(previous), port_name, baud_rate,
                                          std::move(command_receiver), std::move(event_sender),
                                          link.link_stop_flag, std::move(repaint), link.guardian,
                                          link.radio_address);
  } else {
    previous.join();  // it has ended: this returns at once
    auto spawned = spawn_link_worker(port_name, baud_rate, std::move(command_receiver),
                                     std::move(event_sender), link.link_stop_flag,
                                     std::move(repaint), link.guardian, link.radio_address);
    if (!spawned) return fail(spawned.error(), spawned.detail());
    link.worker = std::move(spawned).value();
  }

  link.connected = true;
  return {};
}

void stop_link(LinkHandle& link) {
  if (link.command_sender) {
    // The worker also unkeys by itself at its end when the radio may be transmitting; this one
    // goes out first, before whatever else is still queued.
    (void)link.command_sender->send(command::SetPtt{false});
    (void)link.command_sender->send(command::Stop{});
  }
  link.link_stop_flag->store(true);
  link.connected = false;
  link.command_sender.reset();
  link.event_receiver.reset();
}

bool stop_link_and_wait(LinkHandle& link, std::chrono::milliseconds patience) {
  stop_link(link);
  return link.worker.finish_within(patience);
}

Status power_on(LinkHandle& link, const std::string& port_name, std::uint32_t baud_rate,
                std::vector<RadioCommand> opening, RepaintHandle repaint) {
  opening.insert(opening.begin(), RadioCommand{command::SetPower{true}});
  return start_link(link, port_name, baud_rate, std::move(opening), std::move(repaint));
}

void power_off(LinkHandle& link) {
  if (!link.connected) return;
  // The worker writes everything queued before the Stop, 18 00 included, before it ends.
  if (link.command_sender) (void)link.command_sender->send(command::SetPower{false});
  stop_link(link);
}

void refresh_ports(std::vector<std::string>& ports) {
  auto listed = list_serial_ports();
  if (listed) ports = std::move(listed).value();
}

}  // namespace veltrona::comm
