// The serial port on Windows: CreateFile on \\.\COMn, a DCB for 8N1 without flow control and
// with DTR and RTS disabled, COMMTIMEOUTS for reads that return at once with what is waiting or
// after 10 ms with nothing, and a WriteFile loop bounded by the write time-out.
#include "veltrona/comm/serial_port.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "veltrona/win32_text.hpp"

namespace veltrona::comm {

namespace {

using Clock = std::chrono::steady_clock;
constexpr DWORD READ_TIMEOUT_MS = 10;
constexpr std::chrono::milliseconds WRITE_TIMEOUT{10};

HANDLE as_handle(void* handle) {
  return static_cast<HANDLE>(handle);
}

// "COM12" needs the device namespace prefix; a name that already has it is left alone.
std::wstring device_path(const std::string& name) {
  std::wstring wide = win32::widen(name);
  if (wide.rfind(L"\\\\.\\", 0) == 0) return wide;
  return L"\\\\.\\" + wide;
}

bool is_standard_speed(std::uint32_t baud_rate) {
  switch (baud_rate) {
    case 110:
    case 300:
    case 600:
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 14400:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
    case 128000:
    case 230400:
    case 256000:
    case 460800:
    case 921600:
      return true;
    default:
      return false;
  }
}

class HandleGuard {
 public:
  explicit HandleGuard(HANDLE handle) : handle_(handle) {}
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  ~HandleGuard() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

Status configure_line(HANDLE handle, std::uint32_t baud_rate) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle, &dcb)) return fail(win32::last_error_text());
  dcb.BaudRate = baud_rate;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(handle, &dcb)) {
    return fail("réglage de la ligne refusé (" + std::to_string(baud_rate) +
                " bauds, 8N1) : " + win32::last_error_text());
  }

  // MAXDWORD / MAXDWORD / n: return at once with what is there, else wait up to n ms for the
  // first byte, then return with it.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = READ_TIMEOUT_MS;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(WRITE_TIMEOUT.count());
  if (!SetCommTimeouts(handle, &timeouts)) return fail(win32::last_error_text());
  EscapeCommFunction(handle, CLRDTR);
  EscapeCommFunction(handle, CLRRTS);
  PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
  return {};
}

}  // namespace

Result<SerialPort> SerialPort::open(const std::string& name, std::uint32_t baud_rate) {
  if (baud_rate == 0 || (!is_standard_speed(baud_rate) && baud_rate > 4'000'000)) {
    return fail(name + " : vitesse non prise en charge (" + std::to_string(baud_rate) + " bauds)");
  }
  HandleGuard handle(CreateFileW(device_path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Windows refuses a second open of a COM port with "access denied".
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
      return fail(std::string(PORT_BUSY_TEXT) + " (" + name + ")", win32::error_text(error));
    return fail(name + " : " + win32::error_text(error));
  }
  // A radio set to key on RTS or DTR ("USB SEND") must never see them active: they are lowered
  // before anything else, and held so by the line settings below.
  EscapeCommFunction(handle.get(), CLRDTR);
  EscapeCommFunction(handle.get(), CLRRTS);
  if (auto configured = configure_line(handle.get(), baud_rate); !configured) {
    return fail(name + " : " + configured.error());
  }
  return SerialPort(static_cast<void*>(handle.release()));
}

SerialPort::SerialPort(SerialPort&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) CloseHandle(as_handle(handle_));
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

SerialPort::~SerialPort() {
  if (handle_ != nullptr) CloseHandle(as_handle(handle_));
}

SerialPort::NativeHandle SerialPort::native_handle() const {
  return handle_;
}

ReadOutcome SerialPort::read(std::span<std::uint8_t> buffer) {
  if (handle_ == nullptr) return {ReadOutcome::Kind::Failed, 0, "port fermé"};
  DWORD count = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
  if (!ReadFile(as_handle(handle_), buffer.data(), wanted, &count, nullptr)) {
    // A pulled USB adapter fails here (ERROR_ACCESS_DENIED, ERROR_BAD_COMMAND, ...).
    return {ReadOutcome::Kind::Failed, 0, win32::last_error_text()};
  }
  if (count == 0) {
    // Some drivers keep timing out quietly once the adapter is unplugged; the line status
    // query fails then, which tells a vanished device from a quiet radio.
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(as_handle(handle_), &errors, &status)) {
      return {ReadOutcome::Kind::Failed, 0, win32::last_error_text()};
    }
    return {ReadOutcome::Kind::TimedOut, 0, {}};
  }
  return {ReadOutcome::Kind::Data, count, {}};
}

Status SerialPort::write_all(std::span<const std::uint8_t> bytes) {
  if (handle_ == nullptr) return fail("port fermé");
  const auto deadline = Clock::now() + WRITE_TIMEOUT;
  std::size_t written = 0;
  while (written < bytes.size()) {
    DWORD count = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, MAXDWORD));
    if (!WriteFile(as_handle(handle_), bytes.data() + written, chunk, &count, nullptr)) {
      return fail(win32::last_error_text());
    }
    written += count;
    if (written < bytes.size() && Clock::now() >= deadline) return fail("délai d'écriture dépassé");
  }
  return {};
}

}  // namespace veltrona::comm
