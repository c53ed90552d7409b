#pragma once
// The program's settings: the two access codes and the device behind each of "com 1".."com 8",
// in an INI file at the user's configuration place, read once at start.

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "link/link.h"

namespace vlt::qt {

// A text of the face as the core holds every text: Latin-1, one byte per character; a character
// Latin-1 lacks becomes '?'. The access codes and the device names reach the core through it.
std::string core_text(const QString& text);

struct Settings {
  link::AccessCodes codes;  // [access] current, old, as the core holds them (core_text)
  // [ports] com1..com8, as the file names them: the USB adapters first, since few machines have a built-in serial port.
  std::array<std::string, 8> ports{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3",
                                   "/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyS0",   "/dev/ttyS1"};
  // What start-up tells the user about the file, Latin-1 as every notice: a file that is there
  // but cannot be read (the defaults hold), an access code longer than the unit's eight
  // characters (still used).
  std::vector<std::string> notices;

  // From the user's file (organisation "Dalventico", application "configuratore"); what is
  // missing or empty keeps its default. A file that does not exist yet is written with the
  // defaults, so that the user finds every value to edit; one that exists is never changed. Only
  // a regular file is read (a symbolic link to one followed), and never in a way that can wait:
  // a FIFO, a folder, a device or a file that cannot be read gives the defaults and a notice.
  static Settings load();
  static Settings load_file(const QString& path);
  // Where load() reads, for the README and for error reports.
  static QString file_path();
};

}  // namespace vlt::qt
