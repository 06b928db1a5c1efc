// The channel between threads: order, the vanished receiver, disconnection, many producers.
#include "veltrona/channel.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace veltrona {
namespace {

// try_receive never blocks: on an empty queue it returns an empty optional, and values come out in
// the order they were sent.
TEST(Channel, DeliversInOrderAndReportsAVanishedReceiver) {
  auto [sender, receiver] = make_channel<std::string>();
  EXPECT_FALSE(receiver.try_receive().has_value());
  EXPECT_TRUE(sender.send("a"));
  EXPECT_TRUE(sender.send("b"));
  EXPECT_EQ(receiver.try_receive(), "a");
  EXPECT_EQ(receiver.try_receive(), "b");
  EXPECT_FALSE(receiver.disconnected());
  { auto dropped = std::move(receiver); }
  // The receiver was moved into a block-scoped variable and destroyed with it, so send now returns
  // false and receiver_alive reports the loss.
  EXPECT_FALSE(sender.send("c"));
  EXPECT_FALSE(sender.receiver_alive());
}

// Disconnection needs two things: no Sender left, and nothing still queued for the receiver.
TEST(Channel, DisconnectedOnceEverySenderIsGoneAndTheQueueIsEmpty) {
  auto [sender, receiver] = make_channel<int>();
  {
    Sender<int> copy = sender;
    EXPECT_TRUE(copy.send(1));
  }
  { auto last = std::move(sender); }
  // Both senders are gone, but the 1 sent through the copy is still queued, so the receiver is not
  // yet disconnected.
  EXPECT_FALSE(receiver.disconnected());
  EXPECT_EQ(receiver.try_receive(), 1);
  EXPECT_TRUE(receiver.disconnected());
  EXPECT_FALSE(receiver.receive_for(std::chrono::seconds(5)).has_value());  // returns at once
}

TEST(Channel, ManyProducersLoseNothing) {
  auto [sender, receiver] = make_channel<int>();
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    // Each thread captures its own copy of the sender, and the values p * 1000 + i are distinct
    // across the four producers (0 to 3999), so a set of 4000 shows that none was lost.
    producers.emplace_back([p, s = sender] {
      for (int i = 0; i < 1000; ++i)
        s.send(p * 1000 + i);
    });
  }
  // Every producer is joined before draining, so the try_receive loop sees every value; the
  // original sender stays alive, and the loop stops on an empty queue, not on disconnection.
  for (auto& t : producers)
    t.join();
  std::set<int> seen;
  while (auto value = receiver.try_receive())
    seen.insert(*value);
  EXPECT_EQ(seen.size(), 4000u);
}

}  // namespace
}  // namespace veltrona
