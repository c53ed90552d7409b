#include "form/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace vlt {
namespace {

namespace fs = std::filesystem;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

constexpr const char* kNotAFile = "non \xE8 un file ordinario";
constexpr const char* kFolder = "al suo posto c'\xE8 una cartella";

std::string reason_of(int err, bool writing = true) {
  switch (err) {
    case EACCES:
    case EPERM: return "accesso negato";
    case ENOSPC: return "disco pieno";
    case EROFS: return "disco protetto in scrittura";
    case ENOENT:
    case ENOTDIR: return "cartella inesistente";
    case EISDIR: return writing ? kFolder : "\xE8 una cartella";
    case ENAMETOOLONG: return "nome troppo lungo";
    case EFBIG: return "file troppo grande";
    case EIO: return "errore del disco";
    // strerror follows the locale and its encoding, so the number stands in for it.
    default:
      return (writing ? "errore di scrittura n. " : "errore di lettura n. ") + std::to_string(err);
  }
}

std::string not_a_file(mode_t mode, bool writing) {
  return S_ISDIR(mode) ? reason_of(EISDIR, writing) : kNotAFile;
}

FileWrite failed(int err) { return {false, reason_of(err != 0 ? err : EIO)}; }

struct Fault {
  std::optional<std::size_t> after;
  std::function<void(int)> seen;
};
Fault& fault() {
  static Fault f;
  return f;
}

std::function<int(std::string_view)>& call_fault() {
  static std::function<int(std::string_view)> f;
  return f;
}

// The call, unless a test makes it fail.
int faulted(std::string_view call) {
  const int err = call_fault() ? call_fault()(call) : 0;
  if (err != 0) errno = err;
  return err != 0 ? -1 : 0;
}

int lock_file(int fd, int operation) {
  return faulted("flock") != 0 ? -1 : ::flock(fd, operation);
}

// All of `bytes` from the start of the file; 0 or the error. Only the new bytes of a write meet
// the fault of the tests, never the old ones put back.
int write_all(int fd, std::string_view bytes, bool new_bytes) {
  std::size_t limit = bytes.size();
  const bool cut = new_bytes && fault().after && *fault().after < bytes.size();
  if (cut) limit = *fault().after;
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, limit - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  if (cut) {
    if (fault().seen) fault().seen(fd);
    return ENOSPC;
  }
  return 0;
}

constexpr std::string_view kTempPrefix = ".vlt-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempDigits = 16;

// A short name, so that a long target name still leaves room for it in the folder.
fs::path temporary_beside(const fs::path& target) {
  static std::mt19937_64 gen{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, ".vlt-%016llx.tmp", static_cast<unsigned long long>(gen()));
  return target.parent_path() / name;
}

bool is_temporary_name(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempDigits + kTempSuffix.size() ||
      !name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(kTempPrefix.size(), kTempDigits);
  return std::all_of(digits.begin(), digits.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}

fs::path folder_of(const fs::path& target) {
  const fs::path folder = target.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A write holds a lock on its temporary file until the file has its final name, so one that
// nobody holds was left by a write that was cut short.
void remove_stale_temporaries(const fs::path& folder) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::path p = it->path();
    if (!is_temporary_name(p.filename().string())) continue;
    Fd fd(::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held{}, named{};
    if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (lock_file(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (::lstat(p.c_str(), &named) == 0 && same_file(held, named)) ::unlink(p.c_str());
  }
}

void sync_folder(const fs::path& folder) {
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd && faulted("fsync folder") == 0) ::fsync(fd.get());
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

// Nothing this program writes comes near this; an old file past it is not held in memory.
constexpr off_t kInPlaceLimit = off_t{64} << 20;

// The file itself is rewritten: its name, links, owner and mode stay as they are.
FileWrite write_in_place(const fs::path& target, std::string_view bytes) {
  Fd fd(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return failed(errno);
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return {false, not_a_file(st.st_mode, true)};
  if (st.st_size > kInPlaceLimit) return failed(EFBIG);

  std::string old(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < old.size()) {
    const ssize_t n =
        ::pread(fd.get(), old.data() + got, old.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(errno);  // nothing is written without the old bytes to put back
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  old.resize(got);

  int err = write_all(fd.get(), bytes, true);
  if (err == 0 && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) err = errno;
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (err == 0) return {true, {}};

  const bool back = write_all(fd.get(), old, false) == 0 &&
                    ::ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0 &&
                    ::fsync(fd.get()) == 0;
  return {false, reason_of(err) + (back ? "; rimesso il contenuto precedente"
                                        : "; il file pu\xF2 essere rimasto danneggiato")};
}

}  // namespace

FileRead read_file(const std::string& path, std::uintmax_t max_read) {
  FileRead out;
  auto unreadable = [&out](std::string why, bool not_a_file_kind = false) {
    out.state = FileRead::State::unreadable;
    out.reason = std::move(why);
    out.not_a_file = not_a_file_kind;
    return out;
  };
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return out;
    return unreadable(reason_of(errno, false));
  }
  // A FIFO or a device is never opened: opening one may wait for a writer, or act on a device.
  if (!S_ISREG(st.st_mode)) return unreadable(not_a_file(st.st_mode, false), true);
  // O_NONBLOCK still returns at once should the path have become a FIFO since.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return unreadable(reason_of(errno, false));
  if (::fstat(fd.get(), &st) != 0) return unreadable(reason_of(errno, false));
  if (!S_ISREG(st.st_mode)) return unreadable(not_a_file(st.st_mode, false), true);

  std::string bytes;
  char chunk[1 << 16];
  while (bytes.size() < max_read) {
    const std::uintmax_t want = std::min<std::uintmax_t>(sizeof chunk, max_read - bytes.size());
    const ssize_t n = ::read(fd.get(), chunk, static_cast<std::size_t>(want));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(reason_of(errno, false));
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  out.state = FileRead::State::read;
  out.bytes = std::move(bytes);
  return out;
}

FileWrite replace_file(const std::string& path, std::string_view bytes) {
  const fs::path target = real_target(path);
  struct stat old{};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return failed(errno);
  if (exists && !S_ISREG(old.st_mode)) return {false, not_a_file(old.st_mode, true)};

  const fs::path folder = folder_of(target);
  remove_stale_temporaries(folder);
  // A replacement would be a new file, no longer the one the other names lead to.
  if (exists && old.st_nlink > 1) return write_in_place(target, bytes);

  // Never wider than the file it replaces, from the first moment.
  const mode_t mode = exists ? (old.st_mode & 0777) : 0666;
  fs::path tmp;
  Fd fd;
  int err = 0;
  for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
    tmp = temporary_beside(target);
    fd.reset(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd) {
      err = errno;
      if (err != EEXIST) break;
      continue;
    }
    // Held until the rename, so no other write takes this file for a stale one; one that took it
    // just before the lock has removed it, and another name is tried.
    struct stat held{}, named{};
    if (lock_file(fd.get(), LOCK_EX) != 0 || ::fstat(fd.get(), &held) != 0 ||
        ::lstat(tmp.c_str(), &named) != 0 || !same_file(held, named)) {
      err = EEXIST;
      fd.reset();
    }
  }
  if (!fd) return exists ? write_in_place(target, bytes) : failed(err);

  auto give_up = [&](int e) {
    ::unlink(tmp.c_str());
    return failed(e);
  };
  if (exists) {
    struct stat now{};
    if (::fstat(fd.get(), &now) != 0) return give_up(errno);
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
      // This process may not give a file away: the old one is written, keeping its owner.
      ::unlink(tmp.c_str());
      fd.reset();
      return write_in_place(target, bytes);
    }
    // After the owner, which clears the set-id bits.
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return give_up(errno);
  }
  err = write_all(fd.get(), bytes, true);
  // On the disk before it takes the old file's name, so a power cut leaves one of them whole.
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) return give_up(err);
  fd.reset();
  sync_folder(folder);
  return {true, {}};
}

void fail_writes_for_tests(std::optional<std::size_t> after, std::function<void(int fd)> seen) {
  fault() = {after, std::move(seen)};
}

void fail_calls_for_tests(std::function<int(std::string_view call)> fault) {
  call_fault() = std::move(fault);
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
