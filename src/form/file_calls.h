#pragma once
// The system calls that reading and saving a file make, behind one interface: the program always
// uses system_file_calls(); a test hands a save or a read another one that makes some of them
// fail. Each call takes and gives what the POSIX call does (-1 and errno on failure).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace vlt {

class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual int stat(const char* path, struct stat* st) = 0;
  virtual int lstat(const char* path, struct stat* st) = 0;
  virtual int fstat(int fd, struct stat* st) = 0;
  virtual ssize_t readlink(const char* path, char* buf, std::size_t size) = 0;
  virtual ssize_t read(int fd, void* buf, std::size_t size) = 0;
  virtual ssize_t pread(int fd, void* buf, std::size_t size, off_t at) = 0;
  virtual ssize_t pwrite(int fd, const void* buf, std::size_t size, off_t at) = 0;
  virtual int fsync(int fd) = 0;
  virtual int ftruncate(int fd, off_t size) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int fchown(int fd, uid_t uid, gid_t gid) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int unlink(const char* path) = 0;
  virtual int flock(int fd, int operation) = 0;
  // Whether the effective user may write `path` (faccessat with AT_EACCESS).
  virtual int access_write(const char* path) = 0;
  virtual ssize_t listxattr(const char* path, char* list, std::size_t size) = 0;
  virtual ssize_t flistxattr(int fd, char* list, std::size_t size) = 0;
  virtual ssize_t getxattr(const char* path, const char* name, void* value, std::size_t size) = 0;
  virtual ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size) = 0;
  virtual int fsetxattr(int fd, const char* name, const void* value, std::size_t size,
                        int flags) = 0;
  virtual int fremovexattr(int fd, const char* name) = 0;
};

// The system's own calls, nothing added.
class SystemFileCalls : public FileCalls {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  int close(int fd) override;
  int stat(const char* path, struct stat* st) override;
  int lstat(const char* path, struct stat* st) override;
  int fstat(int fd, struct stat* st) override;
  ssize_t readlink(const char* path, char* buf, std::size_t size) override;
  ssize_t read(int fd, void* buf, std::size_t size) override;
  ssize_t pread(int fd, void* buf, std::size_t size, off_t at) override;
  ssize_t pwrite(int fd, const void* buf, std::size_t size, off_t at) override;
  int fsync(int fd) override;
  int ftruncate(int fd, off_t size) override;
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t uid, gid_t gid) override;
  int rename(const char* from, const char* to) override;
  int unlink(const char* path) override;
  int flock(int fd, int operation) override;
  int access_write(const char* path) override;
  ssize_t listxattr(const char* path, char* list, std::size_t size) override;
  ssize_t flistxattr(int fd, char* list, std::size_t size) override;
  ssize_t getxattr(const char* path, const char* name, void* value, std::size_t size) override;
  ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size) override;
  int fsetxattr(int fd, const char* name, const void* value, std::size_t size,
                int flags) override;
  int fremovexattr(int fd, const char* name) override;
};

// The one the program uses.
FileCalls& system_file_calls();

}  // namespace vlt
