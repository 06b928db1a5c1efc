// The link worker against the simulated IC-7300 over a real pseudo-terminal: the burst, the
// poll timetables, the watchdog, read failures and the ways the thread ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

TEST(LinkWorker, CarriesOutTheBurstInOrderAndEndsUnkeyed) {
  auto radio = test::start_radio();
  // Every item away from its default (VFO B active, NR and scope on), so that an item the burst
  // did not take from the state shows.
  RadioSnapshot state;
  state.vfos[0].frequency = 7'100'000;
  state.vfos[1].frequency = 14'074'000;
  state.vfos[0].mode = Mode::Lsb;
  state.vfos[0].filter = 3;
  state.vfos[1].mode = Mode::Usb;
  state.vfos[1].filter = 2;
  state.vfos[0].data_mode = false;
  state.vfos[1].data_mode = true;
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

  LinkHandle link;
  ASSERT_TRUE(start_link(link, radio->port_path(), 115200, resynchronisation_burst(state), {}));
  EXPECT_TRUE(link.connected);

  const std::vector<Bytes> expected = {
      // The burst's last command, an unkey, overtakes the rest: connecting never keys, and
      // a carrier left by an earlier session is released before anything else.
      controller_frame({0x1C, 0x00, 0x00}),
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
  };
  ASSERT_TRUE(radio->wait_for_log(
      [&](const std::vector<ReceivedFrame>& log) {
        return command_frames(log).size() >= expected.size();
      },
      5s));
  const auto log = radio->received_frames();
  const auto commands = command_frames(log);

  std::vector<Bytes> first;
  for (std::size_t i = 0; i < expected.size(); ++i)
    first.push_back(commands[i].bytes);
  EXPECT_EQ(first, expected);
  // The meter polls keep their period meanwhile, but nothing the burst is about to change is
  // read before it has been written: the value would come back old. A control's poll is its set
  // frame without the value; the frequency and mode polls wait for every VFO command.
  const auto reads = [](const Bytes& poll, const Bytes& set) {
    const Bytes what(poll.begin() + 4, poll.end() - 1), set_body(set.begin() + 4, set.end() - 1);
    if (what[0] == 0x25 || what[0] == 0x26)
      return set_body[0] == 0x05 || set_body[0] == 0x06 || set_body[0] == 0x07 ||
             (set_body[0] == 0x1A && set_body[1] == 0x06);
    return set_body.size() > what.size() && std::equal(what.begin(), what.end(), set_body.begin());
  };
  std::vector<Bytes> written_so_far;
  for (const ReceivedFrame& f : log) {
    if (written_so_far.size() == expected.size()) break;
    if (!is_poll(f.bytes)) {
      written_so_far.push_back(f.bytes);
      continue;
    }
    for (std::size_t i = written_so_far.size(); i < expected.size(); ++i)
      EXPECT_FALSE(reads(f.bytes, expected[i]))
          << "a poll read what the burst had still to write (poll " << int(f.bytes[4]) << ")";
  }

  // At least 20 ms apart. The radio stamps a frame when it reads it, so a reader held up on a
  // loaded machine stamps two frames at once; the spans are taken at quantiles that one such
  // hold-up cannot reach, while a pause left out shortens every span across it.
  const std::vector<ReceivedFrame> burst(
      commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(expected.size()));
  const auto any = [](const ReceivedFrame&) { return true; };
  EXPECT_GE(test::span_quantile(burst, any, 1, 0.5), 15ms);
  constexpr std::size_t kSpan = 10;
  EXPECT_GE(test::span_quantile(burst, any, kSpan, 0.1),
            COMMAND_PAUSE * static_cast<int>(kSpan) - 5ms);

  // Unkeyed, the slow polls come back: the selected VFO's mode reply is VFO B's (USB, filter 2,
  // data on), as the radio holds it.
  (void)link.command_sender->send(command::SetPtt{false});
  auto mode = test::wait_for_event<event::Mode>(*link.event_receiver, 5s);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->mode, Mode::Usb);
  EXPECT_EQ(mode->filter, 2);
  EXPECT_EQ(mode->data, true);
  EXPECT_EQ(mode->vfo, VfoSlot::Selected);
  const StopFlag flag = link.link_stop_flag;
  stop_link(link);
  EXPECT_TRUE(test::wait_for_worker_end(flag, 2s));
}

