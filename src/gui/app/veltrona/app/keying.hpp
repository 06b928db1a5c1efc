// The one door of the transmitter: every way the program keys or unkeys the radio (the keying
// button, the space bar, a CAT client, the transmit time-out, the link itself) goes through
// key_transmitter, the only writer of the record's keying state.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "veltrona/radio_ranges.hpp"

namespace veltrona::app {

struct ControllerApp;

struct KeyingSource {
  enum class Kind : std::uint8_t {
    Button,
    SpaceBar,
    CatClient,
    TimeOut,
    // The link: the radio's own transmit reports, and the end of a link (nothing is sent then:
    // the worker unkeys the radio itself before it closes the port).
    Link,
  };
  Kind kind;
  std::uint32_t client = 0;  // for CatClient
  bool operator==(const KeyingSource&) const = default;

  static KeyingSource button() { return {Kind::Button}; }
  static KeyingSource space_bar() { return {Kind::SpaceBar}; }
  static KeyingSource cat_client(std::uint32_t id) { return {Kind::CatClient, id}; }
  static KeyingSource time_out() { return {Kind::TimeOut}; }
  static KeyingSource link() { return {Kind::Link}; }
};

// The record's keying state. `ptt_active` of the record mirrors `keyed`.
struct KeyingState {
  std::optional<KeyingSource> keyed_by;  // who keyed the transmission under way
  std::chrono::steady_clock::time_point keyed_since{};
  // The space bar keyed and no unkey has been sent since: letting go of it unkeys, even when a
  // transmit report sent just before the keying reached the radio reads unkeyed meanwhile.
  bool space_bar_holds = false;
};

// The transmit time-outs the operator can choose, in seconds (0: off), and the default.
inline constexpr std::uint32_t kTransmitTimeOutChoices[] = {0, 60, 180, 300, 600, 1200, 1800};
inline constexpr std::uint32_t kDefaultTransmitTimeOut = 600;
// A stored time-out longer than an hour is not believed.
inline constexpr ValueRange kTransmitTimeOutRange{0, 3600};

// Keys (`on`) or unkeys the transmitter for `source`. Keying needs a running link: offline it
// is refused and nothing changes (false). An unkey always takes effect and is sent while
// connected, even when the record already reads unkeyed (a transmit report from just before a
// keying may have cleared it). The link's own reports change the record and send nothing.
bool key_transmitter(ControllerApp& app, bool on, KeyingSource source);

// The space bar in one frame, as the window saw it.
struct SpaceBarInput {
  bool may_key = false;  // no text entry has the keyboard and the pointer is over the window
  bool pressed = false;  // a fresh press in this frame (the keyboard's auto-repeat is not one)
  bool released = false;
  bool down = false;
};

// Push-to-talk: with `tx_lock`, each fresh press toggles the keying; without, a press keys and
// letting go unkeys what the space bar keyed, wherever the pointer is. Returns whether the
// keying changed.
bool handle_space_bar(ControllerApp& app, const SpaceBarInput& space);

// Unkeys when the transmission under way has lasted the operator's time-out, and says so in
// the status strip. Returns how long until the time-out falls due, while one may.
std::optional<std::chrono::milliseconds> enforce_transmit_time_out(
    ControllerApp& app, std::chrono::steady_clock::time_point now);

// "10 min", "1 min", "45 s": a time-out as the operator reads it.
std::string time_out_text(std::uint32_t seconds);

}  // namespace veltrona::app
