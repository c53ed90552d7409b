#pragma once
// Whole-file reading and replacing for the directory's own files, byte for byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vlt::netcodes {

// The first `max_read` bytes of the file at `path`; nullopt when there is no such file, it cannot
// be read, or it is shorter than `min_size` bytes.
std::optional<std::string> leggi_byte(const std::string& path, std::uintmax_t min_size,
                                      std::uintmax_t max_read);

struct EsitoScrittura {
  bool ok = false;
  std::string motivo;  // why it failed, in Italian and Latin-1, for the notice
};

// A path as a notice shows it: Latin-1, one byte per character like every text of the program; a
// character Latin-1 lacks shows as '?'.
std::string percorso_per_nota(const std::string& path);

// Writes `bytes` to a new temporary file beside `path`, then renames it over `path`: a failed
// write leaves the old file whole and no temporary file behind.
EsitoScrittura scrivi_file(const std::string& path, std::string_view bytes);

}  // namespace vlt::netcodes
