#pragma once
// Shared by the tests of the files the program reads and writes: the states a file is found in on
// real desks, made on demand, and a way to run a check as an ordinary user. Root reads every file
// whatever its mode, so when the tests run as root the check runs in a child process that has
// become "nobody"; a child that waits for ever is killed and shows as "hung".

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace vlt::file_states {

// Who runs the checks: "nobody" when the tests run as root, else the tests' own user.
struct User {
  uid_t uid;
  gid_t gid;
  bool dropped;  // the check runs with fewer rights than the tests
};

inline User checker() {
  if (::geteuid() != 0) return {::geteuid(), ::getegid(), false};
  const passwd* pw = ::getpwnam("nobody");
  return pw ? User{pw->pw_uid, pw->pw_gid, true} : User{65534, 65534, true};
}

// Gives the checker `path` (a file or a folder); nothing to do when the checker is the tests' user.
inline void give(const std::string& path) {
  const User u = checker();
  if (u.dropped) {
    if (::lchown(path.c_str(), u.uid, u.gid) != 0) throw std::runtime_error("lchown " + path);
  }
}

inline void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process as the checker and gives back what it returned.
inline std::string as_checker(const std::function<std::string()>& body,
                              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out;
    const User u = checker();
    if (u.dropped &&
        (::setgroups(0, nullptr) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0)) {
      out = "could not become nobody";
    } else {
      try {
        out = body();
      } catch (const std::exception& e) {
        out = std::string("exception: ") + e.what();
      }
    }
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  const auto end = std::chrono::steady_clock::now() + limit;
  bool hung = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      hung = true;
      break;
    }
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (hung) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (hung) return "hung";
  if (!WIFEXITED(status)) return "crashed";
  return out;
}

enum class State { missing, empty, unreadable, folder, fifo, link, bytes };

inline const char* name_of(State s) {
  switch (s) {
    case State::missing: return "missing";
    case State::empty: return "empty";
    case State::unreadable: return "unreadable";
    case State::folder: return "a folder";
    case State::fifo: return "a FIFO";
    case State::link: return "a symbolic link to a file";
    case State::bytes: return "these bytes";
  }
  return "?";
}

// Makes `path` be in `state`; `bytes` is the content of a file that has one (for a link, of the
// file it leads to, `path` + ".vero"). Files belong to the checker with mode 0640, except the
// unreadable one: as a desk run once through sudo leaves it, it belongs to root with mode 0600
// (when the tests are not root, it is the user's own with mode 0).
inline void make(const std::string& path, State state, const std::string& bytes) {
  namespace fs = std::filesystem;
  auto file = [](const std::string& p, const std::string& b) {
    put(p, b);
    give(p);
    fs::permissions(p, fs::perms(0640));
  };
  switch (state) {
    case State::missing: break;
    case State::empty: file(path, ""); break;
    case State::bytes: file(path, bytes); break;
    case State::unreadable:
      put(path, bytes);
      fs::permissions(path, fs::perms(checker().dropped ? 0600 : 0));
      break;
    case State::folder:
      fs::create_directory(path);
      put(path + "/dentro", "kept");
      break;
    case State::fifo:
      if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path);
      break;
    case State::link:
      file(path + ".vero", bytes);
      fs::create_symlink(fs::path(path).filename().string() + ".vero", path);
      give(path);
      break;
  }
}

// The mode a new file gets here.
inline unsigned new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

// Kind, mode, owner and bytes of what lies at a path (not following a link).
struct Seen {
  std::string kind;
  unsigned mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string bytes;
  bool operator==(const Seen&) const = default;
};

// For failures: the bytes by their count, since a data.net runs to 10395 of them.
inline void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.kind << " mode " << std::oct << s.mode << std::dec << " owner " << s.uid << ":"
      << s.gid << ", " << s.bytes.size() << " bytes";
}

inline Seen seen(const std::string& path) {
  struct stat st{};
  Seen s;
  if (::lstat(path.c_str(), &st) != 0) {
    s.kind = "none";
    return s;
  }
  s.kind = S_ISREG(st.st_mode)   ? "file"
           : S_ISDIR(st.st_mode) ? "folder"
           : S_ISLNK(st.st_mode) ? "link"
           : S_ISFIFO(st.st_mode) ? "fifo"
                                  : "other";
  s.mode = st.st_mode & 07777;
  s.uid = st.st_uid;
  s.gid = st.st_gid;
  if (s.kind == "file") {
    // Without root, the bytes of the user's own unreadable file are read by lending it the right.
    const bool lend = ::access(path.c_str(), R_OK) != 0 && st.st_uid == ::geteuid();
    if (lend) ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRUSR);
    s.bytes = slurp(path);
    if (lend) ::chmod(path.c_str(), st.st_mode & 07777);
  }
  return s;
}

// Names of the folder's hidden temporary files.
inline std::size_t temporaries(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".vlt-") && name.ends_with(".tmp")) ++n;
  }
  return n;
}

// A limit on the size of files this process writes makes a write fail part-way, as a full disk
// would; it bites for every user, root included.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = saved_;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace vlt::file_states
