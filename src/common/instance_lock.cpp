// The advisory lock: flock() on POSIX systems, which SQLite's own fcntl() record locks on the same
// file do not see; on Windows a one-byte LockFileEx range far beyond the bytes SQLite locks
// (around 1 GiB), so the database's own locking is untouched on both.
#include "veltrona/instance_lock.hpp"

#include <utility>

#ifdef _WIN32
#include "veltrona/win32_text.hpp"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace veltrona {

#ifdef _WIN32

namespace {
// Only the high half of the lock offset is set, so the locked byte lies at this value shifted left
// by 32 bits; release() must unlock the same range.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFF0;
}  // namespace

InstanceLock InstanceLock::take(const std::filesystem::path& file) {
  InstanceLock lock;
  // GENERIC_READ with full sharing lets other handles keep opening the same file, and OPEN_ALWAYS
  // creates the file when it is missing.
  HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Tried again without creation, for a folder that refuses new files but already holds the
    // file.
    handle = CreateFileW(file.wstring().c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    lock.reason_ = win32::error_text(GetLastError());
    // The state stays as default-constructed; only the reason is set.
    return lock;
  }
  OVERLAPPED where = {};
  where.OffsetHigh = kLockOffsetHigh;
  // FAIL_IMMEDIATELY makes a held lock return at once instead of waiting; ERROR_LOCK_VIOLATION
  // tells that another holder has it.
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
    const DWORD code = GetLastError();
    CloseHandle(handle);
    lock.state_ = code == ERROR_LOCK_VIOLATION ? State::HeldElsewhere : State::Unavailable;
    lock.reason_ = win32::error_text(code);
    return lock;
  }
  lock.handle_ = handle;
  lock.state_ = State::Held;
  return lock;
}

void InstanceLock::release() {
  if (handle_ == nullptr) return;
  OVERLAPPED where = {};
  where.OffsetHigh = kLockOffsetHigh;
  // Unlocking before closing releases the byte at once; the handle is then cleared so a second
  // release does nothing.
  UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &where);
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

// The moved-from lock gets a null handle and Unavailable, so its destructor releases nothing.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      state_(std::exchange(other.state_, State::Unavailable)),
      reason_(std::move(other.reason_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    // The lock held here is given up first; the self-check keeps a lock from releasing itself.
    release();
    handle_ = std::exchange(other.handle_, nullptr);
    state_ = std::exchange(other.state_, State::Unavailable);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

#else

InstanceLock InstanceLock::take(const std::filesystem::path& file) {
  InstanceLock lock;
  // O_CLOEXEC keeps child processes from inheriting the descriptor, which would keep the flock
  // alive after this process closed its own.
  int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a folder that refuses new files
  if (fd < 0) {
    lock.reason_ = std::strerror(errno);
    return lock;
  }
  int locked = 0;
  // A signal can interrupt flock, so EINTR is retried; LOCK_NB keeps each try from waiting.
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // errno is saved before close can overwrite it; EWOULDBLOCK means another process holds the
    // lock.
    const int error = errno;
    ::close(fd);
    lock.state_ = error == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    lock.reason_ = std::strerror(error);
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::Held;
  return lock;
}

void InstanceLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // the lock goes with the last descriptor
  fd_ = -1;
}

// As on Windows, the moved-from lock gets -1 and Unavailable, so its destructor closes nothing.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      reason_(std::move(other.reason_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Unavailable);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

#endif

// Calls release(), so a held lock ends with its object.
InstanceLock::~InstanceLock() {
  release();
}

}  // namespace veltrona
