#include "form/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "form/error_texts.h"
#include "form/file_calls.h"
#include "form/save_way.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;

class Fd {
 public:
  explicit Fd(FileCalls& calls, int fd = -1) : calls_(calls), fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) calls_.close(fd_);
    fd_ = fd;
  }

 private:
  FileCalls& calls_;
  int fd_;
};

constexpr const char* kNotAFile = "non \xE8 un file ordinario";

std::string reason_of(int err, bool writing = true) { return error_text(err, writing); }

std::string not_a_file(mode_t mode, bool writing) {
  return S_ISDIR(mode) ? reason_of(EISDIR, writing) : kNotAFile;
}

FileWrite failed(int err) { return {false, reason_of(err != 0 ? err : EIO)}; }

// All of `bytes` from the start of the file; 0 or the error.
int write_all(FileCalls& c, int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        c.pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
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

// A save holds a lock on its temporary file until the file has its final name, so one that
// nobody holds was left by a save that was cut short. Where the folder takes no locks, none can be
// told from one being written, and all stay. A file left by a save of a write-only file can only
// be opened for writing.
void remove_stale_temporaries(FileCalls& c, const fs::path& folder) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::path p = it->path();
    if (!is_temporary_name(p.filename().string())) continue;
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Fd fd(c, c.open(p.c_str(), O_RDONLY | kFlags, 0));
    if (!fd) fd.reset(c.open(p.c_str(), O_WRONLY | kFlags, 0));
    struct stat held{}, named{};
    if (!fd || c.fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (c.flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (c.lstat(p.c_str(), &named) == 0 && same_file(held, named)) c.unlink(p.c_str());
  }
}

// 0, or why the folder's entries may not be on the disk yet. A folder this process may not open,
// or a file system that cannot flush one, is no failure of the disk.
int sync_folder(FileCalls& c, const fs::path& folder) {
  Fd fd(c, c.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!fd) return 0;
  if (c.fsync(fd.get()) != 0) return errno == EINVAL || errno == EROFS ? 0 : errno;
  return 0;
}

// The file a write to `path` must replace: the end of a chain of symbolic links.
fs::path real_target(FileCalls& c, const fs::path& path) {
  fs::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (c.lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char buf[4096];
    const ssize_t n = c.readlink(p.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) break;
    const fs::path next(std::string(buf, static_cast<std::size_t>(n)));
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

// Nothing this program writes comes near this; an old file past it is not held in memory.
constexpr off_t kInPlaceLimit = off_t{64} << 20;

// The file itself is rewritten: its name, links, owner and mode stay as they are.
FileWrite write_in_place(FileCalls& c, const fs::path& target, std::string_view bytes) {
  Fd fd(c, c.open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd) return failed(errno);
  struct stat st{};
  if (c.fstat(fd.get(), &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return {false, not_a_file(st.st_mode, true)};
  if (st.st_size > kInPlaceLimit) return failed(EFBIG);

  std::string old(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < old.size()) {
    const ssize_t n =
        c.pread(fd.get(), old.data() + got, old.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(errno);  // nothing is written without the old bytes to put back
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  old.resize(got);

  int err = write_all(c, fd.get(), bytes);
  if (err == 0 && c.ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) err = errno;
  // A write by a user who may not keep set-id bits clears them; the file's owner sets them again.
  struct stat now{};
  if (err == 0 && c.fstat(fd.get(), &now) == 0 && (now.st_mode & 07777) != (st.st_mode & 07777)) {
    c.fchmod(fd.get(), st.st_mode & 07777);
  }
  if (err == 0 && c.fsync(fd.get()) != 0) err = errno;
  if (err == 0) return {true, {}};

  const bool back = write_all(c, fd.get(), old) == 0 &&
                    c.ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0 &&
                    c.fsync(fd.get()) == 0;
  return {false, reason_of(err) + (back ? "; rimesso il contenuto precedente"
                                        : "; il file pu\xF2 essere rimasto danneggiato")};
}

// Why the user may not write the file, or 0. Root passes every check of the file's mode, but a
// file nobody may write was made read-only on purpose, so for root the mode alone counts.
int write_refusal(FileCalls& c, const fs::path& file, const struct stat& st) {
  if (c.access_write(file.c_str()) != 0) return errno;
  if (::geteuid() == 0 && (st.st_mode & 0222) == 0) return EACCES;
  return 0;
}

int lock_waiting(FileCalls& c, int fd) {
  for (;;) {
    if (c.flock(fd, LOCK_EX) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// A temporary file beside the target, removed again unless it took the target's name.
class Temporary {
 public:
  explicit Temporary(FileCalls& c) : c_(c), fd_(c) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() { discard(); }

  // False when none could be made: error() says why. `locks` tells whether the folder takes locks.
  bool make(const fs::path& target, mode_t mode, bool& locks) {
    for (int attempt = 0; attempt < 16; ++attempt) {
      path_ = temporary_beside(target);
      fd_.reset(c_.open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (!fd_) {
        err_ = errno;
        if (err_ == EEXIST) continue;
        return false;
      }
      // Held until the rename, so no other save takes this file for a stale one. Without locks
      // no other save removes it either.
      locks = lock_waiting(c_, fd_.get()) == 0;
      if (!locks) return true;
      // One that took it just before the lock has removed it; the name is no longer this file's.
      struct stat held{}, named{};
      if (c_.fstat(fd_.get(), &held) == 0 && c_.lstat(path_.c_str(), &named) == 0 &&
          same_file(held, named)) {
        return true;
      }
      fd_.reset();
      err_ = EEXIST;
    }
    return false;
  }
  int fd() const { return fd_.get(); }
  int error() const { return err_; }
  const fs::path& path() const { return path_; }
  void discard() {
    if (fd_) c_.unlink(path_.c_str());
    fd_.reset();
  }
  // It has the target's name now.
  void renamed() { fd_.reset(); }

 private:
  FileCalls& c_;
  fs::path path_;
  Fd fd_;
  int err_ = 0;
};

// The temporary file of a replacement gets the old file's owner and group.
bool give_owner(FileCalls& c, int fd, const struct stat& old) {
  struct stat now{};
  if (c.fstat(fd, &now) != 0) return false;
  return (now.st_uid == old.st_uid && now.st_gid == old.st_gid) ||
         c.fchown(fd, old.st_uid, old.st_gid) == 0;
}

// What a list or get call of the extended attributes gives, asked again while it grows.
template <typename Call>
std::optional<std::string> attribute_bytes(Call call) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(size), '\0');
    const ssize_t got = call(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return out;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> attribute_names(std::optional<std::string> list) {
  if (!list) {
    // A file system without extended attributes has none to keep.
    if (errno == ENOTSUP) return std::vector<std::string>{};
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list->size();) {
    const std::size_t end = std::min(list->find('\0', at), list->size());
    if (end > at) names.push_back(list->substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// The ACL and extended attributes of `from` onto the open temporary file `to`, and none besides
// (a new file may take an ACL from its folder that the old one did not have). False when one of
// them could not be read or set.
bool copy_attributes(FileCalls& c, const fs::path& from, int to) {
  const char* source = from.c_str();
  const auto wanted = attribute_names(attribute_bytes(
      [&c, source](char* buf, std::size_t size) { return c.listxattr(source, buf, size); }));
  const auto present = attribute_names(attribute_bytes(
      [&c, to](char* buf, std::size_t size) { return c.flistxattr(to, buf, size); }));
  if (!wanted || !present) return false;
  for (const std::string& name : *present) {
    if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() &&
        c.fremovexattr(to, name.c_str()) != 0) {
      return false;
    }
  }
  for (const std::string& name : *wanted) {
    const char* n = name.c_str();
    const auto value = attribute_bytes(
        [&c, source, n](char* buf, std::size_t size) { return c.getxattr(source, n, buf, size); });
    if (!value) return false;
    // An attribute the system already gave it alike (a security label) is not set again.
    const auto has = attribute_bytes(
        [&c, to, n](char* buf, std::size_t size) { return c.fgetxattr(to, n, buf, size); });
    if (has == value) continue;
    if (c.fsetxattr(to, n, value->data(), value->size(), 0) != 0) return false;
  }
  return true;
}

// The bytes go to the temporary file, which then takes the target's name. `refused` tells a
// name that cannot be renamed over: a file mounted on its own (EBUSY), or on another device than
// its folder (EXDEV).
FileWrite write_by_rename(FileCalls& c, Temporary& tmp, const fs::path& target,
                          const struct stat* old, std::string_view bytes, bool& refused) {
  int err = write_all(c, tmp.fd(), bytes);
  // After the bytes, since a write by a user who may not keep set-id bits clears them.
  if (err == 0 && old && c.fchmod(tmp.fd(), old->st_mode & 07777) != 0) err = errno;
  // On the disk before it takes the old file's name, so a power cut leaves one of them whole.
  if (err == 0 && c.fsync(tmp.fd()) != 0) err = errno;
  if (err == 0 && c.rename(tmp.path().c_str(), target.c_str()) != 0) {
    err = errno;
    refused = err == EBUSY || err == EXDEV;
  }
  if (err != 0) return failed(err);
  tmp.renamed();
  // The new file is the one under the name from now on, whatever the folder's flush says.
  if (const int e = sync_folder(c, folder_of(target)); e != 0) return {true, reason_of(e)};
  return {true, {}};
}

}  // namespace

FileRead read_file(const std::string& path, std::uintmax_t max_read, FileCalls& c) {
  FileRead out;
  auto unreadable = [&out](std::string why, bool not_a_file_kind = false) {
    out.state = FileRead::State::unreadable;
    out.reason = std::move(why);
    out.not_a_file = not_a_file_kind;
    return out;
  };
  struct stat st{};
  if (c.stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return out;
    return unreadable(reason_of(errno, false));
  }
  // A FIFO or a device is never opened: opening one may wait for a writer, or act on a device.
  if (!S_ISREG(st.st_mode)) return unreadable(not_a_file(st.st_mode, false), true);
  // O_NONBLOCK still returns at once should the path have become a FIFO since.
  Fd fd(c, c.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd) return unreadable(reason_of(errno, false));
  if (c.fstat(fd.get(), &st) != 0) return unreadable(reason_of(errno, false));
  if (!S_ISREG(st.st_mode)) return unreadable(not_a_file(st.st_mode, false), true);

  std::string bytes;
  char chunk[1 << 16];
  while (bytes.size() < max_read) {
    const std::uintmax_t want = std::min<std::uintmax_t>(sizeof chunk, max_read - bytes.size());
    const ssize_t n = c.read(fd.get(), chunk, static_cast<std::size_t>(want));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(reason_of(errno, false));
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  out.state = FileRead::State::read;
  out.bytes = std::move(bytes);
  return out;
}

FileWrite replace_file(const std::string& path, std::string_view bytes, FileCalls& c) {
  const fs::path target = real_target(c, path);
  SaveFound found;
  struct stat old{};
  if (c.stat(target.c_str(), &old) == 0) {
    found.kind = S_ISREG(old.st_mode) ? SaveFound::Kind::file : SaveFound::Kind::other;
  } else if (errno != ENOENT) {
    return failed(errno);
  }
  const bool exists = found.kind == SaveFound::Kind::file;
  if (found.kind != SaveFound::Kind::other) remove_stale_temporaries(c, folder_of(target));

  int refusal = 0;
  if (exists) {
    found.more_links = old.st_nlink > 1;
    refusal = write_refusal(c, target, old);
    found.may_write = refusal == 0;
  }
  // A temporary file is made only where it can still change the way.
  Temporary tmp(c);
  if (found.kind == SaveFound::Kind::missing || (found.may_write && !found.more_links)) {
    // Never wider than the file it replaces, from the first moment.
    found.temporary = tmp.make(target, exists ? (old.st_mode & 0777) : 0666, found.locks);
    if (!found.temporary) refusal = tmp.error();
    found.owner_kept = found.temporary && (!exists || give_owner(c, tmp.fd(), old));
    found.attributes_kept =
        found.owner_kept && (!exists || copy_attributes(c, target, tmp.fd()));
  }
  SaveWay way = save_way(found);
  if (way == SaveWay::rename) {
    FileWrite w = write_by_rename(c, tmp, target, exists ? &old : nullptr, bytes,
                                  found.rename_refused);
    if (!found.rename_refused) return w;
    way = save_way(found);
    if (way == SaveWay::refuse) return w;
  }
  switch (way) {
    case SaveWay::rename: break;  // taken above
    case SaveWay::in_place: tmp.discard(); return write_in_place(c, target, bytes);
    case SaveWay::refuse: break;
  }
  return found.kind == SaveFound::Kind::other ? FileWrite{false, not_a_file(old.st_mode, true)}
                                              : failed(refusal);
}

std::string notice_saved_at_risk(const std::string& path, const FileWrite& written) {
  return "Salvataggio di " + path_for_notice(path) + " avvenuto, ma non confermato dal disco (" +
         written.reason + "): il file nuovo potrebbe andare perso con un'interruzione di corrente";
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
