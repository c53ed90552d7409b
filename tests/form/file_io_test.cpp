/*
 * Exercises read_file and replace_file on real files in a fresh temporary folder, checking each
 * reason text and what is left on disk afterwards. A save is expected to go through a hidden
 * temporary file renamed over the target, or to write the target in place when it has another hard
 * link or when its folder, owner or mode cannot be carried by a new file; in place, a failed write
 * puts the old bytes back. Faults come from FaultyFileCalls, a file size limit, SIGKILL at random
 * moments and a strace of the save; checks needing another user run through
 * file_states::as_checker.
 */
#include "form/file_io.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../file_states.h"
#include "../temp_folder.h"
#include "test_support/faulty_file_calls.h"

namespace vlt {
namespace {

namespace fs = std::filesystem;

// entries() counts what the folder holds, which is how most tests see that no temporary file
// stayed behind.
class Folder : public ::testing::Test {
 protected:
  std::string file(const char* name) const { return temp.file(name); }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  std::size_t entries() const { return temp.entries(); }

  test_support::TempFolder temp{"vlt_file_io_"};
  fs::path dir = temp.path();
};

// Every byte value, NUL included, must come back unchanged, and the single entry left shows the
// temporary file was renamed away.
TEST_F(Folder, ReplacingKeepsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  put(file("old"), "old content");
  ASSERT_TRUE(replace_file(file("old"), all).ok);
  EXPECT_EQ(slurp(file("old")), all);
  EXPECT_EQ(entries(), 1u);
}

// The folder keeps its content and remains the only entry; a path whose folders do not exist fails
// with its own reason.
TEST_F(Folder, AFailureKeepsTheTargetAndLeavesNoTemporaryFile) {
  // A folder in place of the file: it cannot be replaced by a file.
  fs::create_directory(file("data.net"));
  put(file("data.net") + "/inside", "kept");
  const FileWrite busy = replace_file(file("data.net"), "new");
  EXPECT_FALSE(busy.ok);
  EXPECT_EQ(busy.reason, "al suo posto c'\xE8 una cartella");
  EXPECT_EQ(slurp(file("data.net") + "/inside"), "kept");
  EXPECT_EQ(entries(), 1u);

  const FileWrite nowhere = replace_file(file("no/such/folder/data.net"), "new");
  EXPECT_FALSE(nowhere.ok);
  EXPECT_EQ(nowhere.reason, "cartella inesistente");
}

// The link itself stays a link; the save reaches the file it leads to and keeps that file's 0600
// mode.
TEST_F(Folder, ALinkIsFollowedAndPermissionsAreKept) {
  fs::create_directory(dir / "real");
  put(file("real/data.net"), "old");
  fs::permissions(file("real/data.net"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real/data.net", file("data.net"));
  ASSERT_TRUE(replace_file(file("data.net"), "new").ok);
  EXPECT_TRUE(fs::is_symlink(file("data.net")));
  EXPECT_EQ(slurp(file("real/data.net")), "new");
  EXPECT_EQ(fs::status(file("real/data.net")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// Handing the folder to the checker lets nobody, under root, reach the files made in it.
TEST_F(Folder, ReadingTellsAMissingFileFromOneThatCannotBeRead) {
  namespace st = file_states;
  st::give(dir.string());
  struct Case {
    st::State state;
    std::string shown;  // state | reason | bytes, the checker reading at most 4 bytes
  };
  const Case cases[] = {
      {st::State::missing, "missing||"},
      {st::State::empty, "read||"},
      {st::State::bytes, "read||0123"},
      {st::State::link, "read||0123"},
      {st::State::unreadable, "unreadable|accesso negato|"},
      {st::State::folder, "unreadable|\xE8 una cartella|"},
      {st::State::fifo, "unreadable|non \xE8 un file ordinario|"},  // and it does not wait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(st::name_of(c.state));
    // The name is f plus the state's number, one file per state; State::bytes is the seventh, so
    // its file is f6.
    const std::string path = file(("f" + std::to_string(static_cast<int>(c.state))).c_str());
    st::make(path, c.state, "0123456789");
    // A read that blocked, as on a FIFO, would show as hung after ten seconds instead of the
    // expected text.
    EXPECT_EQ(st::as_checker([&path] {
                const FileRead r = read_file(path, 4);
                const char* state = r.read() ? "read" : r.unreadable() ? "unreadable" : "missing";
                return std::string(state) + "|" + r.reason + "|" + r.bytes;
              }),
              c.shown);
  }
  // /dev/null opens and reads without error, yet is refused as not being a regular file.
  EXPECT_EQ(read_file("/dev/null", 4).reason, "non \xE8 un file ordinario");
  // A real read error: nothing is mapped at the start of a process's memory.
  const FileRead io = read_file("/proc/self/mem", 4);
  EXPECT_TRUE(io.unreadable());
  EXPECT_EQ(io.reason, "errore del disco");
  // With a limit of 100, more than the file's ten bytes, the whole content comes back.
  EXPECT_EQ(read_file(file("f6"), 100).bytes, "0123456789");
}

// A FIFO stays a FIFO and no temporary file is left beside it.
TEST_F(Folder, WhatIsNotARegularFileIsNeverWrittenOver) {
  ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
  const FileWrite fifo = replace_file(file("fifo"), "new");
  EXPECT_FALSE(fifo.ok);
  EXPECT_EQ(fifo.reason, "non \xE8 un file ordinario");
  EXPECT_TRUE(fs::is_fifo(file("fifo")));
  EXPECT_EQ(entries(), 1u);
}

// Both names seeing the new bytes, with two links still counted, means the same inode was written
// in place, not replaced.
TEST_F(Folder, OwnerGroupModeAndHardLinksAreKept) {
  put(file("data.net"), "old");
  fs::permissions(file("data.net"), fs::perms(0640));
  fs::create_hard_link(file("data.net"), file("copia.net"));
  ASSERT_TRUE(replace_file(file("data.net"), "new").ok);
  EXPECT_EQ(slurp(file("copia.net")), "new") << "both names still lead to one file";
  EXPECT_EQ(fs::hard_link_count(file("data.net")), 2u);
  EXPECT_EQ(fs::status(file("data.net")).permissions(), fs::perms(0640));
  EXPECT_EQ(entries(), 2u);

  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  // As a program started through sudo finds the user's file, also behind a symbolic link.
  for (const bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "through a link" : "the file itself");
    const std::string real = file("veltr.net");
    put(real, "old");
    fs::permissions(real, fs::perms(0600));
    // The ids 4321:8765 belong to no one; the save must carry them, and mode 0600, onto what the
    // file becomes.
    ASSERT_EQ(::chown(real.c_str(), 4321, 8765), 0);
    if (through_link) fs::create_symlink("veltr.net", file("link.net"));
    ASSERT_TRUE(replace_file(through_link ? file("link.net") : real, "new").ok);
    const file_states::Seen after = file_states::seen(real);
    EXPECT_EQ(after.bytes, "new");
    EXPECT_EQ(after.uid, 4321u);
    EXPECT_EQ(after.gid, 8765u);
    EXPECT_EQ(after.mode, 0600u);
    fs::remove(real);
    fs::remove(file("link.net"));
  }
}

// With root, nobody cannot create files in this 0755 folder owned by root; without root, the child
// closes the folder to 0555 itself, so in both runs only writing in place can succeed.
TEST_F(Folder, AFolderThatTakesNoNewFilesIsWrittenInPlace) {
  namespace st = file_states;
  // The folder stays the tests' own and closed to new files; the file is the checker's.
  fs::permissions(dir, fs::perms(0755));
  const std::string path = file("data.net");
  st::make(path, st::State::bytes, "old content");
  st::make(file("chiuso.net"), st::State::unreadable, "locked");
  const bool close_in_child = !st::checker().dropped;  // without root, the user closes it
  const std::string shown = st::as_checker([&] {
    if (close_in_child) fs::permissions(dir, fs::perms(0555));
    const FileWrite open = replace_file(path, "new");
    const FileWrite closed = replace_file(file("chiuso.net"), "new");
    // Reopening the folder only matters when the child closed it; when nobody runs it the chmod
    // fails and the error is ignored.
    std::error_code ec;  // nobody may not, and need not
    fs::permissions(dir, fs::perms(0755), ec);
    return std::to_string(open.ok) + "|" + open.reason + "|" + std::to_string(closed.ok) + "|" +
           closed.reason;
  });
  // The open file is written with its 0640 kept, while the unreadable one, root's 0600 or the
  // user's own mode 0, is refused and keeps its bytes.
  EXPECT_EQ(shown, "1||0|accesso negato");
  EXPECT_EQ(slurp(path), "new");
  EXPECT_EQ(st::seen(path).mode, 0640u);
  EXPECT_EQ(st::seen(file("chiuso.net")).bytes, "locked");
  EXPECT_EQ(st::temporaries(dir), 0u);
}

// A 0666 file of root in nobody's folder: nobody may write it but could not make a replacement
// belong to root, so it must be written in place, keeping uid 0 and the mode.
TEST_F(Folder, AFileWhoseOwnerCannotBeKeptIsWrittenInPlace) {
  namespace st = file_states;
  if (!st::checker().dropped) GTEST_SKIP() << "needs root to set up a file of another user";
  st::give(dir.string());
  const std::string path = file("data.net");
  put(path, "root's");
  fs::permissions(path, fs::perms(0666));
  EXPECT_EQ(st::as_checker([&] { return replace_file(path, "new").reason; }), "");
  const st::Seen after = st::seen(path);
  EXPECT_EQ(after.bytes, "new");
  EXPECT_EQ(after.uid, 0u);
  EXPECT_EQ(after.mode, 0666u);
  EXPECT_EQ(st::temporaries(dir), 0u);
}

// Every cut of the new bytes, through a temporary file and in place (a file with two names).
TEST_F(Folder, EveryWriteCutShortLeavesTheOldFileWholeAndNothingWider) {
  const std::string old = "the old content, kept whole";
  const std::string fresh = "the new content, somewhat longer than the old one";
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "through a temporary file");
    const std::string path = file("veltr.net");
    put(path, old);
    fs::permissions(path, fs::perms(0600));
    if (in_place) fs::create_hard_link(path, file("altro.net"));
    const file_states::Seen before = file_states::seen(path);
    // Every n from 0 to one short of the new length, so each cut leaves at least one byte
    // unwritten.
    for (std::size_t n = 0; n < fresh.size(); ++n) {
      SCOPED_TRACE(n);
      unsigned widest = 0;
      bool owner_kept = true;
      test_support::FaultyFileCalls calls;
      // The callback fstats the descriptor it is given, gathering every mode bit it had and
      // whether the owner ever differed from the old file's.
      calls.fill_disk_after(n, [&](int fd) {
        struct stat st{};
        ASSERT_EQ(::fstat(fd, &st), 0);
        widest |= st.st_mode & 0777;
        owner_kept = owner_kept && st.st_uid == before.uid && st.st_gid == before.gid;
      });
      const FileWrite w = replace_file(path, fresh, calls);
      EXPECT_FALSE(w.ok);
      EXPECT_EQ(w.reason,
                in_place ? "disco pieno; rimesso il contenuto precedente" : "disco pieno");
      // Seen compares kind, mode, owner and bytes, so the old file must be untouched in all four.
      EXPECT_EQ(file_states::seen(path), before);
      // The file is 0600, so a temporary file created 0644 would leave 0044 here.
      EXPECT_EQ(widest & ~before.mode, 0u) << "a file being written was readable by more people";
      EXPECT_TRUE(owner_kept);
      EXPECT_EQ(file_states::temporaries(dir), 0u);
    }
    // Once the faults are gone, the same save succeeds, so no failed attempt left anything in the
    // way.
    ASSERT_TRUE(replace_file(path, fresh).ok);
    EXPECT_EQ(slurp(path), fresh);
    fs::remove(path);
    fs::remove(file("altro.net"));
  }
}

// The hard link forces a write in place; the limit ends with its scope, before the checks run.
TEST_F(Folder, AnInPlaceWriteThatCannotPutTheOldBytesBackSaysSo) {
  const std::string path = file("data.net");
  put(path, std::string(300, 'o'));
  fs::create_hard_link(path, file("altro.net"));
  FileWrite w;
  {
    file_states::FileSizeLimit limit(100);  // bites the new bytes and the old ones alike
    w = replace_file(path, std::string(300, 'n'));
  }
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.reason, "file troppo grande; il file pu\xF2 essere rimasto danneggiato");
}

// The unlocked name of sixteen hex digits is removed, the one flocked here is kept as a save still
// running, and a name not of this program's form is left alone.
TEST_F(Folder, TemporaryFilesLeftByAnInterruptedWriteGoAtTheNextWrite) {
  put(file(".vlt-0123456789abcdef.tmp"), "left by a write that was killed");
  put(file(".vlt-fedcba9876543210.tmp"), "a write still running holds it");
  put(file(".vlt-notours.tmp"), "not a name this program gives");
  const int held = ::open(file(".vlt-fedcba9876543210.tmp").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_TRUE(replace_file(file("data.net"), "new").ok);
  ::close(held);
  EXPECT_FALSE(fs::exists(file(".vlt-0123456789abcdef.tmp")));
  EXPECT_TRUE(fs::exists(file(".vlt-fedcba9876543210.tmp")));
  EXPECT_TRUE(fs::exists(file(".vlt-notours.tmp")));
}

// Saves killed with SIGKILL at random moments: whatever the moment, the file is the old or the
// new one whole, and a temporary file left behind was never wider than the file's own mode.
TEST_F(Folder, SavesKilledAtAnyMomentLeaveOneWholeFile) {
  const std::string path = file("veltr.net");
  const std::string first(100, 'a'), second(3000, 'b'), third(40, 'c');
  put(path, first);
  fs::permissions(path, fs::perms(0600));
  // A fixed seed repeats the same kill moments on every run.
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> pause_us(0, 4000);
  int left_behind = 0;
  for (int kill = 0; kill < 40; ++kill) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child saves for ever, alternating the 40 and 3000 byte contents, until it is killed.
      for (int i = 0;; ++i) replace_file(path, i % 2 ? second : third);
    }
    ::usleep(static_cast<useconds_t>(pause_us(gen)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = slurp(path);
    EXPECT_TRUE(now == first || now == second || now == third) << now.size() << " bytes";
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path() == fs::path(path)) continue;
      ++left_behind;
      // Anything left beside the file may carry no permission bit beyond the file's 0600.
      EXPECT_EQ(fs::status(e.path()).permissions() & ~fs::perms(0600), fs::perms::none);
    }
    // At most the file and one temporary file, since the next save clears earlier leftovers.
    EXPECT_LE(entries(), 2u);
  }
  ASSERT_TRUE(replace_file(path, first).ok);
  EXPECT_EQ(entries(), 1u) << "the next save removes what the killed ones left";
  RecordProperty("kills_that_left_a_temporary_file", left_behind);
}

// A power cut after the save must find the new bytes: they reach the disk before the file takes
// its name, and the name itself is flushed with its folder right after.
TEST_F(Folder, ASaveIsOnTheDiskBeforeAndAfterItsRename) {
  // Set only when this test runs itself under strace: one save, then nothing to check.
  if (const char* folder = std::getenv("VLT_SAVE_FOLDER")) {  // this test again, under strace
    ASSERT_TRUE(replace_file(std::string(folder) + "/data.net", "new").ok);
    return;
  }
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::string log = file("trace");
  put(file("data.net"), "old");
  // The leak checker of a sanitized build cannot run under a tracer.
  const std::string command = "VLT_SAVE_FOLDER=" + dir.string() + " ASAN_OPTIONS=detect_leaks=0" +
                              " strace -f -e trace=openat,fsync,rename,renameat,renameat2" +
                              " -o " + log + " " +
                              fs::read_symlink("/proc/self/exe").string() +
                              " --gtest_filter=Folder.ASaveIsOnTheDiskBeforeAndAfterItsRename"
                              " >/dev/null 2>&1";
  // The run goes through the shell, so a tracer that is refused, for example inside a container,
  // skips the test.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "strace cannot trace here";

  // The steps of the save in order, each descriptor standing for what it was last opened on.
  std::vector<std::string> steps;
  std::map<std::string, std::string> opened;
  std::istringstream lines(slurp(log));
  for (std::string line; std::getline(lines, line);) {
    // The text after the last '=' is the call's result with its leading space, as " 5" for a
    // descriptor.
    const std::string result = line.substr(line.rfind('=') + 1);
    auto has = [&line](const std::string& part) { return line.find(part) != std::string::npos; };
    if (has("openat(")) {
      const bool temporary = has("/.vlt-") && has("O_CREAT");
      const bool folder = has("\"" + dir.string() + "\"") && has("O_DIRECTORY");
      opened[result] = temporary ? "file" : folder ? "folder" : "other";
      if (temporary) steps.push_back("create");
    } else if (has("rename") && has("/data.net\"") && has(") = 0")) {
      steps.push_back("rename");
    } else if (has("fsync(")) {
      const std::string fd = line.substr(line.find("fsync(") + 6);
      // For fsync(5) the key is " 5", matching the result saved when that descriptor was opened.
      steps.push_back("flush " + opened[" " + fd.substr(0, fd.find(')'))]);
    }
  }
  // The bytes are flushed before the rename gives them the name, and the folder right after.
  EXPECT_EQ(steps, (std::vector<std::string>{"create", "flush file", "rename", "flush folder"}));
  EXPECT_EQ(slurp(file("data.net")), "new");
}

// Notices are Latin-1 like every text of the program, whatever the file system's encoding.
TEST(PathForNotice, IsLatin1) {
  // Each whole UTF-8 sequence outside Latin-1 becomes one "?", as four bytes then z give ?z; a
  // byte that starts no valid sequence, or one cut short, gives a "?" too.
  struct Case {
    std::string path;  // UTF-8, as the file system gives it
    std::string shown;
  };
  const Case cases[] = {
      {"/dati/citt\xC3\xA0/data.net", "/dati/citt\xE0/data.net"},
      {"/\xC3\xBF\xC2\xB0", "/\xFF\xB0"},
      {"/\xE2\x82\xAC", "/?"},      // the euro sign has no Latin-1 byte
      {"/caff\xE8/x", "/caff?/x"},  // not UTF-8: a mark for the stray byte
      {"/\xC3", "/?"},
      {"/\xF0\x9F\x98\x80z", "/?z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(path_for_notice(c.path), c.shown);
  }
}

}  // namespace
}  // namespace vlt
