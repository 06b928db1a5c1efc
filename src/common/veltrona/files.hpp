// Whole-file reads and writes in the working directory, with the system's message on failure.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "veltrona/result.hpp"

namespace veltrona {

// The whole file as bytes.
Result<std::string> read_file(const std::filesystem::path& path);

// At most the first `limit` bytes of the file (all of it when shorter); the rest is never read.
Result<std::string> read_file_start(const std::filesystem::path& path, std::size_t limit);

// Create or truncate, then write all of `bytes`.
Status write_file(const std::filesystem::path& path, std::string_view bytes);

// Write a temporary file beside `path`, flush it to disk, then rename it over `path`: a crash or
// a full disk leaves either the old file or the new one, never a torn one.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Whether a new file can be made in `folder` (made and removed again at once); the failure
// names the folder and the system's reason.
Status folder_accepts_new_files(const std::filesystem::path& folder);

}  // namespace veltrona
