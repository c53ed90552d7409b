#pragma once
// The serial port over QSerialPort: 9600 8N1, no flow control, bytes passed as they are.

#include <QObject>
#include <QSerialPort>
#include <array>
#include <string>

#include "form/serial_port.h"
#include "qt/external_change.h"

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
  std::string device_group() const override { return error_group_; }

  // What is kept of the bytes that nobody reads (the port stays open after the link ends): the
  // newest, far more than any answer or record with its noise. They are taken out of QSerialPort
  // at every arrival into a buffer of this size, so that they cost the same few kilobytes however
  // they arrive (QSerialPort's own buffer grows by a block for every arrival it holds).
  static constexpr std::size_t kUnreadKept = 4096;

  // What the line may have still to send, in bytes: a write that would take it beyond is dropped
  // whole, unless nothing is left to send (SerialPort::write). Room for many access codes and
  // packets; a unit that reads nothing, or reads slowly, never makes it grow.
  static constexpr std::size_t kWriteQueued = 4096;
  // Bytes written and not yet taken by the device.
  std::size_t queued() const { return static_cast<std::size_t>(port_.bytesToWrite()); }

  // Raised on every arrival after `on_arrival`, for whoever wants to measure.
  std::function<void()> on_ready_read;
  // Runs after the core has heard of an arrival (`on_arrival`) or a lost port (`on_lost`).
  ExternalChange after_external_change;

 private:
  void on_error(QSerialPort::SerialPortError error);
  // Moves what QSerialPort holds into `unread_`, the oldest bytes dropped beyond its size.
  void drain();
  // The device file behind the port number, as the settings name it (UTF-8).
  const std::string& device_path() const { return devices_[static_cast<std::size_t>(number_ - 1)]; }

  std::array<std::string, 8> devices_;
  int number_ = 1;
  QSerialPort port_;
  PortError error_ = PortError::none;
  std::string error_text_;
  std::string error_group_;
  // The unread bytes, oldest first, from `unread_at_` on, wrapping round.
  std::array<char, kUnreadKept> unread_{};
  std::size_t unread_at_ = 0;
  std::size_t unread_count_ = 0;
};

// Why an open failed, asked of the device file itself: QSerialPort says "permission" both for a
// device the user may not open and for one another program holds, and has no word for a file that
// is no terminal. For a refused access, `group` gets the group whose members may read and write
// the device, when there is one.
PortError classify_open_error(QSerialPort::SerialPortError error, const std::string& device,
                              std::string* group = nullptr);

}  // namespace vlt::qt
