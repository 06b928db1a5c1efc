// The serial port on POSIX systems: termios raw 8N1 without flow control, DTR and RTS held
// low, non-blocking reads bounded by poll(), and a write-all with a deadline. Works the same on
// USB serial adapters and on pseudo-terminals.
#include "veltrona/comm/serial_port.hpp"
#include "veltrona/system_text.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

namespace veltrona::comm {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds READ_TIMEOUT{10};
constexpr std::chrono::milliseconds WRITE_TIMEOUT{10};

// A failure in French, the system's own words kept as the detail.
Error system_failure(const std::string& what, int error) {
  const SystemText text = system_text(error);
  return fail(what + text.french, text.original);
}

std::optional<speed_t> termios_speed(std::uint32_t baud_rate) {
  switch (baud_rate) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 200:
      return B200;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
#ifdef B460800
    case 460800:
      return B460800;
#endif
#ifdef B500000
    case 500000:
      return B500000;
#endif
#ifdef B576000
    case 576000:
      return B576000;
#endif
#ifdef B921600
    case 921600:
      return B921600;
#endif
#ifdef B1000000
    case 1000000:
      return B1000000;
#endif
#ifdef B1152000
    case 1152000:
      return B1152000;
#endif
#ifdef B1500000
    case 1500000:
      return B1500000;
#endif
#ifdef B2000000
    case 2000000:
      return B2000000;
#endif
#ifdef B2500000
    case 2500000:
      return B2500000;
#endif
#ifdef B3000000
    case 3000000:
      return B3000000;
#endif
#ifdef B3500000
    case 3500000:
      return B3500000;
#endif
#ifdef B4000000
    case 4000000:
      return B4000000;
#endif
    default:
      return std::nullopt;
  }
}

// Pseudo-terminals and some drivers have no modem lines; that is not a failure.
bool is_missing_modem_line_support(int error) {
  return error == ENOTTY || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

ReadOutcome read_failure(int error) {
  const SystemText text = system_text(error);
  return {ReadOutcome::Kind::Failed, 0, text.french, text.original};
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A radio set to key on RTS or DTR ("USB SEND") must never see them active.
Status lower_dtr_and_rts(int fd) {
  int lines = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd, TIOCMBIC, &lines) != 0 && !is_missing_modem_line_support(errno)) {
    return system_failure("lignes DTR et RTS non désactivables : ", errno);
  }
  return {};
}

Status configure_line(int fd, speed_t speed) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {
    return system_failure("n'est pas un port série : ", errno);
  }
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                             ICRNL | IXON | IXOFF | IXANY | INPCK);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) {
    return system_failure("vitesse refusée : ", errno);
  }
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    return system_failure("réglage de la ligne impossible : ", errno);
  }
  // tcsetattr succeeds when any one setting took; check that the speed did.
  termios applied{};
  if (::tcgetattr(fd, &applied) != 0) {
    return system_failure("réglage de la ligne illisible : ", errno);
  }
  if (::cfgetospeed(&applied) != speed || ::cfgetispeed(&applied) != speed) {
    return fail("vitesse refusée par le pilote");
  }
  // Again: a change of speed may raise them (the driver does so leaving B0).
  if (auto lowered = lower_dtr_and_rts(fd); !lowered) return lowered;
  // Bytes that arrived before we were listening belong to nobody.
  ::tcflush(fd, TCIOFLUSH);
  return {};
}

}  // namespace

Error open_failure(const std::string& name, int error) {
  if (error == EACCES || error == EPERM)
    return fail(permission_advice(name), system_text(error).original);
  if (error == EBUSY || error == EWOULDBLOCK)
    return fail(std::string(PORT_BUSY_TEXT) + " (" + name + ")", system_text(error).original);
  return system_failure(name + " : ", error);
}

std::string permission_advice(const std::string& name) {
  return "Accès refusé à " + name +
         " : ajoutez votre compte au groupe dialout (sudo usermod -aG dialout VOTRE_NOM), puis "
         "fermez et rouvrez votre session.";
}

