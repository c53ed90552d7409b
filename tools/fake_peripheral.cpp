// A simulated peripheral on a pseudo-terminal, for trying the configurator without a unit and for
// the end-to-end tests. Prints the terminal's path on stdout, then serves until killed.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "test_support/sim_peripheral.h"

namespace {

using namespace vlt::link::sim;
using Clock = std::chrono::steady_clock;

// Printed as it stands by --help, which returns 0 before any terminal is opened or link made.
constexpr const char* kHelp = R"(Usage: fake_peripheral [options]

Serves a simulated peripheral on a new pseudo-terminal, prints the terminal's
path (e.g. /dev/pts/5) on stdout and answers until it is killed. Point a port
of the configurator at that path in its settings file ([ports] com1=/dev/pts/5).

The unit answers an access code (kimbal47 or lundaket) with its identification,
the read request of its model ("H" for QX, "J" for QV) with its 57-byte record
(the other letter gets no answer), "X" with "A", and a 57-byte programming
packet with "A".

Options:
  --model QX|QV          the model (default QX): a QX identifies itself with "R",
                         a QV (shown as "Q/QV") with "J"
  --link PATH            also make PATH a symbolic link to the terminal, removed
                         at exit, so that the settings can name one path for good
                         (com1=/tmp/veltranis-unit)
  --record HEX           the record as 114 hex digits (default: a sample record)
  --record-file FILE     the record from a configuration file (57 decimal lines)
  --reply PHASE=TEXT     answer PHASE with TEXT instead: a wrong identification
                         (--reply ident=Z), lower case (--reply ident=r), a
                         double keep-alive answer (--reply keepalive=AA), a
                         refusal (--reply program=N)
  --silent PHASE         never answer PHASE
  --delay PHASE=MS       wait MS ms before answering PHASE (a late "A":
                         --delay keepalive=1500)
  --before PHASE=TEXT    stray bytes before the answer (noise before the record)
  --after PHASE=TEXT     stray bytes after the answer (58 bytes:
                         --after record=\x00)
  --cut PHASE=N          send only the first N bytes of the answer (a short
                         record: --cut record=30)
  --split PHASE=N:MS     write the answer in pieces of N bytes, MS ms apart
  --unplug PHASE=N       close the terminal and exit after N bytes of PHASE's
                         answer (0: as soon as PHASE is asked for)
  --once                 the options above apply to the first request of their
                         phase only, then the unit answers normally
  --no-pace              write at once instead of at 9600 baud (~1 ms a byte)
  --log                  show the traffic on stderr
  --help                 this text

PHASE is one of ident, record, keepalive, program. TEXT may hold \xNN escapes.
)";

// Every error in the tool ends here with status 2; std::exit runs the atexit handlers, so a link
// made before the failure is still removed.
[[noreturn]] void fail(const std::string& why) {
  std::cerr << "fake_peripheral: " << why << "\n";
  std::exit(2);
}

// Turns each "\xNN" into the byte with hex value NN and copies every other character as it is, so
// "\x00A" gives a zero byte then "A"; i skips the three characters after the backslash.
std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i + 3 < text.size() && text.substr(i, 2) == "\\x") {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16)));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The text must be exactly two hex digits per record byte, taken in order, so "0aff..." sets byte
// 0 to 10 and byte 1 to 255.
vlt::record::Record parse_record_hex(std::string_view text) {
  if (text.size() != 2 * vlt::record::kRecordSize) fail("--record needs 114 hex digits");
  vlt::record::Record r{};
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i] = static_cast<std::uint8_t>(std::stoi(std::string(text.substr(2 * i, 2)), nullptr, 16));
  }
  return r;
}

// Reads whitespace-separated decimal numbers, one per record byte; too few numbers, a non-number
// or a value outside 0..255 ends the tool, and anything after the last byte is ignored.
vlt::record::Record read_record_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  vlt::record::Record r{};
  for (auto& b : r) {
    int v = 0;
    if (!(in >> v) || v < 0 || v > 255) fail(path + " does not hold 57 byte values");
    b = static_cast<std::uint8_t>(v);
  }
  return r;
}

