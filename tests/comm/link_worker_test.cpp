// The link worker against the simulated IC-7300 over a real pseudo-terminal: the burst, the
// poll timetables, the watchdog, read failures and the ways the thread ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link_test_support.hpp"
#include "veltrona/comm/link_control.hpp"
#include "veltrona/comm/link_worker.hpp"
#include "veltrona/comm/response_decoder.hpp"

namespace veltrona::comm {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using sim::ReceivedFrame;
using test::Bytes;
using test::command_frames;
using test::controller_frame;
using test::is_poll;
using test::LinkUnderTest;

TEST(LinkWorker, CarriesOutTheBurstInOrderBeforeAnyPoll) {
  auto radio = test::start_radio();
  // Every item away from its default (VFO B active, NR, scope and transmitter on), so that an
  // item the burst did not take from the state shows.
  RadioSnapshot state;
  state.frequency_a = 7'100'000;
  state.frequency_b = 14'074'000;
  state.mode_a = Mode::Lsb;
  state.filter_a = 3;
  state.mode_b = Mode::Usb;
  state.filter_b = 2;
  state.is_data_mode_a = false;
  state.is_data_mode_b = true;
  state.active_vfo = 1;
  state.split_active = true;
  state.af_gain = 128;
  state.rf_gain = 255;
  state.squelch = 5;
  state.mic_gain = 50;
  state.rf_power = 100;
  state.comp_level = 7;
  state.monitor_level = 9;
  state.preamp = 1;
  state.attenuator = true;
  state.agc = 3;
  state.tuner = true;
  state.noise_blanker = true;
  state.noise_reduction = true;
  state.noise_blanker_level = 40;
  state.noise_reduction_level = 60;
  state.scope_enabled = true;
  state.usb_rx_level = 200;
  state.usb_tx_level = 30;
  state.ptt_active = true;

  LinkHandle link;
  ASSERT_TRUE(start_link(link, radio->port_path(), 115200, state, {}));
  EXPECT_TRUE(link.connected);

  const std::vector<Bytes> expected = {
      controller_frame({0x07, 0x00}),
      controller_frame({0x05, 0x00, 0x00, 0x10, 0x07, 0x00}),
      controller_frame({0x06, 0x00, 0x03}),
      controller_frame({0x1A, 0x06, 0x00, 0x00}),
      controller_frame({0x07, 0x01}),
      controller_frame({0x05, 0x00, 0x40, 0x07, 0x14, 0x00}),
      controller_frame({0x06, 0x01, 0x02}),
      controller_frame({0x1A, 0x06, 0x01, 0x02}),  // data mode carries the last filter sent
      controller_frame({0x07, 0x01}),
      controller_frame({0x0F, 0x01}),
      controller_frame({0x14, 0x01, 0x01, 0x28}),
      controller_frame({0x14, 0x02, 0x02, 0x55}),
      controller_frame({0x14, 0x03, 0x00, 0x05}),
      controller_frame({0x14, 0x0B, 0x00, 0x50}),
      controller_frame({0x14, 0x0A, 0x01, 0x00}),
      controller_frame({0x14, 0x0E, 0x00, 0x07}),
      controller_frame({0x14, 0x15, 0x00, 0x09}),
      controller_frame({0x16, 0x02, 0x01}),
      controller_frame({0x11, 0x20}),
      controller_frame({0x16, 0x12, 0x03}),
      controller_frame({0x1C, 0x01, 0x01}),
      controller_frame({0x16, 0x22, 0x01}),
      controller_frame({0x16, 0x40, 0x01}),
      controller_frame({0x14, 0x12, 0x00, 0x40}),
      controller_frame({0x14, 0x06, 0x00, 0x60}),
      controller_frame({0x27, 0x10, 0x01}),
      controller_frame({0x27, 0x11, 0x01}),
      controller_frame({0x1A, 0x05, 0x00, 0x60, 0x02, 0x00}),
      controller_frame({0x1A, 0x05, 0x00, 0x65, 0x00, 0x30}),
      controller_frame({0x1C, 0x00, 0x01}),
  };
  ASSERT_TRUE(radio->wait_for_log(
      [&](const std::vector<ReceivedFrame>& log) { return log.size() > expected.size(); }, 5s));
  const auto log = radio->received_frames();

  std::vector<Bytes> first;
  for (std::size_t i = 0; i < expected.size(); ++i)
    first.push_back(log[i].bytes);
  EXPECT_EQ(first, expected);
  // The first frame after the burst is a poll: nothing was polled while the queue was full.
  EXPECT_TRUE(is_poll(log[expected.size()].bytes));

  // At least 20 ms apart. The radio stamps a frame when it reads it, so a reader held up on a
  // loaded machine stamps two frames at once; the spans are taken at quantiles that one such
  // hold-up cannot reach, while a pause left out shortens every span across it.
  const std::vector<ReceivedFrame> burst(
      log.begin(), log.begin() + static_cast<std::ptrdiff_t>(expected.size()));
  const auto any = [](const ReceivedFrame&) { return true; };
  EXPECT_GE(test::span_quantile(burst, any, 1, 0.5), 15ms);
  constexpr std::size_t kSpan = 10;
  EXPECT_GE(test::span_quantile(burst, any, kSpan, 0.1),
            COMMAND_PAUSE * static_cast<int>(kSpan) - 5ms);

  // Unkeyed, the slow polls come back: the mode reply is VFO B's (USB, filter 2), with the
  // data flag the burst sent last.
  (void)link.command_sender->send(command::SetPtt{false});
  auto mode = test::wait_for_event<event::Mode>(*link.event_receiver, 5s);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->mode, Mode::Usb);
  EXPECT_EQ(mode->filter, 2);
  EXPECT_TRUE(mode->data);
  const StopFlag flag = link.link_stop_flag;
  stop_link(link, false);
  EXPECT_TRUE(test::wait_for_worker_end(flag, 2s));
}

