#pragma once
// The system's file calls with the faults a test asks for: any call can be made to fail with an
// error number of the test's choice, and the disk can fill up part way through a write. Handed to
// a save or a read in place of the system's own calls.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "form/file_calls.h"

namespace vlt::test_support {

class FaultyFileCalls final : public SystemFileCalls {
 public:
  struct Call {
    // The call's name as in FileCalls, but "fsync folder" for the flush of a folder and "access"
    // for access_write.
    std::string_view name;
    std::string path;  // the file it acts on (the one an open file descriptor names)
    std::string to;    // the new name, for a rename
  };
  // Asked before every call: an error number makes the call fail with it, 0 lets it run.
  std::function<int(const Call&)> fault;

  // The disk fills once `bytes` more have been written: the write that reaches it stops there
  // and the next one fails with ENOSPC, after `seen` was shown the file being written. Space
  // then comes back (old bytes put back fit where they were). nullopt: no limit.
  void fill_disk_after(std::optional<std::size_t> bytes, std::function<void(int fd)> seen = {});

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

 private:
  // The error the test wants for this call, or 0; errno is set to it.
  int refused(std::string_view name, std::string path, std::string to = {});
  int refused(std::string_view name, int fd);

  std::optional<std::size_t> space_;
  std::function<void(int)> seen_;
};

}  // namespace vlt::test_support
