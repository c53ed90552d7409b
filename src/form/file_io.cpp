#include "form/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

namespace vlt {
namespace {

namespace fs = std::filesystem;

struct Close {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Close>;

std::string reason_of(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "accesso negato";
    case ENOSPC: return "disco pieno";
    case EROFS: return "disco protetto in scrittura";
    case ENOENT:
    case ENOTDIR: return "cartella inesistente";
    case EISDIR: return "al suo posto c'\xE8 una cartella";
    case ENAMETOOLONG: return "nome troppo lungo";
    // strerror follows the locale and its encoding, so the number stands in for it.
    default: return "errore di scrittura n. " + std::to_string(err);
  }
}

// A short name, so that a long target name still leaves room for it in the folder.
fs::path temporary_beside(const fs::path& target) {
  static std::mt19937_64 gen{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, ".vlt-%016llx.tmp", static_cast<unsigned long long>(gen()));
  return target.parent_path() / name;
}

// The file a write to `path` must replace: the end of a chain of symbolic links.
fs::path real_target(const fs::path& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

}  // namespace

std::optional<std::string> read_file_bytes(const std::string& path, std::uintmax_t min_size,
                                           std::uintmax_t max_read) {
  std::error_code ec;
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

FileWrite replace_file(const std::string& path, std::string_view bytes) {
  const fs::path target = real_target(path);
  fs::path tmp;
  File f;
  for (int attempt = 0; attempt < 16 && !f; ++attempt) {
    tmp = temporary_beside(target);
    errno = 0;
    f.reset(std::fopen(tmp.c_str(), "wbx"));  // x: never reuse a file that is already there
    if (!f && errno != EEXIST) break;
  }
  if (!f) return {false, reason_of(errno)};

  int err = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
      std::fflush(f.get()) != 0) {
    err = errno;
  }
  if (std::fclose(f.release()) != 0 && err == 0) err = errno;
  std::error_code ec;
  if (err == 0) {
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(tmp, old.permissions(), ec);
    ec.clear();
    fs::rename(tmp, target, ec);
    if (!ec) return {true, {}};
    err = ec.value();
  }
  fs::remove(tmp, ec);
  return {false, reason_of(err != 0 ? err : EIO)};
}

std::string path_for_notice(const std::string& path) {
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

}  // namespace vlt
