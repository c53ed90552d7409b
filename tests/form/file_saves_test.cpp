// Saves as shared folders and technicians' desks meet them: files their owner made read-only,
// folders that refuse locks, calls interrupted or failing, set-id bits, ACLs and extended
// attributes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../file_states.h"
#include "../netcodes/helpers.h"
#include "form/file_io.h"
#include "test_support/faulty_file_calls.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;
namespace st = file_states;
using netcodes::testing::TempFolder;

// File calls that fail where `fault` says, by the call's name.
struct CallFaults {
  explicit CallFaults(std::function<int(std::string_view)> f) {
    calls.fault = [f = std::move(f)](const test_support::FaultyFileCalls::Call& c) {
      return f(c.name);
    };
  }
  test_support::FaultyFileCalls calls;
};

ino_t inode_of(const std::string& path) {
  struct stat s{};
  return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

std::string outcome(const FileWrite& w) { return std::to_string(w.ok) + "|" + w.reason; }

// A file nobody may write is protected on purpose: no save replaces it, whoever saves, whatever its
// group.
TEST(Saving, AFileTheUserMayNotWriteIsNeverReplaced) {
  const st::User user = st::checker();
  struct Case {
    const char* who;
    bool as_checker;  // else the tests' own user (root in CI)
    gid_t group;
  };
  const Case cases[] = {
      {"the tests' own user", false, ::getegid()},
      {"the user's group", true, user.gid},
      {"another group", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    if (c.as_checker && !user.dropped && c.group != user.gid) {
      std::printf("skipped \"%s\": only root can give a file a group the user is not in\n", c.who);
      continue;
    }
    TempFolder dir;
    if (c.as_checker) st::give(dir.path().string());
    for (const char* name : {"data.net", "veltr.net", "prova.cnf"}) {
      SCOPED_TRACE(name);
      const std::string path = dir.file(name);
      st::put(path, "protected");
      if (c.as_checker) {
        st::give(path);
        if (::chown(path.c_str(), static_cast<uid_t>(-1), c.group) != 0) FAIL() << "chown";
      }
      fs::permissions(path, fs::perms(0444));
      const st::Seen before = st::seen(path);
      const ino_t inode = inode_of(path);
      const auto save = [&path] { return outcome(replace_file(path, "new")); };
      EXPECT_EQ(c.as_checker ? st::as_checker(save) : save(), "0|accesso negato");
      EXPECT_EQ(st::seen(path), before);
      EXPECT_EQ(inode_of(path), inode) << "the same file, not a replacement";
      EXPECT_EQ(st::temporaries(dir.path()), 0u);
    }
  }
}

// Network mounts without locking answer ENOLCK or EOPNOTSUPP: every save still works, leaves no
// temporary file of its own and leaves the stale ones alone, since none can be told from one
// being written.
TEST(Saving, AFolderThatRefusesLocksIsSavedIntoWithoutThem) {
  for (const int refusal : {ENOLCK, EOPNOTSUPP}) {
    SCOPED_TRACE(refusal);
    TempFolder dir;
    const std::string stale = dir.file(".vlt-0123456789abcdef.tmp");
    st::put(stale, "left by a save that was killed, or still being written");
    st::put(dir.file("data.net"), "old");
    CallFaults faults([refusal](std::string_view call) { return call == "flock" ? refusal : 0; });
    for (int save = 0; save < 3; ++save) {
      SCOPED_TRACE(save);
      EXPECT_EQ(outcome(replace_file(dir.file("nuovo.cnf"), "cnf " + std::to_string(save),
                                     faults.calls)),
                "1|");
      const ino_t before = inode_of(dir.file("data.net"));
      EXPECT_EQ(outcome(replace_file(dir.file("data.net"), "net " + std::to_string(save),
                                     faults.calls)),
                "1|");
      EXPECT_NE(inode_of(dir.file("data.net")), before) << "still through a temporary file";
      EXPECT_EQ(st::temporaries(dir.path()), 1u);
    }
    EXPECT_EQ(st::slurp(dir.file("nuovo.cnf")), "cnf 2");
    EXPECT_EQ(st::slurp(dir.file("data.net")), "net 2");
    EXPECT_TRUE(fs::exists(stale));
  }
}

TEST(Saving, AnInterruptedLockIsTriedAgain) {
  TempFolder dir;
  st::put(dir.file("data.net"), "old");
  int locks = 0;
  CallFaults faults([&locks](std::string_view call) {
    if (call != "flock") return 0;
    return ++locks == 1 ? EINTR : 0;
  });
  const ino_t before = inode_of(dir.file("data.net"));
  EXPECT_EQ(outcome(replace_file(dir.file("data.net"), "new", faults.calls)), "1|");
  EXPECT_EQ(locks, 2);
  EXPECT_NE(inode_of(dir.file("data.net")), before) << "through a temporary file";
  EXPECT_EQ(st::slurp(dir.file("data.net")), "new");
  EXPECT_EQ(st::temporaries(dir.path()), 0u);
}

// The new file has its name, but the name may not be on the disk: the save is done, at risk.
TEST(Saving, AFolderThatCannotBeFlushedIsDoneButAtRisk) {
  TempFolder dir;
  st::put(dir.file("data.net"), "old");
  CallFaults faults([](std::string_view call) { return call == "fsync folder" ? EIO : 0; });
  const FileWrite w = replace_file(dir.file("data.net"), "new", faults.calls);
  EXPECT_TRUE(w.ok);
  EXPECT_TRUE(w.at_risk());
  EXPECT_EQ(w.reason, "errore del disco");
  EXPECT_EQ(notice_saved_at_risk(dir.file("data.net"), w),
            "Salvataggio di " + dir.file("data.net") +
                " avvenuto, ma non confermato dal disco (errore del disco): il file nuovo potrebbe "
                "andare perso con un'interruzione di corrente");
  EXPECT_EQ(st::slurp(dir.file("data.net")), "new");
  EXPECT_EQ(st::temporaries(dir.path()), 0u);
}

// A file mounted on its own (EBUSY) or a name on another device (EXDEV) cannot be renamed over:
// it is written in place, its old bytes kept should that fail too. A new name that cannot be
// renamed into is not written, and says why in words.
TEST(Saving, ANameThatCannotBeRenamedOverIsWrittenInPlace) {
  struct Case {
    int error;
    const char* refusal;
  };
  const Case cases[] = {{EBUSY, "file in uso dal sistema"},
                        {EXDEV, "cartella su un altro disco"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TempFolder dir;
    const std::string path = dir.file("data.net");
    st::put(path, "old");
    const ino_t before = inode_of(path);
    CallFaults faults([&c](std::string_view call) { return call == "rename" ? c.error : 0; });
    EXPECT_EQ(outcome(replace_file(path, "new", faults.calls)), "1|");
    EXPECT_EQ(inode_of(path), before);
    EXPECT_EQ(st::slurp(path), "new");
    EXPECT_EQ(st::temporaries(dir.path()), 0u);

    EXPECT_EQ(outcome(replace_file(dir.file("nuovo.cnf"), "new", faults.calls)),
              std::string("0|") + c.refusal);
    EXPECT_FALSE(fs::exists(dir.file("nuovo.cnf")));
    EXPECT_EQ(st::temporaries(dir.path()), 0u);
  }
}

// A kill while saving a 0200 file leaves a temporary file its user may write but not read.
TEST(Saving, AStaleTemporaryFileTheUserCannotReadIsRemoved) {
  TempFolder dir;
  st::give(dir.path().string());
  const std::string stale = dir.file(".vlt-0123456789abcdef.tmp");
  st::put(stale, "left by a kill");
  st::give(stale);
  fs::permissions(stale, fs::perms(0200));
  EXPECT_EQ(st::as_checker([&dir] { return outcome(replace_file(dir.file("prova.cnf"), "new")); }),
            "1|");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(st::temporaries(dir.path()), 0u);
}

// The usual umask leaves 0600 and 0640 alone, so only other modes show a mode that was lost; a
// write by a user without the right to keep set-id bits clears them on the way.
TEST(Saving, EveryModeIsKept) {
  const st::User user = st::checker();
  for (const bool as_checker : {false, true}) {
    for (const bool in_place : {false, true}) {
      for (const unsigned mode : {0664u, 0606u, 02775u, 02664u, 0777u}) {
        SCOPED_TRACE(std::string(as_checker ? "as the checker, " : "as the tests, ") +
                     (in_place ? "in place, mode " : "through a temporary file, mode ") +
                     std::to_string(mode));
        TempFolder dir;
        const std::string path = dir.file("data.net");
        st::put(path, "old");
        if (as_checker) {
          st::give(dir.path().string());
          st::give(path);
        }
        if (in_place) fs::create_hard_link(path, dir.file("copia.net"));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const auto save = [&path] { return outcome(replace_file(path, "new")); };
        EXPECT_EQ(as_checker ? st::as_checker(save) : save(), "1|");
        const st::Seen after = st::seen(path);
        EXPECT_EQ(after.bytes, "new");
        EXPECT_EQ(after.mode, mode) << std::oct << after.mode;
        EXPECT_EQ(after.uid, as_checker ? user.uid : ::geteuid());
        EXPECT_EQ(st::temporaries(dir.path()), 0u);
      }
    }
  }
}

// The extended attribute that holds a POSIX ACL: a version, then (tag, permissions, id) entries
// sorted by tag and id.
std::string posix_acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  std::string out;
  auto put = [&out](auto value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
  };
  put(std::uint32_t{2});
  for (const auto& e : entries) {
    put(static_cast<std::uint16_t>(e[0]));
    put(static_cast<std::uint16_t>(e[1]));
    put(e[2]);
  }
  return out;
}

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "none: " + std::string(std::strerror(errno)) : std::string(value, static_cast<std::size_t>(n));
}

// rw for the owner and for user 4321, r for the group, nothing for others.
std::string sample_acl() {
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  return posix_acl({{0x01, 6, kNone}, {0x02, 6, 4321}, {0x04, 4, kNone}, {0x10, 6, kNone}, {0x20, 0, kNone}});
}

TEST(Saving, AnAclAndExtendedAttributesAreKept) {
  const std::string acl = sample_acl();
  TempFolder dir;
  const std::string path = dir.file("data.net");
  st::put(path, "old");
  if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "this file system takes no ACL here: " << std::strerror(errno);
  }
  if (::setxattr(path.c_str(), "user.vlt.nota", "tecnico", 7, 0) != 0) {
    GTEST_SKIP() << "this file system takes no extended attribute here: " << std::strerror(errno);
  }
  const st::Seen before = st::seen(path);
  ASSERT_EQ(outcome(replace_file(path, "new")), "1|");
  EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
  EXPECT_EQ(attribute(path, "user.vlt.nota"), "tecnico");
  EXPECT_EQ(st::seen(path).mode, before.mode);
  EXPECT_EQ(st::slurp(path), "new");
  EXPECT_EQ(st::temporaries(dir.path()), 0u);
}