// The --link path, removed when the unit ends, also by a signal.
char g_link[4096] = {};
// Installed for SIGINT, SIGTERM and SIGHUP; _exit skips atexit, so the link is unlinked here
// directly, and the status follows the shell convention, 143 for SIGTERM (15). The name is read
// from a fixed array, so the handler allocates nothing.
extern "C" void remove_link_and_exit(int sig) {
  if (g_link[0] != '\0') ::unlink(g_link);
  ::_exit(128 + sig);
}
// Registered with atexit, so both a return from main and fail remove the link.
void remove_link() {
  if (g_link[0] != '\0') ::unlink(g_link);
}

// One queued byte with the time it may be written, or, with unplug set and no bytes, the point at
// which the unit closes the terminal and exits.
struct Pending {
  Clock::time_point due;
  std::string bytes;
  bool unplug = false;
};

}  // namespace

// Options are applied in the order given; a later option for the same phase and setting overwrites
// the earlier one.
int main(int argc, char** argv) {
  Peripheral unit("QX");
  std::array<Answer, kPhases> faults{};
  std::optional<vlt::record::Record> record;
  bool once = false, pace = true, log = false;

  // Splits "PHASE=TEXT" into the phase's index and the text, e.g. "keepalive=AA" gives the
  // keep-alive index and "AA"; with no '=', as for --silent, the text is empty.
  auto split_arg = [](std::string_view arg, const char* option) {
    const auto eq = arg.find('=');
    const auto name = arg.substr(0, eq);
    const auto phase = phase_named(name);
    if (!phase) fail(std::string(option) + ": no phase named \"" + std::string(name) + "\"");
    return std::make_pair(static_cast<std::size_t>(*phase),
                          eq == std::string_view::npos ? std::string() : std::string(arg.substr(eq + 1)));
  };
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    // Takes the next argument as this option's value and advances i past it.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(opt + " needs a value");
      return argv[++i];
    };
    if (opt == "--help") {
      std::cout << kHelp;
      return 0;
    } else if (opt == "--model") {
      const std::string m = value();
      if (m != "QX" && m != "QV" && m != "Q/QV") fail("--model is QX or QV");
      // "QV" and "Q/QV" are both stored as "Q/QV".
      unit.model = m == "QX" ? "QX" : "Q/QV";
    } else if (opt == "--link") {
      const std::string path = value();
      // The size check leaves room for the terminating zero, so snprintf never truncates.
      if (path.empty() || path.size() >= sizeof g_link) fail("--link needs a path");
      std::snprintf(g_link, sizeof g_link, "%s", path.c_str());
    } else if (opt == "--record") {
      record = parse_record_hex(value());
    } else if (opt == "--record-file") {
      record = read_record_file(value());
    } else if (opt == "--reply") {
      auto [p, text] = split_arg(value(), "--reply");
      faults[p].reply = unescape(text);
    } else if (opt == "--silent") {
      faults[split_arg(value(), "--silent").first].silent = true;
    } else if (opt == "--delay") {
      auto [p, text] = split_arg(value(), "--delay");
      faults[p].delay_ms = std::atoi(text.c_str());
    } else if (opt == "--before") {
      auto [p, text] = split_arg(value(), "--before");
      faults[p].before = unescape(text);
    } else if (opt == "--after") {
      auto [p, text] = split_arg(value(), "--after");
      faults[p].after = unescape(text);
    } else if (opt == "--cut") {
      auto [p, text] = split_arg(value(), "--cut");
      faults[p].cut = static_cast<std::size_t>(std::atoi(text.c_str()));
    } else if (opt == "--split") {
      auto [p, text] = split_arg(value(), "--split");
      const auto colon = text.find(':');
      // atoi stops at the colon, so "8:20" gives pieces of 8 bytes 20 ms apart; without a colon
      // the pause is 0. A value that is no number becomes 0 here as in the other numeric options.
      faults[p].split = static_cast<std::size_t>(std::atoi(text.c_str()));
      faults[p].split_pause_ms = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
    } else if (opt == "--unplug") {
      auto [p, text] = split_arg(value(), "--unplug");
      faults[p].unplug_after = static_cast<std::size_t>(std::atoi(text.c_str()));
    } else if (opt == "--once") {
      once = true;
    } else if (opt == "--no-pace") {
      pace = false;
    } else if (opt == "--log") {
      log = true;
    } else {
      fail("unknown option " + opt + " (see --help)");
    }
  }
  // Chosen after all options, so the sample record matches the model whatever order --model and
  // --record came in.
  unit.record = record.value_or(sample_record(unit.model));
  for (std::size_t p = 0; p < kPhases; ++p) {
    // With --once the faults are handed to script; otherwise they become the phase's standing
    // answers.
    if (once) {
      unit.script(static_cast<Phase>(p), faults[p]);
    } else {
      unit.answers[p] = faults[p];
    }
  }

  // The master end is what this loop reads and writes; the host opens the slave path printed
  // below.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) fail(std::strerror(errno));
  const char* slave_name = ptsname(master);
  if (!slave_name) fail(std::strerror(errno));
  // Held open so that the terminal does not hang up between the host's opens; raw so that every
  // byte passes as it is.
  const int slave = open(slave_name, O_RDWR | O_NOCTTY);
  if (slave < 0) fail(std::strerror(errno));
  termios tio{};
  tcgetattr(slave, &tio);
  cfmakeraw(&tio);
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  tcsetattr(slave, TCSANOW, &tio);
  if (g_link[0] != '\0') {
    struct stat st {};
    // A link left by a unit that was killed outright is replaced; anything else is kept.
    if (::lstat(g_link, &st) == 0) {
      if (!S_ISLNK(st.st_mode)) fail(std::string("--link: ") + g_link + " exists and is no symbolic link");
      ::unlink(g_link);
    }
    if (::symlink(slave_name, g_link) != 0) fail(std::string("--link: ") + g_link + ": " + std::strerror(errno));
    std::atexit(remove_link);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, remove_link_and_exit);
  }
  std::cout << slave_name << std::endl;

  // At 9600 baud one byte with start and stop bits takes 10/9600 s, about 1042 microseconds.
  const auto byte_time = std::chrono::microseconds(pace ? 1042 : 0);
  std::deque<Pending> out;
  // When the last queued byte goes out; a new reply starts no earlier, so answers to quick
  // successive requests queue behind each other instead of interleaving.
  Clock::time_point line_free = Clock::now();
  char buf[512];
  for (;;) {
    int timeout_ms = -1;
    if (!out.empty()) {
      // Rounded up so poll does not wake just before the first byte falls due; a time already past
      // gives 0. With nothing queued the timeout stays -1 and poll waits for the host.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(out.front().due - Clock::now()).count();
      timeout_ms = wait < 0 ? 0 : static_cast<int>(wait);
    }
    pollfd pfd{master, POLLIN, 0};
    const int ready = poll(&pfd, 1, timeout_ms);
    if (ready > 0 && (pfd.revents & POLLIN)) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) {
        const std::string_view got(buf, static_cast<std::size_t>(n));
        if (log) std::cerr << "host> " << hex_bytes(got) << "\n";
        const Output reply = unit.receive(got);
        Clock::time_point t = std::max(Clock::now(), line_free);
        // Each byte gets its own due time: chunk pauses are added before the chunk, then one byte
        // time per byte, e.g. two chunks "AB" and "C" with a 20 ms pause before the second fall
        // due at +1.04, +2.08 and +23.1 ms.
        for (const Chunk& chunk : reply.chunks) {
          t += std::chrono::milliseconds(chunk.pause_ms);
          for (const char c : chunk.bytes) {
            t += byte_time;
            out.push_back({t, std::string(1, c)});
          }
        }
        // Queued after the answer's bytes with the same due time as the last one, so everything
        // scheduled is written before the terminal closes.
        if (reply.unplug) out.push_back({t, {}, true});
        line_free = t;
      }
    }
    while (!out.empty() && out.front().due <= Clock::now()) {
      Pending p = std::move(out.front());
      out.pop_front();
      // Returning from main runs atexit, so the link goes too.
      if (p.unplug) {
        if (log) std::cerr << "unplugged\n";
        close(slave);
        close(master);
        return 0;
      }
      // Bytes that fall due together go in one write.
      while (!out.empty() && !out.front().unplug && out.front().due <= Clock::now()) {
        p.bytes += out.front().bytes;
        out.pop_front();
      }
      if (log) std::cerr << "unit> " << hex_bytes(p.bytes) << "\n";
      if (write(master, p.bytes.data(), p.bytes.size()) < 0) fail(std::strerror(errno));
    }
  }
}
