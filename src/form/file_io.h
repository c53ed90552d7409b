#pragma once
// Whole-file reading and replacing, byte for byte, for every file the program reads or writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vlt {

// The first `max_read` bytes of the regular file at `path`; nullopt when there is no such file,
// it cannot be read, or it is shorter than `min_size` bytes.
std::optional<std::string> read_file_bytes(const std::string& path, std::uintmax_t min_size,
                                           std::uintmax_t max_read);

struct FileWrite {
  bool ok = false;
  std::string reason;  // why it failed, in Italian and Latin-1, for a notice
};

// Writes `bytes` to a new temporary file beside `path` and renames it over `path`, so a failed or
// interrupted write leaves the old file whole and no temporary file behind. A symbolic link is
// followed (the file it points at is replaced) and an existing file keeps its permissions.
FileWrite replace_file(const std::string& path, std::string_view bytes);

// A path as a notice shows it: Latin-1, one byte per character like every text of the program; a
// character Latin-1 lacks shows as '?'.
std::string path_for_notice(const std::string& path);

}  // namespace vlt
