/*
 * Wraps each system file call so that a test's `fault` hook can refuse it first: every override
 * passes refused the call's name and the path it acts on. If the hook gives a nonzero number, the
 * override returns -1 with errno set; otherwise it runs the SystemFileCalls version. pwrite also
 * counts bytes against the optional budget set by fill_disk_after.
 */
#include "test_support/faulty_file_calls.h"

#include <unistd.h>

#include <cerrno>

namespace vlt::test_support {

using Base = SystemFileCalls;

// Without a hook nothing is refused and errno is untouched; a nonzero answer is both returned and
// left in errno, so the caller's -1 carries it.
int FaultyFileCalls::refused(std::string_view name, std::string path, std::string to) {
  if (!fault) return 0;
  const int err = fault(Call{name, std::move(path), std::move(to)});
  if (err != 0) errno = err;
  return err;
}

// A descriptor becomes its file's path through the Linux /proc/self/fd link; the lookup runs only
// when a hook is set.
int FaultyFileCalls::refused(std::string_view name, int fd) {
  if (!fault) return 0;
  char buf[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // This is the real ::readlink, not the override, so the lookup is never offered to the hook; it
  // adds no terminating null, hence the explicit length, and a failed lookup hands the hook an
  // empty path.
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
  return refused(name, n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string());
}

// A new call replaces any earlier budget and callback; nullopt removes the limit.
void FaultyFileCalls::fill_disk_after(std::optional<std::size_t> bytes,
                                      std::function<void(int fd)> seen) {
  space_ = bytes;
  seen_ = std::move(seen);
}

int FaultyFileCalls::open(const char* path, int flags, mode_t mode) {
  return refused("open", path) ? -1 : Base::open(path, flags, mode);
}
int FaultyFileCalls::close(int fd) { return refused("close", fd) ? -1 : Base::close(fd); }
int FaultyFileCalls::stat(const char* path, struct stat* st) {
  return refused("stat", path) ? -1 : Base::stat(path, st);
}
int FaultyFileCalls::lstat(const char* path, struct stat* st) {
  return refused("lstat", path) ? -1 : Base::lstat(path, st);
}
int FaultyFileCalls::fstat(int fd, struct stat* st) {
  return refused("fstat", fd) ? -1 : Base::fstat(fd, st);
}
ssize_t FaultyFileCalls::readlink(const char* path, char* buf, std::size_t size) {
  return refused("readlink", path) ? -1 : Base::readlink(path, buf, size);
}
ssize_t FaultyFileCalls::read(int fd, void* buf, std::size_t size) {
  return refused("read", fd) ? -1 : Base::read(fd, buf, size);
}
ssize_t FaultyFileCalls::pread(int fd, void* buf, std::size_t size, off_t at) {
  return refused("pread", fd) ? -1 : Base::pread(fd, buf, size, at);
}
ssize_t FaultyFileCalls::pwrite(int fd, const void* buf, std::size_t size, off_t at) {
  if (refused("pwrite", fd)) return -1;
  // Example: with a budget of 10, writes of 6, 6 and 6 bytes write 6, then 4 (budget now 0), then
  // the third fails with ENOSPC; zero-byte writes never touch the budget.
  if (space_ && size > 0) {
    if (*space_ == 0) {
      if (seen_) seen_(fd);
      // Clearing both here lets every later write run unlimited.
      space_.reset();
      seen_ = {};
      errno = ENOSPC;
      return -1;
    }
    if (size > *space_) size = *space_;
  }
  const ssize_t n = Base::pwrite(fd, buf, size, at);
  // Only bytes the system really wrote are subtracted, so a short write keeps the rest of the
  // budget.
  if (space_ && n > 0) *space_ -= static_cast<std::size_t>(n);
  return n;
}
int FaultyFileCalls::fsync(int fd) {
  struct stat st{};
  // The base fstat is used, so this check is never offered to the hook; a failed fstat counts as a
  // plain file.
  const bool folder = Base::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  return refused(folder ? "fsync folder" : "fsync", fd) ? -1 : Base::fsync(fd);
}
int FaultyFileCalls::ftruncate(int fd, off_t size) {
  return refused("ftruncate", fd) ? -1 : Base::ftruncate(fd, size);
}
int FaultyFileCalls::fchmod(int fd, mode_t mode) {
  return refused("fchmod", fd) ? -1 : Base::fchmod(fd, mode);
}
int FaultyFileCalls::fchown(int fd, uid_t uid, gid_t gid) {
  return refused("fchown", fd) ? -1 : Base::fchown(fd, uid, gid);
}
int FaultyFileCalls::rename(const char* from, const char* to) {
  return refused("rename", from, to) ? -1 : Base::rename(from, to);
}
int FaultyFileCalls::unlink(const char* path) {
  return refused("unlink", path) ? -1 : Base::unlink(path);
}
int FaultyFileCalls::flock(int fd, int operation) {
  return refused("flock", fd) ? -1 : Base::flock(fd, operation);
}
int FaultyFileCalls::access_write(const char* path) {
  return refused("access", path) ? -1 : Base::access_write(path);
}
ssize_t FaultyFileCalls::listxattr(const char* path, char* list, std::size_t size) {
  return refused("listxattr", path) ? -1 : Base::listxattr(path, list, size);
}
ssize_t FaultyFileCalls::flistxattr(int fd, char* list, std::size_t size) {
  return refused("flistxattr", fd) ? -1 : Base::flistxattr(fd, list, size);
}
ssize_t FaultyFileCalls::getxattr(const char* path, const char* name, void* value,
                                  std::size_t size) {
  return refused("getxattr", path) ? -1 : Base::getxattr(path, name, value, size);
}
ssize_t FaultyFileCalls::fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return refused("fgetxattr", fd) ? -1 : Base::fgetxattr(fd, name, value, size);
}
int FaultyFileCalls::fsetxattr(int fd, const char* name, const void* value, std::size_t size,
                               int flags) {
  return refused("fsetxattr", fd) ? -1 : Base::fsetxattr(fd, name, value, size, flags);
}
int FaultyFileCalls::fremovexattr(int fd, const char* name) {
  return refused("fremovexattr", fd) ? -1 : Base::fremovexattr(fd, name);
}

}  // namespace vlt::test_support