TEST(LinkWorker, WritesEachCommandAsTheRadioExpects) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  const std::vector<std::pair<RadioCommand, Bytes>> cases = {
      {command::SetDataMode{true}, controller_frame({0x1A, 0x06, 0x01, 0x01})},
      {command::SetMode{Mode::Cw, 2}, controller_frame({0x06, 0x03, 0x02})},
      {command::SetDataMode{true}, controller_frame({0x1A, 0x06, 0x01, 0x02})},
      {command::SetDataMode{false}, controller_frame({0x1A, 0x06, 0x00, 0x00})},
      {command::SetFrequency{10'123'456'789},
       controller_frame({0x05, 0x89, 0x67, 0x45, 0x23, 0x01})},
      {command::SelectVfo{7}, controller_frame({0x07, 0x01})},
      {command::SwapVfo{}, controller_frame({0x07, 0xB0})},
      {command::EqualizeVfo{}, controller_frame({0x07, 0xA0})},
      {command::SetSplit{false}, controller_frame({0x0F, 0x00})},
      {command::SetAttenuator{false}, controller_frame({0x11, 0x00})},
      {command::SetPreamp{2}, controller_frame({0x16, 0x02, 0x02})},
      {command::SetAgc{1}, controller_frame({0x16, 0x12, 0x01})},
      {command::SetTuner{false}, controller_frame({0x1C, 0x01, 0x00})},
      {command::SetNoiseReduction{true}, controller_frame({0x16, 0x40, 0x01})},
      {command::SetRfPower{0}, controller_frame({0x14, 0x0A, 0x00, 0x00})},
      {command::SetScope{true}, controller_frame({0x27, 0x10, 0x01})},
      {command::SetScope{false}, controller_frame({0x27, 0x10, 0x00})},
      {command::SetPower{false}, controller_frame({0x18, 0x00})},
      {command::SetPower{true}, controller_frame({0x18, 0x01})},
  };
  for (const auto& [command, frame] : cases)
    worker.commands.send(command);

  const auto matches = [&](const std::vector<ReceivedFrame>& log) {
    return command_frames(log).size() >= cases.size() + 2;
  };
  ASSERT_TRUE(radio->wait_for_log(matches, 5s));
  const auto log = radio->received_frames();
  const auto written = command_frames(log);
  std::vector<Bytes> expected;
  for (const auto& [command, frame] : cases) {
    expected.push_back(frame);
    // A scope switch is two frames: the scope, then its output over CI-V.
    if (frame[4] == 0x27) expected.push_back(controller_frame({0x27, 0x11, frame[6]}));
  }
  std::vector<Bytes> bytes;
  for (const auto& f : written)
    bytes.push_back(f.bytes);
  EXPECT_EQ(bytes, expected);
  // Switching on is preceded by a long run of FE to wake the radio (150 plus the frame's own).
  EXPECT_EQ(written.back().preamble_length, 152u);
}

