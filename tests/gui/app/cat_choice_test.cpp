// Where the CAT server's choice comes from: its own small file (never the settings table) and
// the command line's "--cat-server[=[ADDR:]PORT]".
#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "veltrona/app/cat_service.hpp"
#include "veltrona/app/settings.hpp"
#include "veltrona/files.hpp"

namespace veltrona::testing {
namespace {

using app::CatServerChoice;

// Missing file, full round trip, then a file in which every line but one is bad.
TEST(CatChoice, FileRoundTripAndDamagedLines) {
  TempDir dir;
  const auto file = dir / "cat_server.txt";
  EXPECT_EQ(app::load_cat_choice(file), CatServerChoice{});  // missing: off, 127.0.0.1:4532

  CatServerChoice chosen;
  chosen.enabled = true;
  chosen.address = "0.0.0.0";
  chosen.port = 4600;
  chosen.keying_silence_limit = std::chrono::seconds(30);
  ASSERT_TRUE(app::store_cat_choice(file, chosen).ok());
  // The round trip also keeps the keying silence limit of 30 s.
  EXPECT_EQ(app::load_cat_choice(file), chosen);

  // "yes", "my-host", 70000 (above 16 bits), "x" and a line without '=' are all refused, so those
  // fields keep their defaults. Only the last line is taken, with the spaces around key and value
  // trimmed, so the result is the defaults with port 4700.
  ASSERT_TRUE(write_file(file,
                         "enabled=yes\naddress=my-host\nport=70000\nkeying_silence_seconds=x\n"
                         "garbage\n port = 4700 \n")
                  .ok());
  CatServerChoice expected;
  expected.port = 4700;
  EXPECT_EQ(app::load_cat_choice(file), expected);
}

// The stored choice supplies the address and port when the option leaves them out. "--cat-servers"
// is not the option, so it changes nothing.
TEST(CatChoice, CommandLineOption) {
  CatServerChoice stored;
  stored.port = 4700;
  struct Case {
    std::vector<std::string> arguments;
    bool enabled;
    std::string address;
    std::uint16_t port;
  };
  const Case cases[] = {
      {{}, false, "127.0.0.1", 4700},
      {{"--other"}, false, "127.0.0.1", 4700},
      {{"--cat-servers"}, false, "127.0.0.1", 4700},
      {{"--cat-server"}, true, "127.0.0.1", 4700},
      {{"--cat-server=4800"}, true, "127.0.0.1", 4800},
      {{"--cat-server=192.168.0.2:4900"}, true, "192.168.0.2", 4900},
  };
  for (const Case& c : cases) {
    const auto choice = app::choice_from_arguments(c.arguments, stored);
    ASSERT_TRUE(choice.ok()) << choice.error();
    EXPECT_EQ(choice->enabled, c.enabled);
    EXPECT_EQ(choice->address, c.address);
    EXPECT_EQ(choice->port, c.port);
  }
  // Refused: an empty value, port 0, a host name where a numeric address belongs, and a port above
  // 65535.
  for (const char* bad :
       {"--cat-server=", "--cat-server=0", "--cat-server=host:4532", "--cat-server=1.2.3.4:99999"})
    EXPECT_FALSE(app::choice_from_arguments({bad}, stored).ok()) << bad;
}

TEST(CatChoice, TheSettingsTableIsLeftAlone) {
  TempDir dir;
  {
    // This scope destroys the app before the database file is opened again.
    app::ControllerApp app(environment_in(dir));
    CatServerChoice choice;
    choice.port = 4650;
    app::change_cat_choice(app, choice);
    ASSERT_TRUE(app.persist_settings());
  }
  const database::StationDatabase db(dir / "memories.db");
  const auto settings = db.load_settings();
  EXPECT_EQ(settings.size(), app::kSettingsCount);
  for (const auto& [key, value] : settings)
    EXPECT_EQ(key.find("cat"), std::string::npos) << key;
  EXPECT_EQ(app::load_cat_choice(dir / "cat_server.txt").port, 4650);
}

}  // namespace
}  // namespace veltrona::testing
