#pragma once
// The serial port over QSerialPort: 9600 8N1, no flow control, bytes passed as they are.

#include <QObject>
#include <QSerialPort>
#include <array>
#include <string>

#include "form/serial_port.h"

namespace vlt::qt {

class QtSerialPort final : public QObject, public SerialPort {
  Q_OBJECT

 public:
  // `devices[n - 1]` is the device behind port number n ("/dev/ttyS0", "/dev/ttyUSB0").
  explicit QtSerialPort(std::array<std::string, 8> devices, QObject* parent = nullptr);
  ~QtSerialPort() override;

  void set_port_number(int n) override;
  int port_number() const override { return number_; }
  bool open() override;
  void close() override;
  bool is_open() const override { return port_.isOpen(); }
  void write(std::string_view bytes) override;
  std::string read_all() override;
  PortError last_error() const override { return error_; }
  std::string last_error_text() const override { return error_text_; }
  std::string device_name() const override;

  // Raised on every arrival, for whoever wants to measure; the core only polls.
  std::function<void()> on_ready_read;

 private:
  void on_error(QSerialPort::SerialPortError error);

  std::array<std::string, 8> devices_;
  int number_ = 1;
  QSerialPort port_;
  PortError error_ = PortError::none;
  std::string error_text_;
};

// How a failed open is told apart: QSerialPort says "permission" both for a device the user may
// not open and for one another program holds, so the device file itself decides.
PortError classify_open_error(QSerialPort::SerialPortError error, const std::string& device);

}  // namespace vlt::qt