TEST(LinkWorker, PollsOnTheReceiveTimetable) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  constexpr auto window = 3500ms;
  std::this_thread::sleep_for(window);
  const auto log = radio->received_frames();

  std::size_t s_meter = 0, tx_state = 0;
  std::vector<Bytes> slow;
  for (const auto& f : log) {
    if (f.bytes == controller_frame({0x15, 0x02})) {
      ++s_meter;
    } else if (f.bytes == controller_frame({0x1C, 0x00})) {
      ++tx_state;
    } else {
      slow.push_back(f.bytes);
    }
  }
  // The 20 slow polls in their order, from the first. No 07: on the radio it would select
  // VFO mode (leaving memory mode) every round.
  const std::vector<Bytes> slow_order = {controller_frame({0x03}),
                                         controller_frame({0x04}),
                                         controller_frame({0x0F}),
                                         controller_frame({0x14, 0x01}),
                                         controller_frame({0x14, 0x02}),
                                         controller_frame({0x14, 0x03}),
                                         controller_frame({0x14, 0x0A}),
                                         controller_frame({0x14, 0x0B}),
                                         controller_frame({0x14, 0x0E}),
                                         controller_frame({0x14, 0x15}),
                                         controller_frame({0x16, 0x02}),
                                         controller_frame({0x11}),
                                         controller_frame({0x16, 0x12}),
                                         controller_frame({0x1C, 0x01}),
                                         controller_frame({0x1A, 0x05, 0x00, 0x60}),
                                         controller_frame({0x1A, 0x05, 0x00, 0x65}),
                                         controller_frame({0x16, 0x22}),
                                         controller_frame({0x16, 0x40}),
                                         controller_frame({0x14, 0x12}),
                                         controller_frame({0x14, 0x06})};
  ASSERT_GE(slow.size(), 16u);
  ASSERT_LE(slow.size(), 24u);  // never more often than one per 150 ms
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_EQ(slow[i], slow_order[i % slow_order.size()]) << "slow poll " << i;
  }
  // Meters every 40 ms, the transmit state every 80 ms and the slow polls every 150 ms, each
  // on the first worker cycle after its period: five periods in a row take at least five
  // periods and at most five worker cycles (≈ 15 ms each, longer on a loaded machine) more.
  // The lowest tenth of those spans sits just above five periods whatever the load, where a
  // period 10 ms longer can never put it; spans of five keep the radio's own reading jitter
  // small beside them (the median of single gaps moves up with the length of a cycle).
  const auto median = [&](const std::function<bool(const ReceivedFrame&)>& match) {
    return test::span_quantile(log, match, 5, 0.1);
  };
  const auto s_meter_gap = median([](const ReceivedFrame& f) {
    return f.bytes == controller_frame({0x15, 0x02});
  });
  const auto tx_state_gap = median([](const ReceivedFrame& f) {
    return f.bytes == controller_frame({0x1C, 0x00});
  });
  const auto slow_gap = median([](const ReceivedFrame& f) {
    return f.bytes != controller_frame({0x15, 0x02}) && f.bytes != controller_frame({0x1C, 0x00});
  });
  EXPECT_GE(s_meter_gap, 190ms);
  EXPECT_LT(s_meter_gap, 250ms);
  EXPECT_GE(tx_state_gap, 390ms);
  EXPECT_LT(tx_state_gap, 500ms);
  EXPECT_GE(slow_gap, 740ms);
  EXPECT_LT(slow_gap, 850ms);
  EXPECT_GE(s_meter, 45u);
  EXPECT_GE(tx_state, 25u);

  // Every delivered event asked for a repaint.
  worker.stop_flag->store(true);
  ASSERT_TRUE(worker.wait_until_ended(2s));
  std::size_t events = 0;
  while (worker.events.try_receive())
    ++events;
  EXPECT_GT(events, 50u);
  EXPECT_EQ(worker.repaints->load(), events);
}