TEST(LinkWorker, WritesEachCommandAsTheRadioExpects) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  const std::vector<std::pair<RadioCommand, Bytes>> cases = {
      {command::SetDataMode{true}, controller_frame({0x1A, 0x06, 0x01, 0x01})},
      {command::SetMode{Mode::Cw, 2}, controller_frame({0x06, 0x03, 0x02})},
      {command::SetMode{Mode::CwR, 3}, controller_frame({0x06, 0x07, 0x03})},
      // The data flag carries the filter it is sent with (the selected VFO's), whatever mode
      // command went before.
      {command::SetDataMode{true, 2}, controller_frame({0x1A, 0x06, 0x01, 0x02})},
      {command::SetDataMode{false, 3}, controller_frame({0x1A, 0x06, 0x00, 0x00})},
      {command::SetFrequency{70'123'456}, controller_frame({0x05, 0x56, 0x34, 0x12, 0x70, 0x00})},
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
      // Off: the output alone; 27 10 00 would blank the scope on the radio's own screen.
      {command::SetScope{false}, controller_frame({0x27, 0x11, 0x00})},
      {command::SetScopeSpan{5'000},
       controller_frame({0x27, 0x15, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00})},
      // The passband: levels as four BCD digits, the width as one BCD number, notches 01/00.
      {command::SetControl<ControlId::PbtInner>{128}, controller_frame({0x14, 0x07, 0x01, 0x28})},
      {command::SetControl<ControlId::PbtOuter>{5}, controller_frame({0x14, 0x08, 0x00, 0x05})},
      {command::SetControl<ControlId::FilterWidth>{34}, controller_frame({0x1A, 0x03, 0x34})},
      {command::SetControl<ControlId::ManualNotch>{true}, controller_frame({0x16, 0x48, 0x01})},
      {command::SetControl<ControlId::NotchPosition>{255},
       controller_frame({0x14, 0x0D, 0x02, 0x55})},
      {command::SetControl<ControlId::AutoNotch>{false}, controller_frame({0x16, 0x41, 0x00})},
      {command::StartTune{}, controller_frame({0x1C, 0x01, 0x02})},
      {command::SetPower{false}, controller_frame({0x18, 0x00})},
      {command::SetPower{true}, controller_frame({0x18, 0x01})},
  };
  // Frequencies the radio cannot tune never go out, least of all as overflowed digits
  // (999 999 999 999 Hz would be 99 99 99 99 99).
  worker.commands.send(command::SetFrequency{999'999'999'999});
  worker.commands.send(command::SetFrequency{29'999});
  // One at a time: commands for the same control waiting together would be merged.
  std::vector<Bytes> expected;
  for (const auto& [command, frame] : cases) {
    expected.push_back(frame);
    // Switching the scope on is two frames: the scope, then its output over CI-V.
    if (frame[4] == 0x27 && frame[5] == 0x10)
      expected.push_back(controller_frame({0x27, 0x11, 0x01}));
    worker.commands.send(command);
    ASSERT_TRUE(radio->wait_for_log(
        [&](const std::vector<ReceivedFrame>& log) {
          return command_frames(log).size() >= expected.size();
        },
        2s));
  }
  const auto written = command_frames(radio->received_frames());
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
  // The 34 slow polls in their order, from the first: both VFOs (frequency, then mode, data
  // and filter; the selected one, then the other), then the controls, then RIT and delta-TX, then
  // the passband (PBT, width, notches), then the CW keyer. No 07: on the radio it would select VFO
  // mode (leaving memory mode) every round.
  const std::vector<Bytes> slow_order = {controller_frame({0x25, 0x00}),
                                         controller_frame({0x26, 0x00}),
                                         controller_frame({0x25, 0x01}),
                                         controller_frame({0x26, 0x01}),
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
                                         controller_frame({0x14, 0x06}),
                                         controller_frame({0x21, 0x00}),
                                         controller_frame({0x21, 0x01}),
                                         controller_frame({0x21, 0x02}),
                                         controller_frame({0x14, 0x07}),
                                         controller_frame({0x14, 0x08}),
                                         controller_frame({0x1A, 0x03}),
                                         controller_frame({0x16, 0x48}),
                                         controller_frame({0x14, 0x0D}),
                                         controller_frame({0x16, 0x41}),

                                         controller_frame({0x14, 0x0C}),
                                         controller_frame({0x14, 0x09}),
                                         controller_frame({0x16, 0x47})};
  // The first pass reads the whole radio at once (one every 20 ms), then one every 150 ms.
  ASSERT_GE(slow.size(), slow_order.size() + 14);
  ASSERT_LE(slow.size(), slow_order.size() + 24);
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_EQ(slow[i], slow_order[i % slow_order.size()]) << "slow poll " << i;
  }
  const auto is_slow = [](const ReceivedFrame& f) {
    return f.bytes != controller_frame({0x15, 0x02}) && f.bytes != controller_frame({0x1C, 0x00});
  };
  std::vector<ReceivedFrame> first_pass, later;
  for (const auto& f : log) {
    if (!is_slow(f)) continue;
    (first_pass.size() < slow_order.size() ? first_pass : later).push_back(f);
  }
  EXPECT_GE(first_pass.back().time - first_pass.front().time,
            READING_PASS_PERIOD * static_cast<int>(slow_order.size() - 1) - 10ms);
  EXPECT_LT(first_pass.back().time - first_pass.front().time, 1500ms);
  // Meters every 40 ms, the transmit state every 80 ms and the slow polls every 150 ms, each
  // as soon as its period has passed: five periods in a row take five periods, give or take
  // the radio's own reading of the line (late by up to some 15 ms on a loaded machine, which
  // can make one span that much shorter), and at most a few wake-ups more.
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
  const auto slow_gap = test::span_quantile(
      later, [](const ReceivedFrame&) { return true; }, 5, 0.1);
  EXPECT_GE(s_meter_gap, 185ms);
  EXPECT_LT(s_meter_gap, 250ms);
  EXPECT_GE(tx_state_gap, 385ms);
  EXPECT_LT(tx_state_gap, 500ms);
  EXPECT_GE(slow_gap, 735ms);
  EXPECT_LT(slow_gap, 850ms);
  EXPECT_GE(s_meter, 45u);
  EXPECT_GE(tx_state, 25u);

  // Delivered events asked for repaints, at most one per news frame of 33 ms (the log spans
  // about 3 s).
  worker.stop_flag->store(true);
  ASSERT_TRUE(worker.wait_until_ended(2s));
  std::size_t events = 0;
  while (worker.events.try_receive())
    ++events;
  EXPECT_GT(events, 10u);
  EXPECT_GE(worker.repaints->load(), 1u);
  EXPECT_LE(worker.repaints->load(), std::min<std::size_t>(events, 4000 / 33));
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
  // Power, SWR, ALC, compression, then the final amplifier's drain voltage and current.
  const Bytes order[] = {controller_frame({0x15, 0x11}), controller_frame({0x15, 0x12}),
                         controller_frame({0x15, 0x13}), controller_frame({0x15, 0x14}),
                         controller_frame({0x15, 0x15}), controller_frame({0x15, 0x16})};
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
  EXPECT_GE(meter_gap, 185ms);
  EXPECT_LT(meter_gap, 250ms);
  EXPECT_GE(tx_state_gap, 385ms);
  EXPECT_LT(tx_state_gap, 500ms);
  const auto first = std::find(std::begin(order), std::end(order), meters[0]) - std::begin(order);
  for (std::size_t i = 0; i < meters.size(); ++i) {
    EXPECT_EQ(meters[i], order[(first + i) % std::size(order)]) << "meter poll " << i;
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
  // About 3.6 s of commands that no later one replaces, longer than the watchdog's patience.
  for (int i = 0; i < 180; ++i)
    worker.commands.send(command::SwapVfo{});
  ASSERT_TRUE(radio->wait_for_log(
      [](const std::vector<ReceivedFrame>& log) {
        return std::count_if(log.begin(), log.end(), [](const ReceivedFrame& f) {
                 return f.bytes == controller_frame({0x07, 0xB0});
               }) == 180;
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

TEST(LinkWorker, StopWhileBusyEndsOnceTheQueueIsWritten) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  for (int i = 0; i < 20; ++i)
    worker.commands.send(command::SwapVfo{});
  std::this_thread::sleep_for(100ms);
  worker.stop_flag->store(true);
  ASSERT_TRUE(worker.wait_until_ended(2s));
  // The radio reads its port on a thread of its own, which a loaded machine may hold up: the
  // frames the worker wrote before it ended may reach the log a little later.
  radio->wait_for_log(
      [](const std::vector<sim::ReceivedFrame>& log) { return command_frames(log).size() >= 20; },
      2s);
  const auto written = command_frames(radio->received_frames());
  EXPECT_EQ(written.size(), 20u) << "the whole queue is carried out";
}

TEST(LinkWorker, AnUnkeyOvertakesAThousandQueuedCommands) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  worker.commands.send(command::SetPtt{true});
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x1C, 0x00, 0x01});
      },
      2s));
  radio->clear_log();
  // A drag's worth of levels, knob steps and frequencies, each its own command, then the unkey.
  for (int i = 0; i < 1000; ++i) {
    switch (i % 3) {
      case 0:
        worker.commands.send(command::SetAfGain{static_cast<std::uint8_t>(i % 256)});
        break;
      case 1:
        worker.commands.send(command::SetFrequency{7'000'000u + static_cast<std::uint64_t>(i)});
        break;
      default:
        worker.commands.send(command::SetMicGain{static_cast<std::uint8_t>(i % 256)});
    }
  }
  // The worker takes the first commands while the rest are still being queued (on a loaded
  // machine queueing a thousand takes longer than one command's 20 ms): what counts is what it
  // wrote once the unkey was waiting.
  const auto unkey_queued = std::chrono::steady_clock::now();
  worker.commands.send(command::SetPtt{false});
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x1C, 0x00, 0x00});
      },
      2s));
  const auto written = command_frames(radio->received_frames());
  const auto unkey = std::find_if(written.begin(), written.end(), [](const ReceivedFrame& f) {
    return f.bytes == controller_frame({0x1C, 0x00, 0x00});
  });
  ASSERT_NE(unkey, written.end());
  // At most the command being written when the unkey came goes out before it.
  EXPECT_LE(std::count_if(written.begin(), unkey,
                          [&](const ReceivedFrame& f) { return f.time >= unkey_queued; }),
            1);
  // What was left of the queue follows: one command per control, with the latest values.
  ASSERT_TRUE(radio->wait_for_log(
      [](const std::vector<ReceivedFrame>& log) { return command_frames(log).size() >= 4; }, 2s));
  std::this_thread::sleep_for(200ms);
  const auto after = command_frames(radio->received_frames());
  EXPECT_LE(std::count_if(after.begin(), after.end(),
                          [&](const ReceivedFrame& f) { return f.time >= unkey_queued; }),
            5);
  EXPECT_EQ(after.back().bytes.size(), 9u);
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const ReceivedFrame& f) {
    return f.bytes == controller_frame({0x05, 0x97, 0x09, 0x00, 0x07, 0x00});  // 7 000 997 Hz
  }));
}

