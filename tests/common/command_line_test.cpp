// The command line: what the program takes itself, what it leaves for the application, and
// what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veltrona/command_line.hpp"

namespace veltrona {
namespace {

// Each case gives the arguments and what the parse should yield: the help and version flags, the
// data folder, and the arguments left for the application. --cat-server, bare or with an address,
// is never consumed: it is passed on unchanged in application_arguments.
TEST(CommandLine, TakesItsOwnOptionsAndPassesTheCatServerOn) {
  struct Case {
    std::vector<std::string> arguments;
    bool help, version;
    const char* data_dir;  // nullptr: none
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{}, false, false, nullptr, {}},
      {{"--help"}, true, false, nullptr, {}},
      {{"-h"}, true, false, nullptr, {}},
      {{"--version"}, false, true, nullptr, {}},
      {{"--data-dir", "/srv/radio"}, false, false, "/srv/radio", {}},
      {{"--data-dir=/srv/radio"}, false, false, "/srv/radio", {}},
      {{"--cat-server", "--data-dir", "d"}, false, false, "d", {"--cat-server"}},
      {{"--cat-server=127.0.0.1:4533"}, false, false, nullptr, {"--cat-server=127.0.0.1:4533"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const auto line = parse_command_line(c.arguments);
    // The parse returns an expected-like value; ASSERT ends this test at the first refused case
    // and prints its error.
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(line->help, c.help);
    EXPECT_EQ(line->version, c.version);
    // Presence is compared first, so the value comparison below runs only when both sides hold a
    // folder and never dereferences an empty optional.
    EXPECT_EQ(line->data_dir.has_value(), c.data_dir != nullptr);
    if (c.data_dir != nullptr && line->data_dir) {
      EXPECT_EQ(*line->data_dir, c.data_dir);
    }
    EXPECT_EQ(line->application_arguments, c.left);
  }
}

// Refused inputs: a --data-dir with no value or an empty one, a name that only begins with
// --cat-server, an unknown option, and a bare positional argument.
TEST(CommandLine, RefusesWhatItCannotFollow) {
  const std::vector<std::vector<std::string>> refused = {{"--data-dir"},     {"--data-dir="},
                                                         {"--data-dir", ""}, {"--cat-serverx"},
                                                         {"--frobnicate"},   {"fichier.db"}};
  for (const auto& arguments : refused) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    EXPECT_FALSE(parse_command_line(arguments));
  }
}

TEST(CommandLine, TheHelpNamesEveryOption) {
  // The help text must contain each option spelled exactly as below, including the optional
  // address and port form of --cat-server.
  const std::string help = usage_text("veltrona");
  for (const char* option : {"--data-dir DIR", "--cat-server[=[ADDR:]PORT]", "--version", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace veltrona
