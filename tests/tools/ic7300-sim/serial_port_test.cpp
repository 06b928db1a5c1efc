// The serial port layer over a pseudo-terminal standing in for the radio's USB port: line
// settings, the 10 ms read time-out told apart from data and failures, bytes passed unchanged
// both ways, write-all, and the other side going away.
#include "veltrona/comm/serial_port.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <vector>

#include "pseudo_terminal.hpp"
#include "support/temp_dir.hpp"

namespace veltrona::comm {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

struct Line {
  sim::PseudoTerminal terminal;
  SerialPort port;
};

std::optional<Line> open_line(std::uint32_t baud = 115200) {
  auto terminal = sim::PseudoTerminal::open();
  if (!terminal) {
    ADD_FAILURE() << terminal.error();
    return std::nullopt;
  }
  auto port = SerialPort::open(terminal->slave_path(), baud);
  if (!port) {
    ADD_FAILURE() << port.error();
    return std::nullopt;
  }
  return Line{std::move(terminal.value()), std::move(port.value())};
}

// Everything the master side can read within `timeout`, up to `wanted` bytes.
Bytes read_master(int master, std::size_t wanted, std::chrono::milliseconds timeout = 1000ms) {
  Bytes got;
  const auto deadline = Clock::now() + timeout;
  while (got.size() < wanted && Clock::now() < deadline) {
    pollfd watch{master, POLLIN, 0};
    if (::poll(&watch, 1, 10) <= 0) continue;
    std::uint8_t chunk[4096];
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n > 0) got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

Bytes read_port(SerialPort& port, std::size_t wanted, std::chrono::milliseconds timeout = 1000ms) {
  Bytes got;
  std::vector<std::uint8_t> chunk(1024);
  const auto deadline = Clock::now() + timeout;
  while (got.size() < wanted && Clock::now() < deadline) {
    const auto outcome = port.read(chunk);
    EXPECT_NE(outcome.kind, ReadOutcome::Kind::Failed) << outcome.error;
    if (outcome.kind == ReadOutcome::Kind::Failed) break;
    got.insert(got.end(), chunk.begin(),
               chunk.begin() + static_cast<std::ptrdiff_t>(outcome.count));
  }
  return got;
}

// Every byte value, with the ones a cooked line would eat or change (CR, LF, XON, XOFF, ^C,
// ^D, DEL, 0xFF) in the middle of CI-V-looking traffic.
Bytes every_byte_value() {
  Bytes bytes(256);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  bytes.insert(bytes.end(),
               {0xFE, 0xFE, 0x94, 0xE0, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0x04, 0x7F, 0xFF, 0xFD});
  return bytes;
}

TEST(SerialPortOpen, SetsRawEightNOneWithoutFlowControlAtEachSpeed) {
  for (const std::uint32_t baud : {4800u, 9600u, 19200u, 38400u, 57600u, 115200u, 230400u}) {
    SCOPED_TRACE(baud);
    auto line = open_line(baud);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->terminal.line_speed(), baud);
    termios applied{};
    ASSERT_EQ(::tcgetattr(line->terminal.master(), &applied), 0);
    EXPECT_EQ(applied.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(applied.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(applied.c_cflag & CLOCAL, 0u);
    EXPECT_NE(applied.c_cflag & CREAD, 0u);
    EXPECT_EQ(applied.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(applied.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(applied.c_oflag & OPOST, 0u);
  }
}

TEST(SerialPortOpen, FailsWithATextThatSaysWhy) {
  auto terminal = sim::PseudoTerminal::open();
  ASSERT_TRUE(terminal) << terminal.error();
  const veltrona::testing::TempDir scratch;
  const auto dir = scratch.path();
  const auto plain_file = (dir / "not-a-port").string();
  std::ofstream(plain_file) << "x";
  struct Row {
    std::string name;
    std::uint32_t baud;
    std::string expected_text;
  };
  const std::vector<Row> rows = {
      {(dir / "ttyUSB9").string(), 115200, "fichier ou périphérique introuvable"},
      {terminal->slave_path(), 12345, "12345 bauds"},
      {terminal->slave_path(), 0, "vitesse non prise en charge"},
      {plain_file, 9600, "n'est pas un port série"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto port = SerialPort::open(row.name, row.baud);
    ASSERT_FALSE(port);
    EXPECT_NE(port.error().find(row.name), std::string::npos) << port.error();
    EXPECT_NE(port.error().find(row.expected_text), std::string::npos) << port.error();
  }
  // The system's own words stay beside the French ones.
  EXPECT_EQ(SerialPort::open((dir / "ttyUSB9").string(), 115200).detail(), std::strerror(ENOENT));
}

// What the operator reads when the system refuses the port: the advice for a port their account
// may not open, and a port another program holds.
TEST(SerialPortOpen, RefusalsSayWhatToDo) {
  EXPECT_EQ(open_failure("/dev/ttyUSB0", EACCES).message,
            "Accès refusé à /dev/ttyUSB0 : ajoutez votre compte au groupe dialout (sudo usermod "
            "-aG dialout VOTRE_NOM), puis fermez et rouvrez votre session.");
  EXPECT_EQ(open_failure("/dev/ttyUSB0", EACCES).detail, std::strerror(EACCES));
  EXPECT_EQ(open_failure("/dev/ttyUSB0", EBUSY).message,
            "Port occupé par un autre programme (/dev/ttyUSB0)");
  EXPECT_EQ(open_failure("/dev/ttyUSB0", EIO).message, "/dev/ttyUSB0 : erreur d'entrée-sortie");
}

// Open, the line is the program's alone: the kernel refuses every other open of it (EBUSY) to
// anyone but the administrator, whether or not the other program takes a lock of its own.
TEST(SerialPortOpen, TheOpenLineIsExclusive) {
  auto line = open_line();
  ASSERT_TRUE(line);
  int exclusive = 0;
  ASSERT_EQ(::ioctl(line->port.native_handle(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);
}

TEST(SerialPortOpen, APortInUseCannotBeOpenedTwiceButCanAfterItIsClosed) {
  auto line = open_line();
  ASSERT_TRUE(line);
  const auto second = SerialPort::open(line->terminal.slave_path(), 115200);
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().find("Port occupé par un autre programme"), std::string::npos)
      << second.error();
  { SerialPort closing = std::move(line->port); }
  EXPECT_TRUE(SerialPort::open(line->terminal.slave_path(), 115200));
}

TEST(SerialPortRead, ReportsATimeOutAfterAboutTenMillisecondsWhenNothingCame) {
  auto line = open_line();
  ASSERT_TRUE(line);
  std::vector<std::uint8_t> chunk(1024);
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    const auto outcome = line->port.read(chunk);
    const auto took = Clock::now() - start;
    EXPECT_EQ(outcome.kind, ReadOutcome::Kind::TimedOut);
    EXPECT_EQ(outcome.count, 0u);
    EXPECT_GE(took, 9ms);
    EXPECT_LT(took, 200ms);
  }
}

TEST(SerialPortRead, ReturnsAtOnceWithWhatIsWaitingAndPassesEveryByteUnchanged) {
  auto line = open_line();
  ASSERT_TRUE(line);
  const Bytes sent = every_byte_value();
  ASSERT_EQ(::write(line->terminal.master(), sent.data(), sent.size()),
            static_cast<ssize_t>(sent.size()));
  std::vector<std::uint8_t> chunk(1024);
  const auto start = Clock::now();
  const auto first = line->port.read(chunk);
  EXPECT_LT(Clock::now() - start, 9ms);
  ASSERT_EQ(first.kind, ReadOutcome::Kind::Data);
  Bytes got(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(first.count));
  const Bytes rest = read_port(line->port, sent.size() - got.size());
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, sent);
}

TEST(SerialPortRead, DeliversNoMoreThanTheBufferHolds) {
  auto line = open_line();
  ASSERT_TRUE(line);
  const Bytes sent(100, 0x42);
  ASSERT_EQ(::write(line->terminal.master(), sent.data(), sent.size()), 100);
  std::vector<std::uint8_t> small(16, 0);
  std::vector<std::uint8_t> guarded(32, 0xEE);
  const auto outcome = line->port.read(std::span(guarded).first(16));
  ASSERT_EQ(outcome.kind, ReadOutcome::Kind::Data);
  EXPECT_LE(outcome.count, 16u);
  EXPECT_TRUE(std::all_of(guarded.begin() + 16, guarded.end(), [](auto b) { return b == 0xEE; }));
}

TEST(SerialPortWrite, WritesEveryByteUnchanged) {
  auto line = open_line();
  ASSERT_TRUE(line);
  const Bytes frame = every_byte_value();
  ASSERT_TRUE(line->port.write_all(frame));
  EXPECT_EQ(read_master(line->terminal.master(), frame.size()), frame);

  // The power-on write: 150 FE and a frame, 157 bytes in one call.
  Bytes wake(150, 0xFE);
  wake.insert(wake.end(), {0xFE, 0xFE, 0x94, 0xE0, 0x18, 0x01, 0xFD});
  ASSERT_TRUE(line->port.write_all(wake));
  EXPECT_EQ(read_master(line->terminal.master(), wake.size()), wake);
}

TEST(SerialPortWrite, GivesUpWithAnErrorWhenTheLineTakesNothingMore) {
  auto line = open_line();
  ASSERT_TRUE(line);
  // Nobody reads the master side: its buffer fills, then the write must time out, not hang.
  const Bytes block(4096, 0x55);
  Status status;
  const auto start = Clock::now();
  for (int i = 0; i < 256 && status; ++i)
    status = line->port.write_all(block);
  ASSERT_FALSE(status);
  EXPECT_FALSE(status.error().empty());
  EXPECT_LT(Clock::now() - start, 10s);
}

TEST(SerialPortLoss, TheOtherSideClosingMakesReadsAndWritesFail) {
  auto line = open_line();
  ASSERT_TRUE(line);
  { sim::PseudoTerminal gone = std::move(line->terminal); }
  std::vector<std::uint8_t> chunk(64);
  ReadOutcome outcome;
  for (int i = 0; i < 3 && outcome.kind != ReadOutcome::Kind::Failed; ++i) {
    outcome = line->port.read(chunk);
  }
  EXPECT_EQ(outcome.kind, ReadOutcome::Kind::Failed);
  EXPECT_FALSE(outcome.error.empty());
  // It stays failed: no read after a loss passes for a time-out.
  EXPECT_EQ(line->port.read(chunk).kind, ReadOutcome::Kind::Failed);
  EXPECT_FALSE(line->port.write_all(Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD}));
}

TEST(SerialPortLoss, AMovedFromPortFailsInsteadOfTouchingADescriptor) {
  auto line = open_line();
  ASSERT_TRUE(line);
  SerialPort moved = std::move(line->port);
  std::vector<std::uint8_t> chunk(8);
  EXPECT_EQ(line->port.read(chunk).kind, ReadOutcome::Kind::Failed);
  EXPECT_FALSE(line->port.write_all(chunk));
  EXPECT_EQ(moved.read(chunk).kind, ReadOutcome::Kind::TimedOut);
}

}  // namespace
}  // namespace veltrona::comm