TEST(LinkWorker, ADragLeavesNothingBehindAndThePollsGoOn) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  ASSERT_TRUE(test::wait_for_event<event::Meter>(worker.events, 2s));
  // Two seconds of a level-bar drag at 200 frames a second.
  const auto drag_start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 400; ++frame) {
    worker.commands.send(command::SetAfGain{static_cast<std::uint8_t>(frame % 256)});
    std::this_thread::sleep_for(5ms);
  }
  const auto drag_end = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(300ms);
  const auto log = radio->received_frames();
  std::size_t after_release = 0, meter_polls = 0;
  for (const ReceivedFrame& f : log) {
    if (f.time > drag_end && !is_poll(f.bytes)) ++after_release;
    if (f.time > drag_start && f.time < drag_end && f.bytes == controller_frame({0x15, 0x02}))
      ++meter_polls;
  }
  // The value of the last frame, and at most the one being written when the drag ended.
  EXPECT_LE(after_release, 2u);
  // The S-meter is still read during the drag (every 40 ms when nothing else is going on).
  EXPECT_GE(meter_polls, 10u);
}

TEST(LinkControl, StartRightAfterStopLeavesNoOldWorkerRunning) {
  auto radio = test::start_radio();
  const int radio_own = test::open_descriptors_on(radio->port_path());
  LinkHandle link;
  ASSERT_TRUE(start_link(link, radio->port_path(), 115200, {}, {}));
  // Keep a way to see the first worker: its command receiver goes when it ends.
  const Sender<RadioCommand> first_commands = *link.command_sender;
  stop_link(link);  // the first worker is still busy with its burst
  ASSERT_TRUE(start_link(link, radio->port_path(), 115200, {}, {}));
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
  stop_link(link);
  EXPECT_TRUE(test::wait_for_worker_end(flag, 2s));
}

