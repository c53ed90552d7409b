// A second configurator on the same device: opens it as the program does and holds it until its
// standard input closes. Prints "held" once open, or the open failure.

#include <unistd.h>

#include <QCoreApplication>
#include <iostream>

#include "qt/qt_serial_port.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: e2e_port_holder DEVICE\n";
    return 2;
  }
  vlt::qt::QtSerialPort port({argv[1], "", "", "", "", "", "", ""});
  if (!port.open()) {
    std::cout << "failed: " << port.last_error_text() << std::endl;
    return 1;
  }
  std::cout << "held" << std::endl;
  char c = 0;
  while (::read(STDIN_FILENO, &c, 1) > 0) {
  }
  port.close();
  return 0;
}
