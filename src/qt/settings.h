#pragma once
// The program's settings: the two access codes and the device behind each of "com 1".."com 8",
// in an INI file at the user's configuration place, read once at start.

#include <QString>
#include <array>
#include <string>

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

  // From the user's file (organisation "Dalventico", application "configuratore"); what is
  // missing or empty keeps its default. A file that does not exist yet is written with the
  // defaults, so that the user finds every value to edit; one that exists is never changed.
  static Settings load();
  static Settings load_file(const QString& path);
  // Where load() reads, for the README and for error reports.
  static QString file_path();
};

}  // namespace vlt::qt
