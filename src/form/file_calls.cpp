/*
 * Implements the file-call interface by forwarding each method straight to the POSIX or Linux call
 * of the same name, which returns that call's result and leaves errno as it set it.
 * system_file_calls hands out one shared instance, and a test may pass a different FileCalls in
 * its place.
 */
#include "form/file_calls.h"

#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

namespace vlt {

// open uses mode only when flags create a file; otherwise the value is ignored.
int SystemFileCalls::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int SystemFileCalls::close(int fd) { return ::close(fd); }
int SystemFileCalls::stat(const char* path, struct stat* st) { return ::stat(path, st); }
int SystemFileCalls::lstat(const char* path, struct stat* st) { return ::lstat(path, st); }
int SystemFileCalls::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
// readlink writes no terminating zero into buf; the returned count is the only length of the
// result.
ssize_t SystemFileCalls::readlink(const char* path, char* buf, std::size_t size) {
  return ::readlink(path, buf, size);
}
ssize_t SystemFileCalls::read(int fd, void* buf, std::size_t size) { return ::read(fd, buf, size); }
ssize_t SystemFileCalls::pread(int fd, void* buf, std::size_t size, off_t at) {
  return ::pread(fd, buf, size, at);
}
ssize_t SystemFileCalls::pwrite(int fd, const void* buf, std::size_t size, off_t at) {
  return ::pwrite(fd, buf, size, at);
}
int SystemFileCalls::fsync(int fd) { return ::fsync(fd); }
int SystemFileCalls::ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int SystemFileCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SystemFileCalls::fchown(int fd, uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); }
int SystemFileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int SystemFileCalls::unlink(const char* path) { return ::unlink(path); }
int SystemFileCalls::flock(int fd, int operation) { return ::flock(fd, operation); }
int SystemFileCalls::access_write(const char* path) {
  // AT_EACCESS checks with the effective rather than the real user and group ids, and AT_FDCWD
  // resolves a relative path from the current directory.
  return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS);
}
// With size 0 the list and get calls return the buffer size they need instead of filling one,
// which lets a caller ask first and then read.
ssize_t SystemFileCalls::listxattr(const char* path, char* list, std::size_t size) {
  return ::listxattr(path, list, size);
}
ssize_t SystemFileCalls::flistxattr(int fd, char* list, std::size_t size) {
  return ::flistxattr(fd, list, size);
}
ssize_t SystemFileCalls::getxattr(const char* path, const char* name, void* value,
                                  std::size_t size) {
  return ::getxattr(path, name, value, size);
}
ssize_t SystemFileCalls::fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return ::fgetxattr(fd, name, value, size);
}
int SystemFileCalls::fsetxattr(int fd, const char* name, const void* value, std::size_t size,
                               int flags) {
  return ::fsetxattr(fd, name, value, size, flags);
}
int SystemFileCalls::fremovexattr(int fd, const char* name) { return ::fremovexattr(fd, name); }

FileCalls& system_file_calls() {
  // A function-local static is built once, on the first call, with thread-safe initialisation, and
  // it lives until the program exits.
  static SystemFileCalls calls;
  return calls;
}

}  // namespace vlt