TEST(LinkControl, StopUnkeysFirstThenPowerOffSwitchesTheRadioOff) {
  auto radio = test::start_radio();
  const int radio_own = test::open_descriptors_on(radio->port_path());
  LinkHandle link;
  ASSERT_TRUE(power_on(link, radio->port_path(), 115200, {}, {}));
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x18, 0x01});
      },
      3s));
  const auto stop_flag = link.link_stop_flag;
  power_off(link);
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
  EXPECT_EQ(tail[tail.size() - 2], controller_frame({0x1C, 0x00, 0x00}));
  EXPECT_EQ(tail.back(), controller_frame({0x18, 0x00}));
  // Once disconnected, switching off does nothing.
  power_off(link);
  EXPECT_FALSE(link.connected);
}

TEST(LinkControl, HandleOwnsItsWorkerAndJoinsItWhenItGoes) {
  auto radio = test::start_radio();
  const int radio_own = test::open_descriptors_on(radio->port_path());
  std::optional<Sender<RadioCommand>> commands;
  {
    LinkHandle link;
    ASSERT_TRUE(start_link(link, radio->port_path(), 115200, {}, {}));
    commands = *link.command_sender;
    ASSERT_TRUE(test::wait_for_event<event::Meter>(*link.event_receiver, 3s));
    stop_link(link);
  }
  // Gone with its handle: the thread was joined, so the port is already closed and the unkey
  // that stop_link queued has reached the radio.
  EXPECT_FALSE(commands->receiver_alive());
  EXPECT_EQ(test::open_descriptors_on(radio->port_path()), radio_own);
  // Connecting wrote nothing (it reads the radio): the one unkey is the stop's.
  const auto written = command_frames(radio->received_frames());
  EXPECT_EQ(std::count_if(written.begin(), written.end(),
                          [](const ReceivedFrame& f) {
                            return f.bytes == controller_frame({0x1C, 0x00, 0x00});
                          }),
            1);
}

