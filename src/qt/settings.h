#pragma once
// The program's settings: the two access codes and the device behind each of "com 1".."com 8",
// in an INI file at the user's configuration place, read once at start.

#include <QString>
#include <array>
#include <string>

#include "link/link.h"

namespace vlt::qt {

struct Settings {
  link::AccessCodes codes;  // [access] current, old
  // [ports] com1..com8: the USB adapters first, since few machines have a built-in serial port.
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
