// The Windows layers of the program, run under Wine against partners on the Linux side that
// tests/windows/wine_layer_tests.sh starts and names in the environment: the serial twin
// against the simulated IC-7300 on a COM port (VELTRONA_TEST_COM), the Winsock CAT server
// answering Hamlib's `rigctl -m 2` (VELTRONA_TEST_CAT_PORT; the script checks rigctl's side),
// and the WinHTTP download against the loopback schedule server serving the published EiBi
// schedules (VELTRONA_TEST_HTTP_PORT, VELTRONA_TEST_HALFWAY_PORT, VELTRONA_TEST_FIXTURES).
// A test whose partner is not named is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "veltrona/catserver/cat_server.hpp"
#include "veltrona/comm/serial_port.hpp"
#include "veltrona/database/http_get.hpp"

namespace veltrona {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

std::optional<std::string> partner(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// ---- The serial twin against the simulated radio.

// Every byte the port gives within `timeout`, until a frame's end (FD) has come.
Bytes read_reply(comm::SerialPort& port, std::chrono::milliseconds timeout = 2000ms) {
  Bytes got;
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline && (got.empty() || got.back() != 0xFD)) {
    std::uint8_t chunk[256];
    const auto outcome = port.read(chunk);
    if (outcome.kind == comm::ReadOutcome::Kind::Failed) {
      ADD_FAILURE() << outcome.error;
      break;
    }
    got.insert(got.end(), chunk, chunk + outcome.count);
  }
  return got;
}

TEST(SerialTwin, ListsTheComPortAndExchangesFramesWithTheRadioUnchanged) {
  const auto com = partner("VELTRONA_TEST_COM");
  if (!com) GTEST_SKIP() << "VELTRONA_TEST_COM names no port";
  const auto ports = comm::list_serial_ports();
  ASSERT_TRUE(ports) << ports.error();
  EXPECT_NE(std::find(ports->begin(), ports->end(), *com), ports->end());

  auto port = comm::SerialPort::open(*com, 115200);
  ASSERT_TRUE(port) << port.error();
  // Nothing asked: the read waits about 10 ms and says it timed out, which is no failure.
  std::uint8_t buffer[16];
  const auto quiet_start = Clock::now();
  const auto quiet = port->read(buffer);
  EXPECT_EQ(quiet.kind, comm::ReadOutcome::Kind::TimedOut);
  EXPECT_LT(Clock::now() - quiet_start, 1s);

  struct Case {
    const char* what;
    Bytes sent;
    Bytes answer;
  };
  const std::vector<Case> cases = {
      {"set 7.100000 MHz",
       {0xFE, 0xFE, 0x94, 0xE0, 0x05, 0x00, 0x00, 0x10, 0x07, 0x00, 0xFD},
       {0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}},
      {"read it back",
       {0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD},
       {0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x00, 0x10, 0x07, 0x00, 0xFD}},
      // 13.111311 MHz: its digits are XON and XOFF (0x11, 0x13), which must pass untouched.
      {"set 13.111311 MHz",
       {0xFE, 0xFE, 0x94, 0xE0, 0x05, 0x11, 0x13, 0x11, 0x13, 0x00, 0xFD},
       {0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}},
      {"read XON and XOFF back",
       {0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD},
       {0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x11, 0x13, 0x11, 0x13, 0x00, 0xFD}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(port->write_all(c.sent)) << c.what;
    EXPECT_EQ(read_reply(*port), c.answer) << c.what;
  }
}

// ---- The Winsock CAT server, answering rigctl on the Linux side.

TEST(WinsockCatServer, AnswersRigctlAndPassesItsSetsOn) {
  const auto port_text = partner("VELTRONA_TEST_CAT_PORT");
  if (!port_text) GTEST_SKIP() << "VELTRONA_TEST_CAT_PORT names no port";
  catserver::CatServerConfig config;
  config.port = static_cast<std::uint16_t>(std::stoi(*port_text));
  auto server = catserver::CatServer::start(config, RepaintHandle{});
  ASSERT_TRUE(server) << server.error();
  catserver::CatSnapshot state;
  state.frequency_a = 14'074'000;
  state.mode = Mode::Usb;
  (*server)->publish(state);

  // What a GUI thread does: apply each set, publish, answer; until rigctl has left after
  // setting 7.100000 MHz (the script runs "f F 7100000 f" once the server answers).
  bool tuned = false;
  bool gone_after_tuning = false;
  const auto deadline = Clock::now() + 90s;
  while (!gone_after_tuning && Clock::now() < deadline) {
    auto message = (*server)->messages().receive_for(100ms);
    if (!message) continue;
    if (auto* request = std::get_if<catserver::CatRequest>(&*message)) {
      if (!(*server)->claim(request->ticket)) continue;
      if (auto* frequency = std::get_if<catserver::set::Frequency>(&request->change)) {
        state.frequency_a = frequency->hz;
        tuned = tuned || frequency->hz == 7'100'000;
      }
      (*server)->publish(state);
      (*server)->answer(request->ticket, 0);
    } else if (std::holds_alternative<catserver::CatClientGone>(*message)) {
      gone_after_tuning = tuned;
    }
  }
  EXPECT_TRUE(tuned) << "rigctl's F 7100000 never arrived";
  EXPECT_TRUE(gone_after_tuning) << "rigctl's departure was not reported";
  // The departure is told as the connection closes; the count follows at once after.
  for (int i = 0; i < 100 && (*server)->client_count() != 0; ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ((*server)->client_count(), 0u);
}

// ---- The WinHTTP download against the loopback schedule server.

std::string fixture(const std::string& folder, const char* name) {
  std::ifstream in(folder + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << folder << "/" << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WinHttpDownload, BringsThePublishedSchedulesWholeAndReportsFailuresInFrench) {
  const auto port = partner("VELTRONA_TEST_HTTP_PORT");
  const auto halfway_port = partner("VELTRONA_TEST_HALFWAY_PORT");
  const auto fixtures = partner("VELTRONA_TEST_FIXTURES");
  if (!port || !halfway_port || !fixtures) GTEST_SKIP() << "no loopback schedule server named";
  const std::string origin = "http://127.0.0.1:" + *port;
  const auto get = [](const std::string& url) {
    database::HttpRequest request;
    request.url = url;
    request.connect_timeout = 5s;
    request.stall_timeout = 5s;
    return database::http_get(request);
  };

  for (const char* name : {"sked-a26.csv", "sked-b25.csv"}) {
    const auto outcome = get(origin + "/dx/" + name);
    const auto* body = std::get_if<database::HttpBody>(&outcome);
    ASSERT_NE(body, nullptr) << name;
    EXPECT_EQ(body->bytes, fixture(*fixtures, name)) << name;
    EXPECT_EQ(body->url, origin + "/dx/" + name);
  }
  {  // A relative redirection on the same server is followed, and says where the body came from.
    const auto outcome = get(origin + "/moved");
    const auto* body = std::get_if<database::HttpBody>(&outcome);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bytes, fixture(*fixtures, "sked-b25.csv"));
    EXPECT_EQ(body->url, origin + "/dx/sked-b25.csv");
  }
  struct Failure {
    std::string url;
    std::string reason;
    long status;
  };
  const std::vector<Failure> failures = {
      {origin + "/dx/sked-z99.csv", "le serveur a répondu HTTP 404 (fichier absent)", 404},
      {origin + "/elsewhere",
       "redirection vers un autre serveur refusée (http://schedule.invalid/dx/sked-b25.csv)", 302},
  };
  for (const auto& f : failures) {
    const auto outcome = get(f.url);
    const auto* failed = std::get_if<database::HttpRequestFailed>(&outcome);
    ASSERT_NE(failed, nullptr) << f.url;
    EXPECT_EQ(failed->reason, f.reason);
    EXPECT_EQ(failed->status, f.status);
  }
  {  // The body announced whole, cut off halfway: the body failed, not the request.
    const auto outcome = get("http://127.0.0.1:" + *halfway_port + "/dx/sked-b25.csv");
    EXPECT_TRUE(std::holds_alternative<database::HttpBodyFailed>(outcome));
  }
  EXPECT_EQ(database::url_host("https://EiBiSpace.DE/dx/sked-a26.csv"), "eibispace.de");
  EXPECT_EQ(database::url_host("ftp://eibispace.de/x"), "");
  const auto refused = get("ftp://eibispace.de/dx/sked-a26.csv");
  ASSERT_TRUE(std::holds_alternative<database::HttpRequestFailed>(refused));
  EXPECT_EQ(std::get<database::HttpRequestFailed>(refused).reason,
            "adresse non prise en charge (http:// ou https:// seulement)");
}

}  // namespace
}  // namespace veltrona
