#include "qt/qt_serial_port.h"

#include <unistd.h>

#include <cerrno>

namespace vlt::qt {

PortError classify_open_error(QSerialPort::SerialPortError error, const std::string& device) {
  switch (error) {
    case QSerialPort::NoError:
      return PortError::none;
    case QSerialPort::DeviceNotFoundError:
      return PortError::not_found;
    case QSerialPort::PermissionError:
      if (::access(device.c_str(), F_OK) != 0) return PortError::not_found;
      if (::access(device.c_str(), R_OK | W_OK) != 0 && errno == EACCES) return PortError::permission_denied;
      return PortError::busy;
    default:
      return PortError::other;
  }
}

QtSerialPort::QtSerialPort(std::array<std::string, 8> devices, QObject* parent)
    : QObject(parent), devices_(std::move(devices)) {
  connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { on_error(e); });
  connect(&port_, &QSerialPort::readyRead, this, [this] {
    if (on_ready_read) on_ready_read();
  });
}

QtSerialPort::~QtSerialPort() {
  on_lost = nullptr;
  if (port_.isOpen()) port_.close();
}

void QtSerialPort::set_port_number(int n) {
  if (!port_.isOpen() && n >= 1 && n <= 8) number_ = n;
}

std::string QtSerialPort::device_name() const { return devices_[static_cast<std::size_t>(number_ - 1)]; }

bool QtSerialPort::open() {
  if (port_.isOpen()) return true;
  const std::string device = device_name();
  port_.setPortName(QString::fromStdString(device));
  port_.setBaudRate(QSerialPort::Baud9600);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  if (port_.open(QIODevice::ReadWrite)) {
    error_ = PortError::none;
    error_text_.clear();
    return true;
  }
  error_ = classify_open_error(port_.error(), device);
  error_text_ = port_.errorString().toStdString();
  port_.clearError();
  return false;
}

void QtSerialPort::close() {
  if (port_.isOpen()) port_.close();
}

void QtSerialPort::write(std::string_view bytes) {
  if (!port_.isOpen() || bytes.empty()) return;
  port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string QtSerialPort::read_all() {
  if (!port_.isOpen()) return {};
  const QByteArray data = port_.readAll();
  return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

void QtSerialPort::on_error(QSerialPort::SerialPortError error) {
  // A device that went away keeps raising ReadError, hundreds of thousands a second, until the
  // port is closed: close it at the first one and tell the core once.
  if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
  if (!port_.isOpen()) return;
  error_ = PortError::other;
  error_text_ = port_.errorString().toStdString();
  port_.close();
  port_.clearError();
  if (on_lost) on_lost();
}

}  // namespace vlt::qt
