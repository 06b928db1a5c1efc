// Builds an application record in a temporary directory, with a fixed port list, optional
// stored settings, and a command channel standing in for a running link.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "veltrona/app/controller_app.hpp"

namespace veltrona::testing {

inline app::AppEnvironment environment_in(const TempDir& dir, std::vector<std::string> ports = {}) {
  app::AppEnvironment env;
  env.working_directory = dir.path();
  env.list_ports = [ports]() -> Result<std::vector<std::string>> { return ports; };
  env.eibi_server.source = "http://127.0.0.1:9/dx/";
  env.browser_opener = "veltrona-test-no-browser";  // a test never starts the real browser
  return env;
}

inline void store_settings(const TempDir& dir, const database::SettingsBatch& pairs) {
  const database::StationDatabase db(dir / "memories.db");
  (void)db.prepare_database();
  ASSERT_TRUE(db.save_settings(pairs).ok());
}

// Pretends a worker runs: the record sends into `commands`.
struct FakeLink {
  explicit FakeLink(app::ControllerApp& app) {
    auto [sender, receiver] = make_channel<comm::RadioCommand>();
    app.link.command_sender.emplace(std::move(sender));
    commands.emplace(std::move(receiver));
    app.link.connected = true;
  }
  std::vector<comm::RadioCommand> drain() {
    std::vector<comm::RadioCommand> out;
    while (auto command = commands->try_receive())
      out.push_back(std::move(*command));
    return out;
  }
  std::optional<Receiver<comm::RadioCommand>> commands;
};

}  // namespace veltrona::testing