TEST(LinkControl, StopAndWaitUnkeysAndClosesThePortWithinItsPatience) {
  struct Case {
    const char* what;
    int queued_commands;  // commands still queued when the stop comes
    bool whole_queue_written;
  };
  // VFO swaps: commands that no later one replaces, so each of them waits its turn.
  const Case cases[] = {
      {"short queue: everything queued goes out", 5, true},
      // 200 commands take 4 s: past the drain deadline nothing but the unkey would be written.
      {"long queue: the unkey goes out first, in time", 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto radio = test::start_radio();
    const int radio_own = test::open_descriptors_on(radio->port_path());
    LinkHandle link;
    ASSERT_TRUE(start_link(link, radio->port_path(), 115200, {}, {}));
    (void)link.command_sender->send(command::SetPtt{true});
    ASSERT_TRUE(radio->wait_for_frame(
        [](const ReceivedFrame& f) {
          return f.bytes == controller_frame({0x1C, 0x00, 0x01});
        },
        5s));
    for (int i = 0; i < c.queued_commands; ++i)
      (void)link.command_sender->send(command::SwapVfo{});
    EXPECT_TRUE(stop_link_and_wait(link));
    // Nothing to wait for any more: the port is closed and the radio has the unkey.
    EXPECT_FALSE(link.worker.running());
    EXPECT_EQ(test::open_descriptors_on(radio->port_path()), radio_own);
    const auto written = command_frames(radio->received_frames());
    const auto keyed = std::find_if(written.begin(), written.end(), [](const ReceivedFrame& f) {
      return f.bytes == controller_frame({0x1C, 0x00, 0x01});
    });
    ASSERT_NE(keyed, written.end());
    const auto unkey = std::find_if(keyed, written.end(), [](const ReceivedFrame& f) {
      return f.bytes == controller_frame({0x1C, 0x00, 0x00});
    });
    ASSERT_NE(unkey, written.end()) << "the radio was left keyed";
    const auto swaps = std::count_if(keyed, written.end(), [](const ReceivedFrame& f) {
      return f.bytes == controller_frame({0x07, 0xB0});
    });
    // The unkey did not wait for the swaps queued before it: only the few written between
    // their queuing and the stop precede it.
    EXPECT_LT(std::count_if(keyed, unkey,
                            [](const ReceivedFrame& f) {
                              return f.bytes == controller_frame({0x07, 0xB0});
                            }),
              10);
    if (c.whole_queue_written) {
      EXPECT_EQ(swaps, c.queued_commands);
    } else {
      EXPECT_LT(swaps, c.queued_commands);
    }
  }
}

TEST(LinkControl, FailedStartReportsTheReasonAndLeavesWorkerlessEnds) {
  LinkHandle link;
  const auto missing = std::filesystem::temp_directory_path() / "veltrona-no-such-port";
  const Status first = start_link(link, missing.string(), 115200, {}, {});
  ASSERT_FALSE(first);
  EXPECT_THAT(first.error(), ::testing::StartsWith("Erreur d'ouverture: "));
  EXPECT_GT(first.error().size(), std::string("Erreur d'ouverture: ").size());
  EXPECT_FALSE(link.connected);
  ASSERT_TRUE(link.command_sender);
  ASSERT_TRUE(link.event_receiver);
  EXPECT_FALSE(link.command_sender->receiver_alive()) << "no worker behind the ends";
  EXPECT_TRUE(link.event_receiver->disconnected());
  stop_link(link);
  EXPECT_FALSE(link.command_sender);
  EXPECT_FALSE(link.event_receiver);
}

// This process's threads, by id.
std::vector<std::string> thread_ids() {
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.push_back(entry.path().filename().string());
  return ids;
}

// Times the thread has waited (and so was woken again): its voluntary context switches. Being
// preempted on a loaded machine does not count.
long switches_of(const std::string& thread) {
  std::ifstream status("/proc/self/task/" + thread + "/status");
  long total = 0;
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("voluntary_ctxt_switches:")) continue;
    total += std::stol(line.substr(line.find(':') + 1));
  }
  return total;
}

