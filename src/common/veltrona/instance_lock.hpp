// An advisory lock on one file, held for as long as its owner lives, so that two copies of the
// program started in the same folder cannot both use the same database. It never blocks: a
// lock already held elsewhere is reported at once.
#pragma once

#include <filesystem>
#include <string>

namespace veltrona {

class InstanceLock {
 public:
  enum class State {
    Held,           // this process holds it until the owner goes away
    HeldElsewhere,  // another process (or another owner in this one) holds it
    Unavailable,    // the file can be neither opened nor created: nothing to lock
  };

  // Opens the file (creating it empty when it is missing and the folder allows) and takes the
  // lock without waiting. Other readers and writers of the file are not hindered.
  static InstanceLock take(const std::filesystem::path& file);

  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  const std::string& reason() const { return reason_; }  // the system's words, when not held

 private:
  void release();
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  State state_ = State::Unavailable;
  std::string reason_;
};

}  // namespace veltrona