TEST(LinkWorker, SwitchesToTheTransmitTimetableAndBackOnTheRadiosWord) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  std::this_thread::sleep_for(400ms);
  worker.commands.send(command::SetPtt{true});
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x1C, 0x00, 0x01});
      },
      2s));
  // A reply to a poll written before the key-down may still say "receiving" and switch the
  // worker back until the next transmit-state poll; let that settle.
  std::this_thread::sleep_for(200ms);
  radio->clear_log();
  std::this_thread::sleep_for(1000ms);
  auto keyed = radio->received_frames();

  std::vector<Bytes> meters;
  for (const auto& f : keyed) {
    EXPECT_TRUE(f.bytes[4] == 0x15 || f.bytes == controller_frame({0x1C, 0x00}))
        << "no slow poll while transmitting";
    if (f.bytes[4] == 0x15) meters.push_back(f.bytes);
  }
  const Bytes order[] = {controller_frame({0x15, 0x11}), controller_frame({0x15, 0x12}),
                         controller_frame({0x15, 0x13}), controller_frame({0x15, 0x14})};
  ASSERT_GE(meters.size(), 16u);
  ASSERT_LE(meters.size(), 26u);
  // One meter every 40 ms, the transmit state every 80 ms, on the radio's timestamps (spans
  // of five, as on the receive timetable).
  const auto meter_gap = test::span_quantile(
      keyed, [](const ReceivedFrame& f) { return f.bytes[4] == 0x15; }, 5, 0.1);
  const auto tx_state_gap = test::span_quantile(
      keyed,
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x1C, 0x00});
      },
      5, 0.1);
  EXPECT_GE(meter_gap, 190ms);
  EXPECT_LT(meter_gap, 250ms);
  EXPECT_GE(tx_state_gap, 390ms);
  EXPECT_LT(tx_state_gap, 500ms);
  const auto first = std::find(std::begin(order), std::end(order), meters[0]) - std::begin(order);
  for (std::size_t i = 0; i < meters.size(); ++i) {
    EXPECT_EQ(meters[i], order[(first + i) % 4]) << "meter poll " << i;
  }

  // The operator unkeys on the radio itself: its 1C 00 00 reply brings the receive polls back.
  radio->key_transmitter(false);
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x15, 0x02});
      },
      2s));
  radio->clear_log();
  std::this_thread::sleep_for(600ms);
  std::size_t slow = 0, s_meter = 0;
  for (const auto& f : radio->received_frames()) {
    ASSERT_TRUE(is_poll(f.bytes));
    EXPECT_FALSE(f.bytes[4] == 0x15 && f.bytes[5] != 0x02) << "no transmit meter any more";
    if (f.bytes == controller_frame({0x15, 0x02})) {
      ++s_meter;
    } else if (f.bytes != controller_frame({0x1C, 0x00})) {
      ++slow;
    }
  }
  EXPECT_GE(s_meter, 8u);
  EXPECT_GE(slow, 2u);
}

TEST(LinkWorker, AssemblesScopeSweepsAndDropsThoseWithoutDivisionOne) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  worker.commands.send(command::SetScope{true});
  auto sweep = test::wait_for_event<event::Scope>(worker.events, 3s);
  ASSERT_TRUE(sweep);
  EXPECT_EQ(sweep->sweep.size(), 475u);
  EXPECT_TRUE(std::all_of(sweep->sweep.begin(), sweep->sweep.end(),
                          [](std::uint8_t a) { return a <= 160; }));

  // Division 01 never comes: no sweep is whole, so none is delivered (a joined one would have
  // another width and wipe the waterfall).
  radio->set_fault(Fault::DropDivisionOne, true);
  (void)test::wait_for_event<event::Scope>(worker.events, 300ms);  // one already under way
  EXPECT_FALSE(test::wait_for_event<event::Scope>(worker.events, 1500ms));
  radio->set_fault(Fault::DropDivisionOne, false);
  const auto whole = test::wait_for_event<event::Scope>(worker.events, 3s);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->sweep.size(), 475u);
}