Result<SerialPort> SerialPort::open(const std::string& name, std::uint32_t baud_rate) {
  const auto speed = termios_speed(baud_rate);
  if (!speed) {
    return fail(name + " : vitesse non prise en charge (" + std::to_string(baud_rate) + " bauds)");
  }
  FileDescriptor fd(::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return open_failure(name, errno);
  // The system raises DTR and RTS as it opens the port: they are lowered before anything else.
  if (auto lowered = lower_dtr_and_rts(fd.get()); !lowered)
    return fail(name + " : " + lowered.error(), lowered.detail());
  // Both locks: flock() keeps out programs that use it (another copy of this one), TIOCEXCL
  // makes the kernel refuse every later open of the line (EBUSY) while the port is held.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return open_failure(name, errno);
  if (auto configured = configure_line(fd.get(), *speed); !configured) {
    return fail(name + " : " + configured.error(), configured.detail());
  }
  (void)::ioctl(fd.get(), TIOCEXCL);
  return SerialPort(fd.release());
}

SerialPort::SerialPort(SerialPort&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SerialPort::~SerialPort() {
  if (fd_ >= 0) ::close(fd_);
}

SerialPort::NativeHandle SerialPort::native_handle() const {
  return fd_;
}

PortWake::PortWake() {
  int ends[2] = {-1, -1};
  if (::pipe(ends) != 0) return;  // never woken: reads then end at their deadline
  for (int end : ends) {
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  read_end_ = ends[0];
  write_end_ = ends[1];
}

PortWake::~PortWake() {
  if (read_end_ >= 0) ::close(read_end_);
  if (write_end_ >= 0) ::close(write_end_);
}

void PortWake::wake() const {
  if (write_end_ < 0) return;
  const char byte = 1;
  // A full pipe is woken already.
  while (::write(write_end_, &byte, 1) < 0 && errno == EINTR) {
  }
  // After the byte: a clear() that finds the flag always finds the byte too. One that runs in
  // between leaves the byte, so the wait ends at once and the next clear() reads it.
  written_.store(true);
}

void PortWake::clear() const {
  if (read_end_ < 0 || !written_.exchange(false)) return;
  char drain[64];
  while (::read(read_end_, drain, sizeof drain) > 0) {
  }
}

ReadOutcome SerialPort::read(std::span<std::uint8_t> buffer) {
  static const PortWake never;
  return read_until(buffer, Clock::now() + READ_TIMEOUT, never);
}

ReadOutcome SerialPort::read_until(std::span<std::uint8_t> buffer, Clock::time_point deadline,
                                   const PortWake& wake) {
  if (fd_ < 0) return {ReadOutcome::Kind::Failed, 0, "port fermé"};
  for (;;) {
    pollfd watch[2] = {{fd_, POLLIN, 0}, {wake.read_end_, POLLIN, 0}};
    const int ready = ::poll(watch, wake.read_end_ >= 0 ? 2 : 1, milliseconds_until(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return read_failure(errno);
    }
    if (ready == 0) return {ReadOutcome::Kind::TimedOut, 0, {}};
    if ((watch[0].revents & POLLNVAL) != 0) return {ReadOutcome::Kind::Failed, 0, "port fermé"};
    if (watch[0].revents == 0) return {ReadOutcome::Kind::TimedOut, 0, {}};  // woken
    // On a hang-up, bytes still waiting are delivered first; the next read reports the loss.
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    if (count > 0) return {ReadOutcome::Kind::Data, static_cast<std::size_t>(count), {}};
    if (count == 0) {
      if (buffer.empty()) return {ReadOutcome::Kind::Data, 0, {}};
      // Readable yet nothing to read: the line has hung up (device gone, other side closed).
      return {ReadOutcome::Kind::Failed, 0, "la ligne a été coupée (périphérique débranché)"};
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if ((watch[0].revents & (POLLHUP | POLLERR)) != 0) {
        return {ReadOutcome::Kind::Failed, 0, "la ligne a été coupée (périphérique débranché)"};
      }
      if (Clock::now() >= deadline) return {ReadOutcome::Kind::TimedOut, 0, {}};
      continue;
    }
    return read_failure(errno);
  }
}

Status SerialPort::write_all(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return fail("port fermé");
  const auto deadline = Clock::now() + WRITE_TIMEOUT;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return system_failure("", errno);
    const int wait = milliseconds_until(deadline);
    if (wait == 0) return fail("délai d'écriture dépassé");
    pollfd watch{fd_, POLLOUT, 0};
    const int ready = ::poll(&watch, 1, wait);
    if (ready < 0 && errno != EINTR) return system_failure("", errno);
    if (ready > 0 && (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      return fail("la ligne a été coupée (périphérique débranché)");
    }
  }
  return {};
}

}  // namespace veltrona::comm
