/*
 * Reads a file's bytes with a minimum size and a cap on the amount read. Writes a file by filling
 * a fresh temporary file beside it and renaming that over the target. It also turns a path into
 * Latin-1 text for notices.
 */
#include "netcodes/file_io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

namespace vlt::netcodes {
namespace {

namespace fs = std::filesystem;

struct Chiudi {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Chiudi>;

std::string motivo_di(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "accesso negato";
    case ENOSPC: return "disco pieno";
    case EROFS: return "disco protetto in scrittura";
    case ENOENT:
    case ENOTDIR: return "cartella inesistente";
    case EISDIR: return "al suo posto c'\xE8 una cartella";
    // strerror follows the locale and its encoding, so the number stands in for it.
    default: return "errore di scrittura n. " + std::to_string(err);
  }
}

std::string nome_temporaneo(const std::string& path) {
  // The generator is seeded once per process. The name is the path plus "." and 16 hex digits,
  // e.g. "data.net.0123456789abcdef".
  static std::mt19937_64 gen{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx",
                static_cast<unsigned long long>(gen()));
  return path + suffix;
}

}  // namespace

// Each character up to U+00FF becomes its one Latin-1 byte, e.g. "é" as C3 A9 gives ((0x03 << 6) |
// 0x29) = 0xE9. A longer sequence gives one '?', and each byte that is not valid UTF-8 gives one
// '?'.
std::string percorso_per_nota(const std::string& path) {
  const std::u8string u8 = fs::path(path).u8string();
  auto byte = [&u8](std::size_t i) { return static_cast<unsigned char>(u8[i]); };
  std::string out;
  for (std::size_t i = 0; i < u8.size();) {
    const unsigned b = byte(i);
    std::size_t len = 0;  // 0: no lead byte of UTF-8
    if (b < 0x80) len = 1;
    else if (b >= 0xC2 && b < 0xE0) len = 2;
    else if (b >= 0xE0 && b < 0xF0) len = 3;
    else if (b >= 0xF0 && b < 0xF5) len = 4;
    bool whole = len != 0 && i + len <= u8.size();
    for (std::size_t k = 1; whole && k < len; ++k) whole = (byte(i + k) & 0xC0) == 0x80;
    if (!whole) {  // not UTF-8 after all: one mark per byte
      out += '?';
      ++i;
      continue;
    }
    // Only one- and two-byte sequences can be at most U+00FF.
    out += len == 1 ? static_cast<char>(b)
           : len == 2 && b <= 0xC3 ? static_cast<char>(((b & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu))
                                   : '?';
    i += len;
  }
  return out;
}

std::optional<std::string> leggi_byte(const std::string& path, std::uintmax_t min_size,
                                      std::uintmax_t max_read) {
  std::error_code ec;
  // Yields nullopt for a missing or non-regular file, a stat error, a size below min_size, or an
  // open or read error. A file that shrinks after the stat just yields fewer bytes.
  if (!fs::is_regular_file(path, ec) || ec) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size < min_size) return std::nullopt;
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(std::min(size, max_read)), '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.get()));
  if (std::ferror(f.get())) return std::nullopt;
  return bytes;
}

EsitoScrittura scrivi_file(const std::string& path, std::string_view bytes) {
  std::string tmp;
  File f;
  // Up to 8 names are tried, and only while fopen fails with EEXIST. Any other error stops at
  // once, and its errno becomes the reason.
  for (int attempt = 0; attempt < 8 && !f; ++attempt) {
    tmp = nome_temporaneo(path);
    errno = 0;
    f.reset(std::fopen(tmp.c_str(), "wbx"));  // x: never reuse a file that is already there
    if (!f && errno != EEXIST) break;
  }
  if (!f) return {false, motivo_di(errno)};

  int err = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
      std::fflush(f.get()) != 0) {
    err = errno;
  }
  // A close error counts only when the write and flush succeeded.
  if (std::fclose(f.release()) != 0 && err == 0) err = errno;
  std::error_code ec;
  if (err == 0) {
    // The target is replaced only after the whole content was written, flushed and closed. On
    // every failure the temporary file is removed, and EIO stands in when no errno was recorded.
    fs::rename(tmp, path, ec);
    if (!ec) return {true, {}};
    err = ec.value();
  }
  fs::remove(tmp, ec);
  return {false, motivo_di(err != 0 ? err : EIO)};
}

}  // namespace vlt::netcodes
