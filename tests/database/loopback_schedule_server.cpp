// The loopback schedule server as a program of its own, for the Windows download tests under
// Wine: it serves the published EiBi schedules from the fixtures, a redirection on the same
// server and one to another, then prints its port and a second server's, which cuts the
// schedule off halfway, and serves until its standard input closes.
#include <iostream>
#include <string>

#include "loopback_http_server.hpp"
#include "test_support.hpp"

int main() {
  using namespace veltrona::database::testing;
  const std::string a26 = read_bytes(eibi_fixture("sked-a26.csv"));
  const std::string b25 = read_bytes(eibi_fixture("sked-b25.csv"));
  LoopbackHttpServer schedules(ServeByTarget{{
      {"/dx/sked-a26.csv", ServeReply{200, a26}},
      {"/dx/sked-b25.csv", ServeReply{200, b25}},
      {"/moved", ServeReply{301, "", true, "dx/sked-b25.csv"}},
      {"/elsewhere", ServeReply{302, "", true, "http://schedule.invalid/dx/sked-b25.csv"}},
  }});
  LoopbackHttpServer halfway(CloseHalfway{b25});
  std::cout << schedules.port() << ' ' << halfway.port() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