TEST(LinkWorker, SilentRadioEndsTheLinkOnceWithTheCatText) {
  auto radio = test::start_radio();
  radio->set_fault(Fault::Silent, true);
  const int radio_own = test::open_descriptors_on(radio->port_path());
  const auto started = std::chrono::steady_clock::now();
  LinkUnderTest worker(*radio);

  auto lost = test::wait_for_event<event::LinkLost>(worker.events, 5s);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->reason, CAT_LOST_TEXT);
  EXPECT_GE(elapsed, 2400ms);
  EXPECT_LE(elapsed, 4000ms);
  ASSERT_TRUE(worker.wait_until_ended(1s));
  // The worker polled for 2.5 s of silence and then stopped: the radio's log, from the first
  // poll (one meter period after the start) to the last, spans that much.
  const auto log = radio->received_frames();
  ASSERT_GE(log.size(), 2u);
  const auto polled_for = log.back().time - log.front().time;
  EXPECT_GE(polled_for, 2300ms);
  EXPECT_LT(polled_for, 2700ms);
  EXPECT_FALSE(worker.events.try_receive()) << "exactly one event";
  EXPECT_EQ(test::open_descriptors_on(radio->port_path()), radio_own) << "port closed";
}

TEST(LinkWorker, BusyWithALongQueueIsNotSilence) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  // About 3.6 s of commands in one intake, longer than the watchdog's patience.
  for (int i = 0; i < 180; ++i)
    worker.commands.send(command::SetAfGain{static_cast<std::uint8_t>(i)});
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x14, 0x01, 0x01, 0x79});
      },
      8s));
  std::this_thread::sleep_for(800ms);
  bool lost = false;
  while (auto e = worker.events.try_receive())
    lost |= std::holds_alternative<event::LinkLost>(*e);
  EXPECT_FALSE(lost) << "a responsive radio was declared lost";

  // Real silence still ends the link, 2.5 s after the last frame.
  radio->set_fault(Fault::Silent, true);
  const auto silenced = std::chrono::steady_clock::now();
  auto gone = test::wait_for_event<event::LinkLost>(worker.events, 5s);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->reason, CAT_LOST_TEXT);
  EXPECT_LE(std::chrono::steady_clock::now() - silenced, 4000ms);
}

TEST(LinkWorker, SilentRadioIsLostEvenWhileCommandsKeepComing) {
  auto radio = test::start_radio();
  radio->set_fault(Fault::Silent, true);
  LinkUnderTest worker(*radio);
  // A steady stream of commands: the worker listens between them, and hears nothing.
  std::atomic<bool> done = false;
  std::thread interface([&] {
    while (!done) {
      worker.commands.send(command::SetRfGain{1});
      std::this_thread::sleep_for(60ms);
    }
  });
  auto lost = test::wait_for_event<event::LinkLost>(worker.events, 10s);
  done = true;
  interface.join();
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->reason, CAT_LOST_TEXT);
}

TEST(LinkWorker, VanishedPortEndsTheLinkWithTheSerialText) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  ASSERT_TRUE(test::wait_for_event<event::Meter>(worker.events, 2s));
  radio->set_fault(Fault::ClosePort, true);
  std::optional<LinkEvent> last;
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (std::chrono::steady_clock::now() < deadline) {
    auto e = worker.events.receive_for(100ms);
    if (e && std::holds_alternative<event::LinkLost>(*e)) {
      last = std::move(e);
      break;
    }
  }
  ASSERT_TRUE(last);
  const auto& reason = std::get<event::LinkLost>(*last).reason;
  EXPECT_THAT(reason, ::testing::StartsWith(std::string(SERIAL_LOST_PREFIX)));
  EXPECT_GT(reason.size(), SERIAL_LOST_PREFIX.size()) << "the reason follows the prefix";
  ASSERT_TRUE(worker.wait_until_ended(1s));
  EXPECT_FALSE(worker.events.try_receive());
}

TEST(LinkWorker, StopFlagEndsTheThreadAndClosesThePort) {
  auto radio = test::start_radio();
  const int radio_own = test::open_descriptors_on(radio->port_path());
  LinkUnderTest worker(*radio);
  ASSERT_TRUE(test::wait_for_event<event::Meter>(worker.events, 2s));
  EXPECT_EQ(test::open_descriptors_on(radio->port_path()), radio_own + 1);
  worker.stop_flag->store(true);
  ASSERT_TRUE(worker.wait_until_ended(500ms));
  EXPECT_EQ(test::open_descriptors_on(radio->port_path()), radio_own);
  while (auto e = worker.events.try_receive()) {
    EXPECT_FALSE(std::holds_alternative<event::LinkLost>(*e)) << "a stop is not a loss";
  }
}

