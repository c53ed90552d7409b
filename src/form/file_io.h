#pragma once
// Whole-file reading and replacing, byte for byte, for every file the program reads or writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/file_calls.h"

namespace vlt {

struct FileRead {
  enum class State {
    read,        // `bytes` holds the file's beginning
    missing,     // nothing at that path
    unreadable,  // something is there but cannot be read: `reason` says why
  };
  State state = State::missing;
  std::string bytes;
  std::string reason;  // in Italian and Latin-1, for a notice
  bool not_a_file = false;  // unreadable as a folder, a FIFO or a device
  bool read() const { return state == State::read; }
  bool unreadable() const { return state == State::unreadable; }
};

// The first `max_read` bytes of the file at `path` (a symbolic link is followed). Only a regular
// file is opened, and never in a way that can wait: a folder, a FIFO or a device is unreadable
// without being opened, and so is a file this process may not read.
FileRead read_file(const std::string& path, std::uintmax_t max_read,
                   FileCalls& calls = system_file_calls());

struct FileWrite {
  bool ok = false;  // the new bytes are the file's
  // Why it failed, in Italian and Latin-1, for a notice. When ok, why the new file may yet be
  // lost: it has its name, but the folder could not be flushed, so a power cut may take it.
  std::string reason;
  bool at_risk() const { return ok && !reason.empty(); }
};

// The notice of a save that is done but `at_risk()`; the same for every file.
std::string notice_saved_at_risk(const std::string& path, const FileWrite& written);

// Writes `bytes` over the file at `path`, so that an interruption at any point leaves the old or
// the new file whole. A symbolic link is followed (the file it points at is written); only a
// regular file is ever written over, and never one the user may not write (root included: a file
// nobody may write stays as it is).
//
// The bytes go to a new temporary file beside the target, created with the target's mode, given
// its owner and group, ACL and extended attributes, flushed to the disk and renamed over it; the
// folder is flushed after. Where no temporary file can be created there, where it could not keep
// the owner or an attribute, or where the target has further hard links, the target is written in
// place instead, its old bytes kept in memory and put back when the write fails; so is one whose
// name cannot be renamed over (a file mounted on its own, a name on another device). Temporary files
// left in the folder by an earlier write that was cut short are removed first; in a folder that
// takes no locks they cannot be told from a write still running, and stay. The choice of the way
// is save_way() (form/save_way.h). Every system call goes through `calls`.
FileWrite replace_file(const std::string& path, std::string_view bytes,
                       FileCalls& calls = system_file_calls());

// A path as a notice shows it: Latin-1, one byte per character like every text of the program; a
// character Latin-1 lacks shows as '?'.
std::string path_for_notice(const std::string& path);

}  // namespace vlt
