// posix_openpt, grantpt, unlockpt; the slave is put in raw mode at once so that no line
// discipline (echo, CR/LF translation) touches the CI-V bytes before the controller opens it.
#include "pseudo_terminal.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace veltrona::sim {

namespace {
std::string system_text(const char* what) {
  return std::string(what) + " : " + std::strerror(errno);
}

std::uint32_t baud_of(speed_t speed) {
  switch (speed) {
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    case B230400:
      return 230400;
    default:
      return 0;
  }
}
}  // namespace

Result<PseudoTerminal> PseudoTerminal::open() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return fail(system_text("posix_openpt"));
  // From here on the destructor of `terminal` releases what was opened.
  PseudoTerminal terminal(master, -1, {});
  if (::grantpt(master) != 0) return fail(system_text("grantpt"));
  if (::unlockpt(master) != 0) return fail(system_text("unlockpt"));
  char name[128] = {};
  if (::ptsname_r(master, name, sizeof name) != 0) return fail(system_text("ptsname_r"));
  terminal.slave_path_ = name;
  terminal.slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (terminal.slave_ < 0) return fail(system_text(name));
  termios raw{};
  if (::tcgetattr(terminal.slave_, &raw) != 0) return fail(system_text("tcgetattr"));
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::cfsetispeed(&raw, B115200);
  ::cfsetospeed(&raw, B115200);
  if (::tcsetattr(terminal.slave_, TCSANOW, &raw) != 0) return fail(system_text("tcsetattr"));
  const int flags = ::fcntl(master, F_GETFL);
  if (flags < 0 || ::fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0) {
    return fail(system_text("fcntl"));
  }
  return terminal;
}

PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(std::exchange(other.master_, -1)),
      slave_(std::exchange(other.slave_, -1)),
      slave_path_(std::move(other.slave_path_)) {}

PseudoTerminal& PseudoTerminal::operator=(PseudoTerminal&& other) noexcept {
  if (this != &other) {
    close_all();
    master_ = std::exchange(other.master_, -1);
    slave_ = std::exchange(other.slave_, -1);
    slave_path_ = std::move(other.slave_path_);
  }
  return *this;
}

PseudoTerminal::~PseudoTerminal() {
  close_all();
}

void PseudoTerminal::close_all() {
  if (slave_ >= 0) ::close(std::exchange(slave_, -1));
  if (master_ >= 0) ::close(std::exchange(master_, -1));
}

std::uint32_t PseudoTerminal::line_speed() const {
  // The master shares the slave's settings, so this is what the controller chose.
  termios settings{};
  if (master_ < 0 || ::tcgetattr(master_, &settings) != 0) return 0;
  return baud_of(::cfgetospeed(&settings));
}

}  // namespace veltrona::sim
