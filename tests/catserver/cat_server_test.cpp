// The server over real loopback sockets: several clients, sets answered only once the GUI side
// has applied them, malformed input refused with the server still serving, bounded connections,
// and the reports that release a client's keying (gone, silent).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "loopback_client.hpp"
#include "veltrona/catserver/cat_server.hpp"

namespace veltrona::catserver {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackClient;

bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

std::unique_ptr<CatServer> start_server(CatServerConfig config = {}) {
  config.port = 0;
  auto started = CatServer::start(config, {});
  EXPECT_TRUE(started.ok()) << started.error();
  return started.ok() ? std::move(*started) : nullptr;
}

// Plays the GUI thread: applies frequency sets to its state, publishes it, then answers.
class StandInGui {
 public:
  explicit StandInGui(CatServer& server) : server_(server) {
    state_.frequency_a = 14'074'000;
    server_.publish(state_);
    thread_ = std::thread([this] { run(); });
  }
  ~StandInGui() {
    stop_ = true;
    thread_.join();
  }

 private:
  void run() {
    while (!stop_) {
      auto message = server_.messages().receive_for(20ms);
      if (!message) continue;
      if (auto* request = std::get_if<CatRequest>(&*message)) {
        if (auto* f = std::get_if<set::Frequency>(&request->change)) state_.frequency_a = f->hz;
        server_.publish(state_);
        server_.answer(request->ticket, kOk);
      }
    }
  }
  CatServer& server_;
  CatSnapshot state_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(CatServer, ServesSeveralClientsFromOneState) {
  auto server = start_server();
  ASSERT_NE(server, nullptr);
  StandInGui gui(*server);
  LoopbackClient first(server->port()), second(server->port());
  ASSERT_TRUE(first.connected() && second.connected());
  EXPECT_TRUE(eventually([&] { return server->client_count() == 2; }));

  EXPECT_EQ(first.ask("f"), "14074000");
  EXPECT_EQ(second.ask("F 7074000"), "RPRT 0");
  EXPECT_EQ(first.ask("f"), "7074000");  // one state for every client
  EXPECT_EQ(second.ask("+f"), "get_freq:");
  EXPECT_EQ(second.line(), "Frequency: 7074000");
  EXPECT_EQ(second.line(), "RPRT 0");

  first.close();
  EXPECT_TRUE(eventually([&] { return server->client_count() == 1; }));
  EXPECT_EQ(second.ask("f"), "7074000");
}

TEST(CatServer, MalformedInputIsRefusedAndTheServerGoesOnServing) {
  auto server = start_server();
  ASSERT_NE(server, nullptr);
  StandInGui gui(*server);
  LoopbackClient client(server->port());
  ASSERT_TRUE(client.connected());

  struct Case {
    std::string bytes;  // sent as they are, line end included
    std::string answer;
  };
  const Case cases[] = {
      {std::string(5000, 'F') + "\n", "RPRT -1"},             // over-long: refused once, whole
      {"F " + std::string(300, '9') + "\n", "RPRT -1"},       // a huge number, over-long too
      {"F 99999999999999999999\n", "RPRT -1"},                // a huge number
      {std::string("\x00\x01\x02\xff\xfe\n", 6), "RPRT -1"},  // binary bytes
      {std::string("f\0f\n", 4), "RPRT -1"},
      {"F\n", "RPRT -1"},  // missing arguments
      {"M USB\n", "RPRT -1"},
      {"L AF\n", "RPRT -1"},
      {"L AF 7\n", "RPRT -1"},
      {"Y 1\n", "RPRT -4"},  // not implemented
      {"\\set_clock 2026-01-01\n", "RPRT -4"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(client.send(c.bytes));
    EXPECT_EQ(client.line(), c.answer) << "sent: " << c.bytes.substr(0, 40);
    EXPECT_EQ(client.ask("f"), "14074000") << "after: " << c.bytes.substr(0, 40);
  }
  // Lines split across sends and several in one send are cut where their ends are.
  ASSERT_TRUE(client.send("f\nf"));
  EXPECT_EQ(client.line(), "14074000");
  ASSERT_TRUE(client.send("\n"));
  EXPECT_EQ(client.line(), "14074000");
}

TEST(CatServer, ASetIsAnsweredOnlyOnceTheGuiHasAppliedIt) {
  auto server = start_server();
  ASSERT_NE(server, nullptr);
  LoopbackClient client(server->port());
  ASSERT_TRUE(client.send("F 3573000\nf\n"));

  auto message = server->messages().receive_for(5s);
  ASSERT_TRUE(message.has_value());
  const auto* request = std::get_if<CatRequest>(&*message);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->change, CatSet(set::Frequency{3'573'000}));
  // The read after the set waits for it: nothing is answered yet.
  EXPECT_EQ(client.line(100ms), std::nullopt);

  CatSnapshot state;
  state.frequency_a = 3'573'000;
  server->publish(state);
  server->answer(request->ticket, kOk);
  EXPECT_EQ(client.line(), "RPRT 0");
  EXPECT_EQ(client.line(), "3573000");
}

TEST(CatServer, ASetTheGuiNeverAnswersTimesOut) {
  CatServerConfig config;
  config.answer_limit = 50ms;
  auto server = start_server(config);
  ASSERT_NE(server, nullptr);
  LoopbackClient client(server->port());
  EXPECT_EQ(client.ask("T 1"), "RPRT -5");
  EXPECT_EQ(client.ask("t"), "0");
}

TEST(CatServer, ReportsAClientThatLeavesOrFallsSilent) {
  CatServerConfig config;
  config.silence_limit = 100ms;
  auto server = start_server(config);
  ASSERT_NE(server, nullptr);
  LoopbackClient client(server->port());
  ASSERT_TRUE(client.send("T 1\n"));
  auto keyed = server->messages().receive_for(5s);
  ASSERT_TRUE(keyed && std::holds_alternative<CatRequest>(*keyed));
  const ClientId id = std::get<CatRequest>(*keyed).client;
  server->answer(std::get<CatRequest>(*keyed).ticket, kOk);
  EXPECT_EQ(client.line(), "RPRT 0");

  auto silent = server->messages().receive_for(5s);
  ASSERT_TRUE(silent.has_value());
  ASSERT_TRUE(std::holds_alternative<CatClientSilent>(*silent));
  EXPECT_EQ(std::get<CatClientSilent>(*silent).client, id);

  client.close();
  std::optional<CatMessage> gone;
  ASSERT_TRUE(eventually([&] {
    gone = server->messages().try_receive();
    return gone.has_value() && std::holds_alternative<CatClientGone>(*gone);
  }));
  EXPECT_EQ(std::get<CatClientGone>(*gone).client, id);
}

TEST(CatServer, QuitClosesTheConnection) {
  auto server = start_server();
  ASSERT_NE(server, nullptr);
  LoopbackClient client(server->port());
  ASSERT_TRUE(client.send("q\n"));
  EXPECT_TRUE(client.closed_by_server());
}

TEST(CatServer, ConnectionsAreBounded) {
  CatServerConfig config;
  config.max_clients = 2;
  config.max_pending_output = 4096;
  auto server = start_server(config);
  ASSERT_NE(server, nullptr);
  StandInGui gui(*server);
  LoopbackClient reader(server->port()), hog(server->port());
  EXPECT_TRUE(eventually([&] { return server->client_count() == 2; }));

  // A client that asks and asks but never reads its answers is dropped.
  std::string burst;
  for (int i = 0; i < 1000; ++i)
    burst += "\\dump_state\n";
  for (int i = 0; i < 200 && hog.send(burst); ++i) {
  }
  EXPECT_TRUE(eventually([&] { return server->client_count() == 1; }));
  EXPECT_EQ(reader.ask("f"), "14074000");
}

// 32 places. A newcomer takes the place of the client idle the longest, never one that keys;
// once every place is held by a keying client, the newcomer is told and closed.
TEST(CatServer, FortyClientsMakeRoomByTheLongestIdleAndNeverByAKeyingOne) {
  auto server = start_server();
  ASSERT_NE(server, nullptr);
  ASSERT_EQ(server->capacity(), 32u);
  StandInGui gui(*server);
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  const auto connect = [&] {
    clients.push_back(std::make_unique<LoopbackClient>(server->port()));
    return clients.back().get();
  };
  // The first keys; then 31 ask in turn, each heard later than the one before.
  EXPECT_EQ(connect()->ask("T 1"), "RPRT 0");
  for (int i = 1; i < 32; ++i)
    EXPECT_EQ(connect()->ask("f"), "14074000") << i;
  EXPECT_TRUE(eventually([&] { return server->client_count() == 32; }));

  // Eight newcomers: the eight that were idle longest go, the keying one stays.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(connect()->ask("f"), "14074000") << "newcomer " << i;
  for (int i = 1; i <= 8; ++i)
    EXPECT_TRUE(clients[i]->closed_by_server()) << i;
  EXPECT_EQ(clients[0]->ask("f"), "14074000");
  EXPECT_EQ(clients[9]->ask("f"), "14074000");
  EXPECT_EQ(server->client_count(), 32u);
  EXPECT_EQ(server->refused_count(), 0u);

  // Every place keying: no one can go, the 41st is refused with a reason.
  for (std::size_t i = 9; i < clients.size(); ++i)
    EXPECT_EQ(clients[i]->ask("T 1"), "RPRT 0") << i;
  LoopbackClient refused(server->port());
  EXPECT_EQ(refused.line(), "RPRT -14");
  EXPECT_TRUE(refused.closed_by_server());
  EXPECT_EQ(server->refused_count(), 1u);
  EXPECT_EQ(server->client_count(), 32u);
}

// A client that sends its commands and closes its sending side still gets every answer.
TEST(CatServer, AClientThatStopsSendingIsAnsweredBeforeItIsClosed) {
  auto server = start_server();
  ASSERT_NE(server, nullptr);
  StandInGui gui(*server);
  LoopbackClient client(server->port());
  ASSERT_TRUE(client.send("F 3573000 f\nf\n"));
  client.finish_sending();
  EXPECT_EQ(client.line(), "RPRT 0");
  EXPECT_EQ(client.line(), "3573000");
  EXPECT_EQ(client.line(), "3573000");
  EXPECT_TRUE(client.closed_by_server());
}

TEST(CatServer, RefusesAnAddressItCannotListenOn) {
  auto first = start_server();
  ASSERT_NE(first, nullptr);
  CatServerConfig taken;
  taken.port = first->port();
  const auto second = CatServer::start(taken, {});
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(
      second.error().rfind("écoute impossible sur 127.0.0.1:" + std::to_string(taken.port), 0), 0u)
      << second.error();

  CatServerConfig bad;
  bad.address = "999.1.1.1";
  EXPECT_FALSE(CatServer::start(bad, {}).ok());
}

TEST(CatServer, ListenAddressesOfTheCommandLine) {
  EXPECT_EQ(parse_listen_address("4600").value(), (ListenAddress{"127.0.0.1", 4600}));
  EXPECT_EQ(parse_listen_address("192.168.1.5:4532").value(), (ListenAddress{"192.168.1.5", 4532}));
  EXPECT_EQ(parse_listen_address("0.0.0.0:1").value(), (ListenAddress{"0.0.0.0", 1}));
  for (const char* bad :
       {"", "0", "65536", "-1", "abc", "host:4532", "1.2.3:4532", ":4532", "127.0.0.1:", "4532 "})
    EXPECT_FALSE(parse_listen_address(bad).ok()) << bad;
}

}  // namespace
}  // namespace veltrona::catserver
