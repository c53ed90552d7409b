#include "qt/qt_serial_port.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "qt/settings.h"

namespace vlt::qt {
namespace {

// The group of the device when its members may read and write it: the one to join. Not root's
// group, whose members may do far more than use a port: no advice to join it.
std::string group_with_access(const struct stat& st) {
  if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || st.st_gid == 0) return {};
  const struct group* g = ::getgrgid(st.st_gid);
  return g && g->gr_name ? std::string(g->gr_name) : std::string();
}

}  // namespace

PortError classify_open_error(QSerialPort::SerialPortError error, const std::string& device, std::string* group) {
  if (error == QSerialPort::NoError) return PortError::none;
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) return errno == EACCES ? PortError::permission_denied : PortError::not_found;
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    switch (errno) {
      case EACCES:
      case EPERM:
        if (group) *group = group_with_access(st);
        return PortError::permission_denied;
      case EBUSY:
        return PortError::busy;
      case ENOENT:
        return PortError::not_found;
      case ENXIO:
      case ENODEV:
        return PortError::no_device;
      case EIO:
        return PortError::io_error;
      default:
        return PortError::other;
    }
  }
  PortError kind = PortError::other;
  if (!::isatty(fd)) {
    kind = PortError::not_a_terminal;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    kind = PortError::busy;
  } else if (error == QSerialPort::PermissionError) {
    kind = PortError::busy;  // the lock file of another program's QSerialPort
  }
  ::close(fd);
  return kind;
}

QtSerialPort::QtSerialPort(std::array<std::string, 8> devices, QObject* parent)
    : QObject(parent), devices_(std::move(devices)) {
  connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { on_error(e); });
  connect(&port_, &QSerialPort::readyRead, this, [this] {
    drain();
    if (on_arrival) on_arrival();
    if (after_external_change) after_external_change();
    if (on_ready_read) on_ready_read();
  });
}

QtSerialPort::~QtSerialPort() {
  on_lost = nullptr;
  on_arrival = nullptr;
  if (port_.isOpen()) port_.close();
}

void QtSerialPort::set_port_number(int n) {
  if (!port_.isOpen() && n >= 1 && n <= 8) number_ = n;
}

std::string QtSerialPort::device_name() const {
  return core_text(QString::fromStdString(device_path()));
}

bool QtSerialPort::open() {
  if (port_.isOpen()) return true;
  const std::string& device = device_path();
  error_group_.clear();
  port_.setPortName(QString::fromStdString(device));
  port_.setBaudRate(QSerialPort::Baud9600);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  if (port_.open(QIODevice::ReadWrite)) {
    // Terminal programs (picocom, tio, pyserial) hold their port with flock, not a lock file.
    if (::flock(static_cast<int>(port_.handle()), LOCK_EX | LOCK_NB) != 0) {
      port_.close();
      error_ = PortError::busy;
      error_text_ = "flock: another program holds the device";
      return false;
    }
    error_ = PortError::none;
    error_text_.clear();
    unread_count_ = 0;  // what came before the close is gone, as on the line
    return true;
  }
  error_ = classify_open_error(port_.error(), device, &error_group_);
  error_text_ = port_.errorString().toStdString();
  port_.clearError();
  return false;
}

void QtSerialPort::close() {
  if (port_.isOpen()) port_.close();
  unread_count_ = 0;
}

void QtSerialPort::drain() {
  char piece[512];
  for (;;) {
    const qint64 n = port_.read(piece, sizeof piece);
    if (n <= 0) return;
    for (qint64 i = 0; i < n; ++i) {
      unread_[(unread_at_ + unread_count_) % kUnreadKept] = piece[i];
      if (unread_count_ < kUnreadKept) {
        ++unread_count_;
      } else {
        unread_at_ = (unread_at_ + 1) % kUnreadKept;
      }
    }
  }
}

void QtSerialPort::write(std::string_view bytes) {
  if (!port_.isOpen() || bytes.empty()) return;
  // A unit that reads nothing would otherwise have an access code queued every 500 ms for ever.
  const std::size_t waiting = queued();
  if (waiting > 0 && waiting + bytes.size() > kWriteQueued) return;
  port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string QtSerialPort::read_all() {
  // After the device went away, what came before is still there to read once.
  if (port_.isOpen()) drain();
  std::string out;
  out.reserve(unread_count_);
  for (std::size_t i = 0; i < unread_count_; ++i) out += unread_[(unread_at_ + i) % kUnreadKept];
  unread_at_ = 0;
  unread_count_ = 0;
  return out;
}

void QtSerialPort::on_error(QSerialPort::SerialPortError error) {
  // A device that went away keeps raising ReadError, hundreds of thousands a second, until the
  // port is closed: close it at the first one and tell the core once.
  if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
  if (!port_.isOpen()) return;
  error_ = PortError::other;
  error_text_ = port_.errorString().toStdString();
  drain();
  port_.close();
  port_.clearError();
  if (on_lost) on_lost();
  unread_count_ = 0;
  if (after_external_change) after_external_change();
}

}  // namespace vlt::qt
