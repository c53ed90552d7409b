#pragma once
// The program's settings: the two access codes and the device behind each of "com 1".."com 8",
// in an INI file at the user's configuration place, read once at start.

#include <QString>
#include <array>
#include <string>

#include "link/link.h"

namespace vlt::qt {

struct Settings {
  link::AccessCodes codes;                // [access] current, old
  std::array<std::string, 8> ports{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3",
                                   "/dev/ttyS4", "/dev/ttyS5", "/dev/ttyS6", "/dev/ttyS7"};  // [ports] com1..com8

  // From the user's file (organisation "Dalventico", application "configuratore"); what is
  // missing or empty keeps its default.
  static Settings load();
  static Settings load_file(const QString& path);
  // Where load() reads, for the README and for error reports.
  static QString file_path();
};

}  // namespace vlt::qt