TEST(LinkWorker, StopWhileBusyEndsAfterTheIntakeAndOneMorePass) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  for (int i = 0; i < 20; ++i)
    worker.commands.send(command::SetSquelch{static_cast<std::uint8_t>(i)});
  std::this_thread::sleep_for(100ms);
  worker.stop_flag->store(true);
  ASSERT_TRUE(worker.wait_until_ended(2s));
  // The radio reads its port on a thread of its own, which a loaded machine may hold up: the
  // frames the worker wrote before it ended may reach the log a little later.
  radio->wait_for_log(
      [](const std::vector<sim::ReceivedFrame>& log) {
        return command_frames(log).size() >= 20 && is_poll(log.back().bytes);
      },
      2s);
  const auto log = radio->received_frames();
  const auto written = command_frames(log);
  EXPECT_EQ(written.size(), 20u) << "the whole queue is carried out";
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(is_poll(log.back().bytes)) << "one poll-and-read pass after the intake";
}

TEST(LinkControl, StartRightAfterStopLeavesNoOldWorkerRunning) {
  auto radio = test::start_radio();
  const int radio_own = test::open_descriptors_on(radio->port_path());
  LinkHandle link;
  ASSERT_TRUE(start_link(link, radio->port_path(), 115200, RadioSnapshot{}, {}));
  // Keep a way to see the first worker: its command receiver goes when it ends.
  const Sender<RadioCommand> first_commands = *link.command_sender;
  stop_link(link, true);  // the first worker is still busy with its burst
  ASSERT_TRUE(start_link(link, radio->port_path(), 115200, RadioSnapshot{}, {}));
  // The new connection did not wait for the first worker: that one still writes its queue,
  // and the new worker takes the port over once it has ended.
  EXPECT_TRUE(first_commands.receiver_alive()) << "start_link waited for the previous worker";

  const auto deadline = std::chrono::steady_clock::now() + 3s;
  while (first_commands.receiver_alive() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_FALSE(first_commands.receiver_alive()) << "the first worker still runs";
  // The new worker opens the port once the first has let it go.
  EXPECT_TRUE(test::wait_until(
      [&] { return test::open_descriptors_on(radio->port_path()) == radio_own + 1; }, 2s));
  EXPECT_TRUE(link.connected);
  EXPECT_TRUE(test::wait_for_event<event::Meter>(*link.event_receiver, 3s));
  const StopFlag flag = link.link_stop_flag;
  stop_link(link, false);
  EXPECT_TRUE(test::wait_for_worker_end(flag, 2s));
}

TEST(LinkControl, StopUnkeysFirstThenPowerOffSwitchesTheRadioOff) {
  auto radio = test::start_radio();
  const int radio_own = test::open_descriptors_on(radio->port_path());
  LinkHandle link;
  ASSERT_TRUE(power_on(link, radio->port_path(), 115200, RadioSnapshot{}, {}));
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x18, 0x01});
      },
      3s));
  const auto stop_flag = link.link_stop_flag;
  power_off(link, true);
  EXPECT_FALSE(link.connected);
  EXPECT_FALSE(link.command_sender);
  EXPECT_FALSE(link.event_receiver);
  EXPECT_TRUE(stop_flag->load());
  ASSERT_TRUE(test::wait_for_worker_end(stop_flag, 2s));
  EXPECT_EQ(test::open_descriptors_on(radio->port_path()), radio_own);
  std::vector<Bytes> tail;
  for (const auto& f : command_frames(radio->received_frames()))
    tail.push_back(f.bytes);
  ASSERT_GE(tail.size(), 2u);
  EXPECT_EQ(tail[tail.size() - 2], controller_frame({0x18, 0x00}));
  EXPECT_EQ(tail.back(), controller_frame({0x1C, 0x00, 0x00}));
  // Once disconnected, switching off does nothing.
  power_off(link, false);
  EXPECT_FALSE(link.connected);
}

