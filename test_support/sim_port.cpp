/*
 * SimPort stands in for a serial port on a VirtualClock, with a Peripheral on port `unit_port_`.
 * Every write while open is logged in `writes`. A write to the unit's port while plugged reaches
 * `unit_.receive` after its line time, and the unit's Output comes back as timed arrivals appended
 * to `rx_`. Unplugging closes the unit's port and drops unread bytes.
 */
#include "test_support/sim_port.h"

#include <algorithm>

namespace vlt::link::sim {

SimPort::SimPort(VirtualClock& clock, Peripheral& unit, int unit_port)
    : clock_(clock), unit_(unit), unit_port_(unit_port) {}

void SimPort::set_port_number(int n) {
  // Numbers outside 1..8, or any change while open, are ignored.
  if (!open_ && n >= 1 && n <= 8) number_ = n;
}

// Port 1 is /dev/ttyS0.
std::string SimPort::device_name() const { return "/dev/ttyS" + std::to_string(number_ - 1); }

bool SimPort::open() {
  if (open_) return true;
  // A failure set by fail_open wins over the unplugged check.
  const auto it = open_errors_.find(number_);
  if (it != open_errors_.end()) {
    error_ = it->second;
    return false;
  }
  if (number_ == unit_port_ && !plugged_) {
    error_ = PortError::not_found;
    return false;
  }
  error_ = PortError::none;
  open_ = true;
  ++opens;
  return true;
}

void SimPort::close() {
  if (!open_) return;
  open_ = false;
  rx_.clear();
  ++closes;
}

void SimPort::write(std::string_view bytes) {
  if (!open_) return;
  writes.push_back({clock_.now_ms(), number_, std::string(bytes)});
  if (number_ != unit_port_ || !plugged_ || bytes.empty()) return;
  // The reply is asked for only after the write has crossed the line. `plugged_` is checked again
  // because an unplug may come in the meantime.
  clock_.call_after(line_ms(bytes.size()), [this, data = std::string(bytes)] {
    if (plugged_) send_to_host(unit_.receive(data));
  });
}

std::string SimPort::read_all() {
  std::string out;
  out.swap(rx_);
  return out;
}

std::string SimPort::written_to_unit() const {
  std::string all;
  for (const Write& w : writes) {
    if (w.port == unit_port_) all += w.bytes;
  }
  return all;
}

void SimPort::arrive(const std::string& bytes, bool announced) {
  // Bytes reaching a closed port, or a port other than the unit's, are lost.
  if (!open_ || number_ != unit_port_) return;
  rx_ += bytes;
  if (announced && on_arrival) on_arrival();
}

void SimPort::send_to_host(const Output& out) {
  // Starting no earlier than `line_free_at_` keeps a second reply from overlapping one still on
  // the line.
  std::int64_t t = std::max(clock_.now_ms(), line_free_at_);
  for (const Chunk& chunk : out.chunks) {
    t += chunk.pause_ms;
    if (burst) {
      clock_.call_at(t + line_ms(chunk.bytes.size()), [this, b = chunk.bytes] { arrive(b); });
    } else {
      for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
        // Byte i lands when it has crossed: with t = 0, byte 0 at 1 ms and byte 9 at line_ms(10) =
        // 10 ms.
        clock_.call_at(t + line_ms(i + 1), [this, b = chunk.bytes.substr(i, 1)] { arrive(b); });
      }
    }
    t += line_ms(chunk.bytes.size());
  }
  line_free_at_ = t;
  // The unplug comes after the last byte has landed.
  if (out.unplug) clock_.call_at(t, [this] { unplug(); });
}

void SimPort::inject(std::int64_t at_ms, std::string bytes) {
  clock_.call_at(at_ms, [this, b = std::move(bytes)] { arrive(b); });
}

void SimPort::inject_unannounced(std::int64_t at_ms, std::string bytes) {
  clock_.call_at(at_ms, [this, b = std::move(bytes)] { arrive(b, false); });
}

void SimPort::inject_then_unplug(std::int64_t at_ms, std::string bytes) {
  clock_.call_at(at_ms, [this, b = std::move(bytes)] {
    arrive(b, false);
    unplug();
  });
}

void SimPort::unplug() {
  if (!plugged_) return;
  plugged_ = false;
  if (open_ && number_ == unit_port_) {
    open_ = false;
    // What reached the host before the device went can still be read once, as from a driver's
    // buffer; then it is gone.
    if (on_lost) on_lost();
    rx_.clear();
  }
}

}  // namespace vlt::link::sim