// The worker waits on the port and its intake together: with nothing arriving it wakes for its
// polls and the radio's replies, not on a clock of its own.
TEST(LinkWorkerWait, AnIdleLinkWakesTheWorkerOnlyAFewTimesPerPollPeriod) {
  auto radio = test::start_radio();
  const std::vector<std::string> before = thread_ids();
  LinkUnderTest worker(*radio);
  std::vector<std::string> started;
  for (const std::string& id : thread_ids())
    if (std::find(before.begin(), before.end(), id) == before.end()) started.push_back(id);
  ASSERT_EQ(started.size(), 1u) << "the worker is the one thread started";
  ASSERT_TRUE(test::wait_for_event<event::Meter>(worker.events, 2s));
  // The link's first pass reads the whole radio, one slow poll every 20 ms: idle comes after.
  std::this_thread::sleep_for(READING_PASS_PERIOD * 22 + 200ms);

  radio->clear_log();
  const long switches_before = switches_of(started[0]);
  std::this_thread::sleep_for(2s);
  const long wakes = switches_of(started[0]) - switches_before;
  const auto log = radio->received_frames();
  const auto meter_polls = std::count_if(log.begin(), log.end(), [](const ReceivedFrame& f) {
    return f.bytes == controller_frame({0x15, 0x02});
  });
  // 2 s are 50 meter periods of 40 ms: each has its poll, the reply, and every other one the
  // transmit-state poll and its reply (a waiting cycle of 15 ms woke twice in each, some 270
  // times in 2 s). About 150 on a quiet machine; on a loaded one replies arrive in pieces and
  // the window's news frame falls apart from them, some 210.
  EXPECT_GE(meter_polls, 40) << "the polls go on";
  EXPECT_LE(wakes, 50 * 5) << "wake-ups in 2 s";
}

// The transmit state, read every 80 ms, goes out with every other meter poll of 40 ms: the two
// share one wake-up of the worker instead of falling due a few milliseconds apart.
TEST(LinkWorkerWait, TheTransmitStateIsPolledTogetherWithAMeterReading) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  ASSERT_TRUE(test::wait_for_event<event::Meter>(worker.events, 2s));
  std::this_thread::sleep_for(READING_PASS_PERIOD * 22 + 200ms);
  radio->clear_log();
  std::this_thread::sleep_for(2s);
  const auto log = radio->received_frames();
  const Bytes s_meter = controller_frame({0x15, 0x02});
  const Bytes tx_state = controller_frame({0x1C, 0x00});
  std::size_t tx_polls = 0, with_meter = 0;
  for (std::size_t i = 1; i < log.size(); ++i) {
    if (log[i].bytes != tx_state) continue;
    ++tx_polls;
    if (log[i - 1].bytes == s_meter) ++with_meter;
  }
  EXPECT_GE(tx_polls, 20u) << "2 s are 25 periods of 80 ms";
  // The first may still be on its way to the meter's time.
  EXPECT_GE(with_meter + 1, tx_polls) << "transmit-state polls right after a meter poll";
}

