// Whole-file I/O over POSIX calls (and the C library on Windows), errors as the system's text.
#include "veltrona/files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace veltrona {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Error system_error(const std::filesystem::path& path) {
  return fail(path.string() + ": " + std::strerror(errno));
}
}  // namespace

Result<std::string> read_file(const std::filesystem::path& path) {
  // A limit equal to the string's maximum size means the loop ends only at end of file or on an
  // error.
  return read_file_start(path, std::string().max_size());
}

Result<std::string> read_file_start(const std::filesystem::path& path, std::size_t limit) {
  errno = 0;
  File file(std::fopen(path.string().c_str(), "rb"));
  if (!file) return system_error(path);
  std::string content;
  char buffer[65536];
  // The limit counts bytes: with limit 100 a single read of 100 bytes is made, and the rest of the
  // file is never read.
  while (content.size() < limit) {
    const std::size_t wanted = std::min(sizeof buffer, limit - content.size());
    const std::size_t n = std::fread(buffer, 1, wanted, file.get());
    content.append(buffer, n);
    // A short read means end of file or an error; ferror below tells the two apart.
    if (n < wanted) break;
  }
  if (std::ferror(file.get())) return system_error(path);
  return content;
}

Status write_file(const std::filesystem::path& path, std::string_view bytes) {
  errno = 0;
  File file(std::fopen(path.string().c_str(), "wb"));
  if (!file) return system_error(path);
  // An empty text still creates or truncates the file; only the write is skipped.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return system_error(path);
  // Flushing here reports a buffered write error, which the closer would drop because it ignores
  // fclose's result.
  if (std::fflush(file.get()) != 0) return system_error(path);
  return {};
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  // The temporary sits beside the target, e.g. info.txt.tmp, so the rename stays within one
  // folder.
  temporary += ".tmp";
  {
    errno = 0;
    File file(std::fopen(temporary.string().c_str(), "wb"));
    if (!file) return system_error(temporary);
    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    written = written && std::fflush(file.get()) == 0;
#ifndef _WIN32
    // fsync pushes the bytes to disk before the rename makes them visible under the target's name.
    written = written && ::fsync(::fileno(file.get())) == 0;
#endif
    if (!written) {
      // The error is captured before closing and removing, which can change errno.
      Error error = system_error(temporary);
      file.reset();
      std::remove(temporary.string().c_str());
      return error;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    // The temporary is removed so a failed rename leaves no stray file behind.
    std::remove(temporary.string().c_str());
    return fail(path.string() + ": " + ec.message());
  }
  return {};
}

Status folder_accepts_new_files(const std::filesystem::path& folder) {
  // Succeeds only when a file can actually be created in the folder; the probe is removed at once
  // and the result of that removal is not checked.
  const std::filesystem::path probe = folder / ".veltrona-write-probe.tmp";
  errno = 0;
  File file(std::fopen(probe.string().c_str(), "wb"));
  if (!file) return fail(folder.string() + " : " + std::strerror(errno));
  file.reset();
  std::remove(probe.string().c_str());
  return {};
}

}  // namespace veltrona
