// Makes a file or folder read-only for the rest of a test, in a way that holds even for a test
// run as root (which permission bits do not stop): a read-only bind mount of the path onto
// itself when running as root, the write bits taken away otherwise. Undone when the guard goes.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace veltrona::testing {

class ReadOnly {
 public:
  explicit ReadOnly(std::filesystem::path path) : path_(std::move(path)) {
    if (::geteuid() == 0) {
      mounted_ = ::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
      made_ = mounted_ && ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                                  nullptr) == 0;
      return;
    }
    std::error_code ec;
    std::filesystem::permissions(path_,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove, ec);
    made_ = !ec;
  }
  ~ReadOnly() {
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
      return;
    }
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;

  // False when the system allowed neither way (the test should then be skipped).
  bool made() const { return made_; }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  bool made_ = false;
};

}  // namespace veltrona::testing