// Queued just after a meter poll went out, a command is written at once: not with the next poll
// 40 ms later, nor after a read time-out.
TEST(LinkWorkerWait, ACommandQueuedWhileNoSpacingAppliesIsWrittenAtOnce) {
  auto radio = test::start_radio();
  LinkUnderTest worker(*radio);
  ASSERT_TRUE(test::wait_for_event<event::Meter>(worker.events, 2s));
  std::vector<std::chrono::steady_clock::duration> delays;
  // Levels 1 to 9 go out as 00 0n.
  for (std::uint8_t level = 1; level <= 9; ++level) {
    // Past the 20 ms after the last command, right after a poll.
    std::this_thread::sleep_for(25ms);
    radio->clear_log();
    ASSERT_TRUE(radio->wait_for_frame(
        [](const ReceivedFrame& f) {
          return f.bytes == controller_frame({0x15, 0x02});
        },
        1s));
    const auto queued = std::chrono::steady_clock::now();
    worker.commands.send(command::SetAfGain{level});
    const Bytes expected = controller_frame({0x14, 0x01, 0x00, level});
    ASSERT_TRUE(
        radio->wait_for_frame([&](const ReceivedFrame& f) { return f.bytes == expected; }, 1s));
    for (const ReceivedFrame& f : radio->received_frames())
      if (f.bytes == expected) delays.push_back(f.time - queued);
  }
  ASSERT_EQ(delays.size(), 9u);
  std::nth_element(delays.begin(), delays.begin() + 4, delays.end());
  // Under 1 ms on a quiet machine; the bound leaves room for a loaded one's scheduling (the
  // radio's thread, too, must be woken to read the line) and is still far from the next poll.
  EXPECT_LT(delays[4], 10ms) << "median delay from queue to radio, "
                             << std::chrono::duration<double, std::milli>(delays[4]).count()
                             << " ms";
  std::printf("median delay from queue to radio: %.3f ms\n",
              std::chrono::duration<double, std::milli>(delays[4]).count());
}

// The events received within `span`, of kind T.
template <class T>
std::vector<T> events_within(Receiver<LinkEvent>& events, std::chrono::milliseconds span) {
  std::vector<T> out;
  const auto until = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < until) {
    if (auto event = events.receive_for(10ms))
      if (auto* wanted = std::get_if<T>(&*event)) out.push_back(*wanted);
  }
  return out;
}

// Only news that changes what the interface shows wakes it: the same reading of a meter again
// is not sent, nor a transmit state the interface already holds (its own keying included); the
// radio ending a transmission by itself always is.
TEST(LinkWorkerNews, RepeatedReadingsAndTheKnownTransmitStateAreNotSent) {
  auto radio = test::start_radio();
  radio->pin_meter(0x02, 100);
  LinkUnderTest worker(*radio);
  const auto meters = events_within<event::Meter>(worker.events, 1000ms);
  ASSERT_EQ(meters.size(), 1u) << "25 readings of 100, one told";
  EXPECT_EQ(meters[0].reading, 100);

  worker.commands.send(command::SetPtt{true});
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x1C, 0x00, 0x01});
      },
      2s));
  EXPECT_TRUE(events_within<event::Transmitting>(worker.events, 500ms).empty())
      << "the radio keyed as the interface asked: nothing new";

  radio->key_transmitter(false);  // its own time-out, say
  const auto told = test::wait_for_event<event::Transmitting>(worker.events, 1s);
  ASSERT_TRUE(told.has_value()) << "the radio's own unkey is told";
  EXPECT_FALSE(told->on);
}

// With nothing changing on the radio, the S-meter steady too, its answers to the slow polls (one
// every 150 ms) repeat the last of their kind: each still reaches the interface, which may have
// moved the field meanwhile, but together they wake the window about once a second.
TEST(LinkWorkerNews, AnswersRepeatingTheLastOfTheirKindWakeTheWindowAboutOnceASecond) {
  auto radio = test::start_radio();
  radio->pin_meter(0x02, 100);
  LinkUnderTest worker(*radio);
  ASSERT_TRUE(test::wait_for_event<event::Meter>(worker.events, 2s));
  std::this_thread::sleep_for(1500ms);  // the reading pass is over: one slow poll per 150 ms
  while (worker.events.try_receive()) {
  }
  const std::size_t repaints_before = worker.repaints->load();
  std::this_thread::sleep_for(3s);
  const std::size_t repaints = worker.repaints->load() - repaints_before;
  std::size_t reports = 0;
  while (worker.events.try_receive())
    ++reports;
  EXPECT_GE(reports, 12u) << "answers to some 20 slow polls in 3 s";
  EXPECT_LE(repaints, 4u) << "wake-ups of the window in 3 s";
}