// A new file takes its folder's default ACL; the replacement must end up with the target's own
// (here none), or a save would widen who may read the file.
TEST(Saving, AFoldersDefaultAclDoesNotReachTheReplacement) {
  const std::string acl = sample_acl();
  TempFolder dir;
  const std::string path = dir.file("data.net");
  st::put(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::string folder = dir.path().string();
  if (::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    std::printf("skipped: this file system takes no default ACL on a folder here: %s\n",
                std::strerror(errno));
    GTEST_SKIP() << "this file system takes no default ACL on a folder here";
  }
  // What any new file in the folder gets.
  st::put(dir.file("probe"), "");
  ASSERT_EQ(attribute(dir.file("probe"), "system.posix_acl_access"), acl);
  fs::remove(dir.file("probe"));

  ASSERT_EQ(outcome(replace_file(path, "new")), "1|");
  EXPECT_EQ(attribute(path, "system.posix_acl_access"), "none: " + std::string(std::strerror(ENODATA)));
  EXPECT_EQ(st::seen(path).mode, 0640u);
  EXPECT_EQ(st::slurp(path), "new");
  EXPECT_EQ(st::temporaries(dir.path()), 0u);
}

// Only the system may set a "security." attribute, but every user reads it: such a file is
// written in place, so that it keeps the attribute.
TEST(Saving, AnAttributeThatCannotBeCopiedIsKeptByWritingInPlace) {
  if (!st::checker().dropped) GTEST_SKIP() << "needs root to set a security attribute";
  TempFolder dir;
  st::give(dir.path().string());
  const std::string path = dir.file("data.net");
  st::put(path, "old");
  st::give(path);
  if (::setxattr(path.c_str(), "security.vlt_test", "1", 1, 0) != 0) {
    GTEST_SKIP() << "this file system takes no security attribute here: " << std::strerror(errno);
  }
  const ino_t before = inode_of(path);
  EXPECT_EQ(st::as_checker([&path] { return outcome(replace_file(path, "new")); }), "1|");
  EXPECT_EQ(inode_of(path), before);
  EXPECT_EQ(attribute(path, "security.vlt_test"), "1");
  EXPECT_EQ(st::slurp(path), "new");
  EXPECT_EQ(st::temporaries(dir.path()), 0u);
}

}  // namespace
}  // namespace vlt
