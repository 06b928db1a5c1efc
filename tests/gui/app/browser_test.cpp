// The web search address and the browser opener: a stand-in opener on the PATH records what it
// was given, so that any shell in between, a split argument or an inherited descriptor shows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"
#include "veltrona/app/browser.hpp"
#include "veltrona/files.hpp"

namespace veltrona::app {
namespace {

using testing::TempDir;

// The value of the form field q, decoded the way a web server reads a form.
std::string decoded_query(const std::string& address) {
  // Finds the first "?q=" and decodes everything after it to the end of the address. For example
  // "a%26b+0" gives "a&b 0". Without "?q=" it returns "<no q>", so the comparison that follows
  // fails and shows it.
  const auto start = address.find("?q=");
  if (start == std::string::npos) return "<no q>";
  std::string out;
  for (std::size_t i = start + 3; i < address.size(); ++i) {
    const char c = address[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < address.size()) {
      out += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
      // Skips the two hex digits; the loop's own ++i then moves past the second one.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The query is the name, then the frequency in whole kilohertz rounded down, then "kHz". For
// example 3'985'999 Hz gives 3985 and 999 Hz gives 0. Spaces become '+', reserved characters are
// percent-encoded, and "~_.-" pass unchanged.
TEST(WebSearchAddress, QueryIsNameAndWholeKilohertzEncodedAsAFormField) {
  struct Case {
    const char* name;
    std::uint64_t hz;
    const char* address;
  };
  const Case cases[] = {
      {"Détresse Marine (Fréq d'appel mondiale)", 2'182'000,
       "https://www.google.com/search?q="
       "D%C3%A9tresse+Marine+%28Fr%C3%A9q+d%27appel+mondiale%29+2182+kHz"},
      {"Radio Caroline UK (Bateau Pirate)", 3'985'999,
       "https://www.google.com/search?q=Radio+Caroline+UK+%28Bateau+Pirate%29+3985+kHz"},
      {"a&b=c/d#e?f~g_h.i-j", 999,
       "https://www.google.com/search?q=a%26b%3Dc%2Fd%23e%3Ff~g_h.i-j+0+kHz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(web_search_address("www.google.com", station_search_query(c.name, c.hz)), c.address)
        << c.name;
  }
}

// Puts a directory first on the PATH for the test's duration.
class PathPrefix {
 public:
  explicit PathPrefix(const std::filesystem::path& dir) {
    const char* old = std::getenv("PATH");
    if (old) saved_ = old;
    const std::string path = dir.string() + ":" + saved_;
    ::setenv("PATH", path.c_str(), 1);
  }
  // Restores the saved text, so a PATH that was unset comes back as an empty one.
  ~PathPrefix() { ::setenv("PATH", saved_.c_str(), 1); }
  // Copying is deleted so that exactly one object restores PATH.
  PathPrefix(const PathPrefix&) = delete;
  PathPrefix& operator=(const PathPrefix&) = delete;

 private:
  std::string saved_;
};

constexpr int kLeakedDescriptor = 47;

// Writes the argument count, each argument and whether descriptor 47 reached it, each ended
// by a NUL byte, into "calls" beside itself (renamed into place once complete).
void install_stand_in(const std::filesystem::path& bin) {
  const auto script = bin / "veltrona-stand-in-opener";
  // Fields are separated by NUL bytes because an argument may hold newlines or any byte except
  // NUL. The output goes to "calls.part" and is moved into place only when complete, so the test
  // never reads half a file.
  std::ofstream(script) << "#!/bin/sh\n"
                           "out=\"$(dirname \"$0\")/calls\"\n"
                           "{ printf '%s\\0' \"$#\"\n"
                           "  for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n"
                           "  if [ -e /proc/$$/fd/47 ]; then printf 'inherited\\0';\n"
                           "  else printf 'clean\\0'; fi\n"
                           "} > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
  // owner_all makes the script executable, which lookup through PATH needs.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

// Each NUL ends one field. Bytes after the last NUL are dropped, so "a\0b" gives only {"a"}.
std::vector<std::string> nul_separated(const std::string& bytes) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : bytes) {
    if (c == '\0') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  return fields;
}

// Child processes of this test process that have ended but were never collected.
int zombie_children() {
  int zombies = 0;
  // Entries of /proc that are not processes have no readable stat file, so getline fails and they
  // are skipped.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The process name sits inside parentheses and may itself hold spaces or ')'. Searching from
    // the right for ')' makes the state and parent fields the first two after it.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid() && state == 'Z') ++zombies;
  }
  return zombies;
}

TEST(BrowserLauncher, AddressArrivesAsTheOneArgumentWithNothingRunAndNothingLeftBehind) {
  TempDir bin;
  install_stand_in(bin.path());
  const PathPrefix path(bin.path());
  // dup2 does not carry close-on-exec over to descriptor 47, so an opener inherits it unless the
  // launcher closes it.
  const int spare = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(spare, 0);
  ASSERT_EQ(::dup2(spare, kLeakedDescriptor), kLeakedDescriptor);  // no close-on-exec

  // Any shell that interpreted the name would create this file.
  const std::string trap = (bin / "pwned").string();
  // Holds quotes, command separators, substitutions, redirections, glob characters, a backslash
  // and a tab. It also holds a literal "%41" and "+", which must come back unchanged after
  // encoding and decoding.
  const std::string name = "Radio \"Libre\" l'Écho; touch " + trap + " && $(touch " + trap +
                           ") `touch " + trap + "` | > < * ? \\ \t ~ %41 +";
  const std::string address =
      web_search_address("www.google.com", station_search_query(name, 7'420'000));
  BrowserLauncher launcher("veltrona-stand-in-opener");
  ASSERT_TRUE(launcher.open(address));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Going by the failure message below, a nonzero reap() means an opener has not ended yet. The
  // loop polls every 10 ms for at most 30 s.
  while (launcher.reap() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(launcher.reap(), 0u) << "the opener never ended";
  // Reaping must also collect the ended child, so no zombie is left behind.
  EXPECT_EQ(zombie_children(), 0);

  const auto calls = read_file(bin / "calls");
  ASSERT_TRUE(calls.ok()) << "the stand-in opener did not run";
  const auto fields = nul_separated(*calls);
  // Exactly three fields: the argument count, the single argument, and the descriptor verdict.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0], "1");
  EXPECT_EQ(fields[1], address);
  // 7'420'000 Hz is 7420 kHz, and decoding gives back the whole unusual name.
  EXPECT_EQ(decoded_query(fields[1]), name + " 7420 kHz");
  EXPECT_EQ(fields[2], "clean") << "a descriptor of the program reached the browser";
  EXPECT_FALSE(std::filesystem::exists(trap)) << "part of the name was run as a command";
  ::close(kLeakedDescriptor);
  ::close(spare);
}

TEST(BrowserLauncher, MissingOpenerIsAQuietFailure) {
  TempDir empty;
  const PathPrefix path(empty.path());
  BrowserLauncher launcher("veltrona-no-such-opener");
  // With the opener absent from the prepended directory, open reports failure and leaves no child
  // to reap.
  EXPECT_FALSE(launcher.open("https://www.google.com/search?q=x"));
  EXPECT_EQ(launcher.reap(), 0u);
}

}  // namespace
}  // namespace veltrona::app
