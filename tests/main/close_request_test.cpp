// A close request made from a signal handler wakes the waiting thread; releasing the waiter
// ends it without a request.
#include "host/close_request.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace veltrona::host {
namespace {

CloseRequest* g_close_for_signal = nullptr;  // a signal handler can reach nothing else
extern "C" void on_test_signal(int) {
  g_close_for_signal->request();
}

TEST(CloseRequest, SignalHandlerRequestWakesTheWaiter) {
  CloseRequest close;
  bool woke_for_close = false;
  std::thread waiter([&] { woke_for_close = close.wait(); });
  g_close_for_signal = &close;
  auto previous = std::signal(SIGUSR1, on_test_signal);
  std::raise(SIGUSR1);
  waiter.join();
  std::signal(SIGUSR1, previous);
  EXPECT_TRUE(woke_for_close);
  EXPECT_TRUE(close.requested());
}

TEST(CloseRequest, ReleasedWaiterEndsWithoutARequest) {
  CloseRequest close;
  bool woke_for_close = true;
  std::thread waiter([&] { woke_for_close = close.wait(); });
  close.release_waiter();
  waiter.join();
  EXPECT_FALSE(woke_for_close);
  EXPECT_FALSE(close.requested());
}

}  // namespace
}  // namespace veltrona::host