TEST(LinkControl, HandleOwnsItsWorkerAndJoinsItWhenItGoes) {
  auto radio = test::start_radio();
  const int radio_own = test::open_descriptors_on(radio->port_path());
  std::optional<Sender<RadioCommand>> commands;
  {
    LinkHandle link;
    ASSERT_TRUE(start_link(link, radio->port_path(), 115200, RadioSnapshot{}, {}));
    commands = *link.command_sender;
    ASSERT_TRUE(test::wait_for_event<event::Meter>(*link.event_receiver, 3s));
    stop_link(link, true);
  }
  // Gone with its handle: the thread was joined, so the port is already closed and the unkey
  // that stop_link queued has reached the radio.
  EXPECT_FALSE(commands->receiver_alive());
  EXPECT_EQ(test::open_descriptors_on(radio->port_path()), radio_own);
  const auto written = command_frames(radio->received_frames());
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back().bytes, controller_frame({0x1C, 0x00, 0x00}));
}

TEST(LinkControl, StopAndWaitUnkeysAndClosesThePortWithinItsPatience) {
  struct Case {
    const char* what;
    int queued_commands;  // commands still queued when the stop comes
    bool whole_queue_written;
  };
  const Case cases[] = {
      {"short queue: everything queued goes out", 5, true},
      // 200 commands take 4 s: past the drain deadline only the unkey is still written.
      {"long queue: the unkey still goes out, in time", 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto radio = test::start_radio();
    const int radio_own = test::open_descriptors_on(radio->port_path());
    LinkHandle link;
    ASSERT_TRUE(start_link(link, radio->port_path(), 115200, RadioSnapshot{}, {}));
    (void)link.command_sender->send(command::SetPtt{true});
    ASSERT_TRUE(radio->wait_for_frame(
        [](const ReceivedFrame& f) {
          return f.bytes == controller_frame({0x1C, 0x00, 0x01});
        },
        5s));
    for (int i = 0; i < c.queued_commands; ++i)
      (void)link.command_sender->send(command::SetAfGain{static_cast<std::uint8_t>(i)});
    EXPECT_TRUE(stop_link_and_wait(link, true));
    // Nothing to wait for any more: the port is closed and the radio has the unkey.
    EXPECT_FALSE(link.worker.running());
    EXPECT_EQ(test::open_descriptors_on(radio->port_path()), radio_own);
    const auto written = command_frames(radio->received_frames());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().bytes, controller_frame({0x1C, 0x00, 0x00}));
    // The AF gains queued after the key-down (the burst has one of its own before it).
    const auto keyed = std::find_if(written.begin(), written.end(), [](const ReceivedFrame& f) {
      return f.bytes == controller_frame({0x1C, 0x00, 0x01});
    });
    const auto gains = std::count_if(keyed, written.end(), [](const ReceivedFrame& f) {
      return f.bytes.size() == 9 && f.bytes[4] == 0x14 && f.bytes[5] == 0x01;
    });
    if (c.whole_queue_written) {
      EXPECT_EQ(gains, c.queued_commands);
    } else {
      EXPECT_LT(gains, c.queued_commands);
    }
  }
}

TEST(LinkControl, FailedStartReportsTheReasonAndLeavesWorkerlessEnds) {
  LinkHandle link;
  const auto missing = std::filesystem::temp_directory_path() / "veltrona-no-such-port";
  const Status first = start_link(link, missing.string(), 115200, RadioSnapshot{}, {});
  ASSERT_FALSE(first);
  EXPECT_THAT(first.error(), ::testing::StartsWith("Erreur d'ouverture: "));
  EXPECT_GT(first.error().size(), std::string("Erreur d'ouverture: ").size());
  EXPECT_FALSE(link.connected);
  ASSERT_TRUE(link.command_sender);
  ASSERT_TRUE(link.event_receiver);
  EXPECT_FALSE(link.command_sender->receiver_alive()) << "no worker behind the ends";
  EXPECT_TRUE(link.event_receiver->disconnected());
  stop_link(link, false);
  EXPECT_FALSE(link.command_sender);
  EXPECT_FALSE(link.event_receiver);
}

}  // namespace
}  // namespace veltrona::comm
