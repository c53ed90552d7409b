#pragma once
// A serial port on the virtual clock with the simulated peripheral at the other end. Bytes travel
// at 9600 baud, 8N1 (ten bits a byte) both ways; bytes that reach a closed port are lost, as on a
// real line.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "form/serial_port.h"
#include "test_support/sim_peripheral.h"
#include "test_support/virtual_clock.h"

namespace vlt::link::sim {

// Milliseconds until the n-th byte of a write has crossed the line.
constexpr std::int64_t line_ms(std::size_t n) { return static_cast<std::int64_t>(n) * 10000 / 9600; }

class SimPort final : public SerialPort {
 public:
  SimPort(VirtualClock& clock, Peripheral& unit, int unit_port = 1);

  void set_port_number(int n) override;
  int port_number() const override { return number_; }
  bool open() override;
  void close() override;
  bool is_open() const override { return open_; }
  void write(std::string_view bytes) override;
  std::string read_all() override;
  PortError last_error() const override { return error_; }
  std::string device_name() const override;
  std::string device_group() const override { return error_ == PortError::permission_denied ? group : ""; }

  // Test controls.
  void fail_open(int port, PortError error) { open_errors_[port] = error; }
  void unplug();                                   // the device goes away now
  void inject(std::int64_t at_ms, std::string bytes);  // stray bytes reaching the host, at once
  // Bytes in the port whose arrival is not yet announced, as when the driver has them and the
  // event loop has not yet raised its notice.
  void inject_unannounced(std::int64_t at_ms, std::string bytes);
  // Bytes reaching the host and the device going away in the same turn of the events.
  void inject_then_unplug(std::int64_t at_ms, std::string bytes);
  // Each chunk of the unit lands whole when its last byte does, as a USB adapter hands them on,
  // so that one read can see several bytes.
  bool burst = false;
  std::string group = "dialout";  // of a device whose open is refused for permission

  struct Write {
    std::int64_t at_ms;
    int port;
    std::string bytes;
  };
  std::vector<Write> writes;  // every write, in order
  std::string written_to_unit() const;
  int opens = 0;
  int closes = 0;

 private:
  void send_to_host(const Output& out);
  void arrive(const std::string& bytes, bool announced = true);

  VirtualClock& clock_;
  Peripheral& unit_;
  int unit_port_;
  int number_ = 1;
  bool open_ = false;
  bool plugged_ = true;
  std::int64_t line_free_at_ = 0;
  std::string rx_;
  PortError error_ = PortError::none;
  std::map<int, PortError> open_errors_;
};

}  // namespace vlt::link::sim
