#pragma once
// A main window, the link and a simulated unit on the virtual clock, with the hooks recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "test_support/virtual_clock.h"
#include "link/link.h"
#include "test_support/sim_peripheral.h"
#include "test_support/sim_port.h"

namespace vlt::link::testing {

struct Notice {
  std::int64_t at_ms;
  std::string text;
  friend bool operator==(const Notice&, const Notice&) = default;
  friend void PrintTo(const Notice& n, std::ostream* os) { *os << n.at_ms << " ms \"" << n.text << '"'; }
};

inline std::string bytes_of(const record::Record& r) { return std::string(r.begin(), r.end()); }

// A programming command pressed at kPress: its packet goes out 500 ms later, its verdict 3000 ms
// after that.
constexpr std::int64_t kPress = 1000;
constexpr std::int64_t kWrite = kPress + 500;
constexpr std::int64_t kVerdict = kWrite + 3000;

class LinkTest : public ::testing::Test {
 public:
  explicit LinkTest(std::string model = "QX", int unit_port = 1)
      : unit(std::move(model)), port(clock, unit, unit_port) {}

  LinkHooks hooks() {
    LinkHooks h;
    h.my_message = [this](const std::string& t) { notices.push_back({clock.now_ms(), t}); };
    h.show_popup = [this] {
      popup = true;
      popup_shown_at.push_back(clock.now_ms());
    };
    h.hide_popup = [this] {
      popup = false;
      popup_hidden_at.push_back(clock.now_ms());
    };
    h.popup_shown = [this] { return popup; };
    h.create_pack = [this] {
      ++builds;
      if (build_fails) {
        w.errore_pack = 1;
        h_notify("Frequenza RX Ch1 fuori range!");
        return;
      }
      w.errore_pack = 0;
      w.last_good_pack.assign(next_pack.begin(), next_pack.end());
    };
    h.decodifica_dati = [this] { decoded.push_back(w.dati_rec); };
    h.open_command = [this] {
      ++file_opens;
      w.Timer_mant.stop();
      w.Timer_con.stop();
      w.stato = kDisconnessa;
      w.fill_protocol_list(record::kModelQQV);
      if (while_opening) while_opening();  // the file dialog is open
    };
    return h;
  }
  void h_notify(const std::string& t) { notices.push_back({clock.now_ms(), t}); }

  // "Connetti" pressed at the current time; returns when the command does.
  void connect() { link.cmd_connessione_Click(); }
  // Connected to a unit that answers normally, at a known time.
  void connected() {
    connect();
    ASSERT_EQ(w.stato, kConnessa);
  }

  // Times at which the host wrote exactly `bytes`.
  std::vector<std::int64_t> times_of(const std::string& bytes) const {
    std::vector<std::int64_t> at;
    for (const auto& wr : port.writes) {
      if (wr.bytes == bytes) at.push_back(wr.at_ms);
    }
    return at;
  }

  VirtualClock clock{10LL * 3600 * 1000};
  MainControls w{clock};
  sim::Peripheral unit;
  sim::SimPort port;
  std::vector<Notice> notices;
  bool popup = false;
  std::vector<std::int64_t> popup_shown_at, popup_hidden_at;
  int builds = 0;
  bool build_fails = false;
  record::Record next_pack = sim::sample_record("QX");
  std::vector<std::vector<std::uint8_t>> decoded;
  int file_opens = 0;
  std::function<void()> while_opening;
  Link link{w, clock, clock, port, AccessCodes{}, hooks()};
};

}  // namespace vlt::link::testing
