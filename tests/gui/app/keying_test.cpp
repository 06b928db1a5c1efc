// The one door of the transmitter: nothing keys without a link, every unkey goes out, the end
// of a link releases the keying, and the transmit time-out cuts whatever keyed.
#include "veltrona/app/keying.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "app_fixture.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/files.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;
using app::KeyingSource;
namespace cmd = comm::command;

// Draining empties the link, so each call sees only the commands queued since the last one. Only
// SetPtt values are kept, in the order sent.
std::vector<bool> ptt_sent(FakeLink& link) {
  std::vector<bool> out;
  for (const auto& command : link.drain())
    if (const auto* ptt = std::get_if<cmd::SetPtt>(&command)) out.push_back(ptt->on);
  return out;
}

// All four sources are refused keying without a link, yet each unkey succeeds.
TEST(Keying, NothingKeysWithoutALink) {
  const KeyingSource sources[] = {KeyingSource::button(), KeyingSource::space_bar(),
                                  KeyingSource::cat_client(3), KeyingSource::time_out()};
  for (const KeyingSource& source : sources) {
    TempDir dir;
    app::ControllerApp app(environment_in(dir));
    // Channel ends left from a failed connection attempt, with no worker behind them.
    FakeLink link(app);
    app.link.connected = false;
    EXPECT_FALSE(app::key_transmitter(app, true, source));
    EXPECT_FALSE(app.ptt_active);
    EXPECT_TRUE(ptt_sent(link).empty());
    // An unkey is always accepted.
    EXPECT_TRUE(app::key_transmitter(app, false, source));
    EXPECT_FALSE(app.ptt_active);
  }
}

TEST(Keying, EveryUnkeyGoesOutAndTheEndOfTheLinkReleasesTheKeying) {
  TempDir dir;
  app::ControllerApp app(environment_in(dir));
  FakeLink link(app);
  ASSERT_TRUE(app::key_transmitter(app, true, KeyingSource::button()));
  EXPECT_TRUE(app.ptt_active);
  // A transmit report from before the keying reads "receiving"; the unkey still goes out.
  ASSERT_TRUE(app::key_transmitter(app, false, KeyingSource::link()));
  EXPECT_FALSE(app.ptt_active);
  // Accepted while already unkeyed, but the list below shows it adds no second SetPtt.
  EXPECT_TRUE(app::key_transmitter(app, false, KeyingSource::cat_client(1)));
  EXPECT_EQ(ptt_sent(link), (std::vector<bool>{true, false}));

  // Disconnecting while keyed: the record reads unkeyed at once, and the next connection has
  // nothing to push.
  ASSERT_TRUE(app::key_transmitter(app, true, KeyingSource::space_bar()));
  // Stopping the link clears both the keyed flag and who keyed.
  app.stop_link();
  EXPECT_FALSE(app.ptt_active);
  EXPECT_FALSE(app.keying.keyed_by.has_value());
}

TEST(Keying, TheTransmitTimeOutCutsWhateverKeyed) {
  struct Case {
    const char* what;
    const char* stored;  // the setting as stored
    std::function<void(app::ControllerApp&)> key;
    const char* status;
  };
  // A stored "1" gives a one-second limit; nullptr stores nothing, which leaves the 600-second
  // default.
  const Case cases[] = {
      {"the button, one second", "1",
       [](app::ControllerApp& a) { (void)app::key_transmitter(a, true, KeyingSource::button()); },
       "Émission coupée : minuterie de 1 s"},
      {"a CAT client, one second", "1",
       [](app::ControllerApp& a) {
         (void)app::key_transmitter(a, true, KeyingSource::cat_client(2));
       },
       "Émission coupée : minuterie de 1 s"},
      {"the radio's own microphone, reported by the link", "1",
       [](app::ControllerApp& a) { (void)app::key_transmitter(a, true, KeyingSource::link()); },
       "Émission coupée : minuterie de 1 s"},
      {"the default ten minutes", nullptr,
       [](app::ControllerApp& a) { (void)app::key_transmitter(a, true, KeyingSource::button()); },
       "Émission coupée : minuterie de 10 min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.stored) store_settings(dir, {{"tx_timeout_seconds", c.stored}});
    app::ControllerApp app(environment_in(dir));
    FakeLink link(app);
    const auto limit = std::chrono::seconds(c.stored ? 1 : 600);
    c.key(app);
    ASSERT_TRUE(app.ptt_active);
    const auto start = app.keying.keyed_since;
    (void)link.drain();

    // At 250 ms before the limit, the result is the time left, and the transmitter stays keyed.
    const auto left = app::enforce_transmit_time_out(app, start + limit - 250ms);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(*left, 250ms) << "a frame is asked for when the time-out falls due";
    EXPECT_TRUE(app.ptt_active);

    // At exactly the limit, the result is empty, a single PTT off is sent, and an error status
    // names the limit.
    EXPECT_FALSE(app::enforce_transmit_time_out(app, start + limit).has_value());
    EXPECT_FALSE(app.ptt_active);
    EXPECT_EQ(ptt_sent(link), (std::vector<bool>{false}));
    EXPECT_EQ(app.status_text, c.status);
    EXPECT_TRUE(app.status_is_error);
  }
}

TEST(Keying, NoTimeOutWhenTheOperatorTurnedItOff) {
  TempDir dir;
  store_settings(dir, {{"tx_timeout_seconds", "0"}});
  app::ControllerApp app(environment_in(dir));
  FakeLink link(app);
  ASSERT_TRUE(app::key_transmitter(app, true, KeyingSource::button()));
  // A stored "0" disables the limit, so a day later the transmitter is still keyed.
  EXPECT_FALSE(app::enforce_transmit_time_out(app, app.keying.keyed_since + 24h).has_value());
  EXPECT_TRUE(app.ptt_active);
}

TEST(Keying, TheFramesNewsEnforcesTheTimeOut) {
  TempDir dir;
  store_settings(dir, {{"tx_timeout_seconds", "1"}});
  app::ControllerApp app(environment_in(dir));
  FakeLink link(app);
  ASSERT_TRUE(app::key_transmitter(app, true, KeyingSource::button()));
  // A true result means there is news to show.
  EXPECT_TRUE(app::take_link_news(app, app.keying.keyed_since + 1s)) << "the cut is shown";
  EXPECT_FALSE(app.ptt_active);
}

TEST(Keying, TheNextStartTellsOfASessionThatEndedKeyed) {
  TempDir dir;
  ASSERT_TRUE(write_file(dir / "keyed_at_exit.txt", "").ok());  // as the port's guardian leaves it
  {
    app::ControllerApp app(environment_in(dir));
    EXPECT_EQ(app.status_text,
              "La dernière session s'est terminée en pleine émission : l'émetteur a été relâché");
    EXPECT_TRUE(app.status_is_error);
  }
  // By the time the first record is gone the file has been removed, so the second start shows the
  // plain ready status.
  EXPECT_FALSE(std::filesystem::exists(dir / "keyed_at_exit.txt")) << "told once";
  app::ControllerApp again(environment_in(dir));
  EXPECT_EQ(again.status_text, "Prêt (memories.db actif)");
}

}  // namespace
}  // namespace veltrona::testing
