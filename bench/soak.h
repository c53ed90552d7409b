#pragma once
// What the soak benchmarks share: the line, the process's memory as the kernel counts it, and a
// click on a button of the running program's main window.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qt/application.h"

namespace vlt::bench {

// The resident set now and at its peak, from the kernel's own account.
struct Rss {
  long now_kb = 0;
  long peak_kb = 0;
};
inline Rss rss() {
  Rss r;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) r.now_kb = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) r.peak_kb = std::atol(line.c_str() + 6);
  }
  return r;
}

// A pseudo-terminal: the unit's end, and the program's end held open so that the terminal does
// not hang up between the program's opens.
struct Terminal {
  int master = -1;
  int slave = -1;
  std::string slave_name;
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave_name = ptsname(master);
    slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  bool ok() const { return slave >= 0; }
};

// Posted: "Connetti" waits for the unit inside its click.
inline void click(vlt::qt::Application& app, const char* name) {
  auto* b = app.face().main_window().findChild<QAbstractButton*>(QString::fromLatin1(name));
  if (!b) {
    std::fprintf(stderr, "no button %s\n", name);
    std::exit(2);
  }
  QTimer::singleShot(0, b, [b] { b->click(); });
}

}  // namespace vlt::bench
