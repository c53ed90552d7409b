#pragma once
// The serial port as the core uses it: a port number 1..8, open and close, write bytes, read what
// has arrived so far. Bytes travel as std::string, one char per byte, every value 0..255 kept.

#include <functional>
#include <string>
#include <string_view>

namespace vlt {

enum class PortError {
  none,
  not_found,          // no such device file
  permission_denied,  // the user may not open it
  busy,               // another program holds it
  not_a_terminal,     // a device file, but no serial port ("/dev/null")
  no_device,          // the file is there, the device behind it is not (ENXIO, ENODEV)
  io_error,           // the device failed (EIO)
  other,
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual void set_port_number(int n) = 0;  // 1..8; only while closed
  virtual int port_number() const = 0;
  // Opens the current port, 9600 8N1, no flow control. On failure the port stays closed and
  // last_error() / last_error_text() say why.
  virtual bool open() = 0;
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  // Queues `bytes` for the line whole, or drops them whole: a port holds back only a few kilobytes
  // for a line that takes them slowly or not at all, and a write that would go beyond that bound
  // is dropped while the line has anything of earlier ones still to send (a write longer than the
  // bound goes out alone). Nothing is said of a drop: a code or a keep-alive that does not go
  // out is answered by nothing, as on a line that lost it.
  virtual void write(std::string_view bytes) = 0;
  // Everything received since the previous read; never waits.
  virtual std::string read_all() = 0;
  virtual PortError last_error() const = 0;
  // The system's own words for the last failure, when it has any ("Input/output error"); for
  // logs, never for a notice, since they are English.
  virtual std::string last_error_text() const { return {}; }
  // The device the port number stands for, for notices ("/dev/ttyUSB0"), Latin-1 as every text
  // of the core.
  virtual std::string device_name() const = 0;
  // After an open refused with permission_denied: the group whose members may read and write the
  // device ("dialout"), empty when membership of its group would not help.
  virtual std::string device_group() const { return {}; }

  // Set by the owner: the port was closed under the program (device unplugged, read error).
  std::function<void()> on_lost;
  // Set by the owner: bytes have arrived, for read_all(). Raised from the event loop, whatever
  // runs at the time (a wait, a prompt, a dialog), so that nothing holds an answer up.
  std::function<void()> on_arrival;
};

// Shows a notice to the user (the message window); returns at once.
using Notify = std::function<void(const std::string&)>;

}  // namespace vlt