// The radio answers FA to what it refuses (data mode in CW here): the worker tells which
// command it was, and reads the value back once the interface's hold-off is over.
TEST(LinkWorker, ARefusalIsToldAndTheRefusedValueIsReadBack) {
  sim::SimulatorOptions options;
  options.initial_state.vfo[0].mode_code = 0x03;  // CW
  auto radio = test::start_radio(options);
  LinkUnderTest worker(*radio);
  ASSERT_TRUE(test::wait_for_event<event::Mode>(worker.events, 2s));  // the first reading
  std::this_thread::sleep_for(1500ms);  // the reading pass is over: one slow poll per 150 ms
  radio->clear_log();
  worker.commands.send(command::SetDataMode{true, 1});
  const auto refused = test::wait_for_event<event::Refused>(worker.events, 2s);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->what, "mode DATA");
  const auto data_set = [](const ReceivedFrame& f) {
    return f.bytes == controller_frame({0x1A, 0x06, 0x01, 0x01});
  };
  const auto mode_read = [](const ReceivedFrame& f) {
    return f.bytes == controller_frame({0x26, 0x00});
  };
  ASSERT_TRUE(radio->wait_for_frame(mode_read, 2s));
  const auto log = radio->received_frames();
  const auto set = std::find_if(log.begin(), log.end(), data_set);
  const auto read = std::find_if(set, log.end(), mode_read);
  ASSERT_NE(set, log.end());
  ASSERT_NE(read, log.end());
  // Past the hold-off, long before its turn in the round of slow polls would come.
  EXPECT_GE(read->time - set->time, READ_BACK_DELAY - 20ms);
  EXPECT_LT(read->time - set->time, READ_BACK_DELAY + 500ms);
}

TEST(LinkWorker, TalksToTheRadiosOwnCivAddress) {
  sim::SimulatorOptions options;
  options.address = 0x98;
  options.initial_state.rf_power = 26;
  auto radio = test::start_radio(options);
  LinkUnderTest worker(*radio, 0x98);
  const auto power = test::wait_for_event<event::RfPower>(worker.events, 3s);
  ASSERT_TRUE(power);
  EXPECT_EQ(power->value, 26);
  for (const auto& f : radio->received_frames())
    EXPECT_EQ(f.bytes[2], 0x98);
  // Nothing is taken from another radio at the default address.
  EXPECT_FALSE(test::wait_for_event<event::LinkLost>(worker.events, 500ms));
}

// Switched on by the program, the radio boots for seconds without a word: the link waits for
// it (no loss at 2.5 s), then reads it, and only then writes what was asked meanwhile.
TEST(LinkWorker, PowerOnWaitsForTheBootThenReadsAndWrites) {
  sim::SimulatorOptions options;
  options.initial_state.powered_on = false;
  options.boot_time = 3500ms;
  auto radio = test::start_radio(options);
  LinkUnderTest worker(*radio);
  const auto switched_on = std::chrono::steady_clock::now();
  worker.commands.send(command::SetPower{true});
  worker.commands.send(command::SetScope{true});
  const auto awake = test::wait_for_event<event::Awake>(worker.events, 8s);
  ASSERT_TRUE(awake);
  EXPECT_GE(std::chrono::steady_clock::now() - switched_on, 3400ms);
  EXPECT_TRUE(test::wait_for_event<event::RfPower>(worker.events, 2s));
  ASSERT_TRUE(radio->wait_for_frame(
      [](const ReceivedFrame& f) {
        return f.bytes == controller_frame({0x27, 0x11, 0x01});
      },
      2s));
  const auto log = radio->received_frames();
  const auto scope = std::find_if(log.begin(), log.end(), [](const ReceivedFrame& f) {
    return f.bytes == controller_frame({0x27, 0x10, 0x01});
  });
  ASSERT_NE(scope, log.end());
  EXPECT_GE(scope->time - switched_on, 3400ms);
  EXPECT_TRUE(radio->state().scope_output);
}

}  // namespace
}  // namespace veltrona::comm
