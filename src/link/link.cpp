#include "link/link.h"

#include "record/config.h"
#include "record/layout.h"

namespace vlt::link {

std::string port_label(int port_number, const std::string& device) {
  return "com " + std::to_string(port_number) + " (" + device + ")";
}

std::string open_failure_notice(PortError error, const std::string& port, const std::string& group) {
  switch (error) {
    case PortError::not_found:
      return "Porta " + port + " non trovata.";
    case PortError::permission_denied:
      if (group.empty()) return "Accesso negato alla porta " + port + ".";
      return "Accesso negato alla porta " + port + ": l'utente deve far parte del gruppo " + group +
             " (poi rientrare nella sessione).";
    case PortError::busy:
      return "Porta " + port + " occupata da un altro programma.";
    case PortError::not_a_terminal:
      return "La porta " + port + " non \xE8 una porta seriale.";  // Latin-1, as every text of the core
    case PortError::no_device:
      return "Porta " + port + ": nessun dispositivo presente.";
    case PortError::io_error:
      return "Porta " + port + ": errore di ingresso/uscita del dispositivo.";
    case PortError::none:
    case PortError::other:
      break;
  }
  return "Impossibile aprire la porta " + port + ".";
}

std::string lost_port_notice(const std::string& port) { return "Porta " + port + " scollegata."; }

Link::Link(MainControls& w, Clock& clock, EventPump& pump, SerialPort& port, AccessCodes codes,
           LinkHooks hooks)
    : w_(w),
      pump_(pump),
      port_(port),
      codes_(std::move(codes)),
      hooks_(std::move(hooks)),
      record_limit_(clock, "record_limit", kRecordLimitMs),
      record_settle_(clock, "record_settle", kRecordSettleMs),
      popup_hide_(clock, "popup_hide", 3000),
      link_port_(port.port_number()) {
  w_.Timer_con.on_tick = [this] { Timer_con_Timer(); };
  w_.Timer_mant.on_tick = [this] { Timer_mant_Timer(); };
  w_.Timeout_mant.on_tick = [this] { Timeout_mant_Timer(); };
  w_.Tmr_prog.on_tick = [this] { Tmr_prog_Timer(); };
  w_.Tmr_wait_ack.on_tick = [this] { Tmr_wait_ack_Timer(); };
  w_.Cmb_com.on_change = [this] { Cmb_com_Change(); };
  popup_hide_.on_tick = [this] {
    popup_hide_.stop();
    if (hooks_.popup_shown && hooks_.popup_shown() && hooks_.hide_popup) hooks_.hide_popup();
  };
  port_.on_lost = [this] { port_lost(); };
  port_.on_arrival = [this] { take_arrivals(); };
}

Link::~Link() {
  for (Timer* t : {&w_.Timer_con, &w_.Timer_mant, &w_.Timeout_mant, &w_.Tmr_prog, &w_.Tmr_wait_ack}) {
    t->on_tick = nullptr;
  }
  w_.Cmb_com.on_change = nullptr;
  port_.on_lost = nullptr;
  port_.on_arrival = nullptr;
}

void Link::notify(const std::string& text) {
  if (hooks_.my_message) hooks_.my_message(text);
}

Link::WaitEnd Link::wait_port(const std::function<bool()>& done) {
  const std::uint64_t epoch = epoch_;
  for (;;) {
    if (!pump_.pump()) return WaitEnd::ending;
    if (epoch_ != epoch) return WaitEnd::left;
    if (!port_.is_open()) return WaitEnd::port_gone;
    if (done()) return WaitEnd::done;
  }
}

void Link::take_arrivals() {
  const std::string bytes = port_.read_all();
  if (bytes.empty()) return;
  const Routed routed = exchanges_.route(bytes);
  for (const Answer& answer : routed.answers) judge(answer);
  if (routed.keepalive && *routed.keepalive == "A") w_.Timeout_mant.stop();
  if (routed.settled && !armed_) paused_ = false;
  keepalive_rule();
}

void Link::judge(const Answer& answer) {
  if (answer.c == 'A') {
    if (hooks_.show_popup) hooks_.show_popup();
    // No verdict is coming to hide it.
    if (answer.past_verdict) {
      popup_hide_.stop();
      popup_hide_.start();
    }
  } else if (answer.c == 'N') {
    notify("Ricevuto NAK");
  } else {
    notify("Ricevuto carattere errato.");
  }
}

bool Link::keepalive_runs() const { return phase_ == Phase::connected && !paused_ && !programming_open(); }

void Link::keepalive_rule() {
  if (!keepalive_runs()) {
    w_.Timer_mant.stop();
  } else if (!w_.Timer_mant.enabled()) {
    w_.Timer_mant.set_interval(1000);
    w_.Timer_mant.start();
  }
}

void Link::send(std::string_view bytes) {
  exchanges_.request_written();
  port_.write(bytes);
}

bool Link::open_port() {
  if (port_.open()) return true;
  port_gone();
  notify(open_failure_notice(port_.last_error(), port_label(port_.port_number(), port_.device_name()),
                             port_.device_group()));
  return false;
}

void Link::close_port() {
  // Closing discards what was received and not yet handed over: an answer in it is taken first.
  take_arrivals();
  port_.close();
}

void Link::port_gone() {
  exchanges_.port_gone();
  keepalive_rule();
}

void Link::leave() {
  ++epoch_;
  phase_ = Phase::idle;
  keepalive_rule();
}

void Link::lose() {
  w_.stato = kDisconnessa;
  if (phase_ == Phase::connected) leave();
}

void Link::follow_stato() {
  if (w_.stato == kDisconnessa && phase_ == Phase::connected) leave();
}

void Link::port_lost() {
  const bool in_use = w_.stato != kDisconnessa;
  // What came in before the device went is still judged.
  take_arrivals();
  port_gone();
  leave();
  w_.Timer_con.stop();
  w_.stato = kDisconnessa;
  if (in_use) notify(lost_port_notice(port_label(port_.port_number(), port_.device_name())));
}

// ---- state and port field ------------------------------------------------------------------

void Link::imposta_porta() {
  const std::string& text = w_.Cmb_com.text();
  for (int n = 1; n <= 8; ++n) {
    if (text == "com " + std::to_string(n)) {
      port_.set_port_number(n);
      return;
    }
  }
}

void Link::disconnessione() {
  leave();
  w_.Timer_mant.stop();
  w_.Timer_con.stop();
  w_.stato = kDisconnessa;
  w_.Cmb_protocollo.clear();
}

void Link::Cmd_disconnessione_Click() {
  disconnessione();
  w_.Check2.enabled = true;
}

void Link::Cmb_com_Change() {
  leave();
  if (port_.is_open()) close_port();
  port_gone();
  w_.stato = kDisconnessa;
  w_.Timer_con.stop();
  w_.Timer_mant.stop();
}

// ---- connect and read ----------------------------------------------------------------------

void Link::cmd_connessione_Click() {
  const bool from_file = w_.Chk_load_conf.value == 0;
  if (from_file && hooks_.open_command) {
    hooks_.open_command();
    if (pump_.ending()) return;
  }
  w_.Check2.enabled = false;
  // A file opened first has ended the link, whatever a tick inside its dialog set since.
  if (!from_file && w_.stato == kConnessa) {
    notify("Periferica gi\xE0 connessa.");  // Latin-1, as every text of the core
    return;
  }
  if (phase_ == Phase::attempting || phase_ == Phase::reading) {
    // Pressed inside the running command's wait: start that command afresh rather than nest.
    phase_ = Phase::attempting;
    ++epoch_;
    return;
  }

  for (;;) {
    phase_ = Phase::attempting;
    Attempt attempt = tentativo_connessione();
    if (attempt == Attempt::accepted) {
      w_.Timer_con.stop();
      phase_ = Phase::reading;
      attempt = load_conf();
    }
    if (pump_.ending()) return;
    if (attempt == Attempt::accepted) break;
    if (attempt == Attempt::retry) continue;
    // Left under the wait: start afresh when "Connetti" asked for it, otherwise end.
    if (attempt == Attempt::left && phase_ == Phase::attempting) continue;
    if (attempt == Attempt::failed) phase_ = Phase::idle;
    return;
  }
  // A new link: a packet sent before it no longer holds its keep-alive back, which starts once
  // no packet is armed or awaited (with the record in, so that it cannot take the record's
  // bytes). Until that packet's verdict the programming stands.
  phase_ = Phase::connected;
  paused_ = false;
  w_.stato = programming_open() ? kProgramma : kConnessa;
  keepalive_rule();
}

Link::Attempt Link::tentativo_connessione() {
  ++epoch_;
  w_.stato = kAttesa;
  // The attempt's keep-alive starts with its record in; an "X" now would be taken for the answer.
  w_.Timer_mant.stop();
  if (port_.is_open()) close_port();
  imposta_porta();
  w_.Timer_con.set_interval(500);
  w_.Timer_con.start();
  if (!port_.is_open() && !open_port()) {
    w_.Timer_con.stop();
    w_.stato = kDisconnessa;
    return Attempt::failed;
  }
  link_port_ = port_.port_number();

  exchanges_.connect_awaits(Exchanges::Connect::identification);
  const WaitEnd end = wait_port([this] { return !exchanges_.identification().empty(); });
  const std::string got = exchanges_.identification();
  exchanges_.connect_awaits(Exchanges::Connect::nothing);
  if (end == WaitEnd::ending) return Attempt::failed;
  if (end == WaitEnd::left) {
    if (phase_ != Phase::attempting) w_.Timer_con.stop();
    return Attempt::left;
  }
  if (end == WaitEnd::port_gone) {
    w_.Timer_con.stop();
    w_.stato = kDisconnessa;
    return Attempt::failed;
  }

  const bool from_peripheral = w_.Chk_load_conf.value == 1;
  if (from_peripheral) w_.Cmb_protocollo.clear();
  if (got != "R" && got != "J") return Attempt::retry;
  if (from_peripheral) {
    const std::string_view model = got == "R" ? record::kModelQX : record::kModelQQV;
    w_.Lbl_tipo_periferica.caption = std::string(model);
    w_.fill_protocol_list(model);
  }
  return Attempt::accepted;
}

Link::Attempt Link::load_conf() {
  if (w_.Chk_load_conf.value != 1) return Attempt::accepted;
  exchanges_.connect_awaits(Exchanges::Connect::record);
  send(w_.model() == record::kModelQX ? "H" : "J");

  bool limit_hit = false;
  bool settled = false;
  record_limit_.on_tick = [&] {
    record_limit_.stop();
    limit_hit = true;
  };
  record_settle_.on_tick = [&] {
    record_settle_.stop();
    settled = true;
  };
  record_limit_.stop();
  record_limit_.set_interval(kRecordLimitMs);
  record_limit_.start();
  std::size_t counted = 0;
  const WaitEnd end = wait_port([&] {
    const std::string& s = exchanges_.record();
    if (s.size() >= record::kRecordSize && s.size() != counted) {
      // A byte close behind the 57th means they were not the record; the answer is judged once
      // the line is quiet, so that the notice tells how many bytes really came.
      counted = s.size();
      record_settle_.stop();
      record_settle_.start();
    }
    if (settled) return true;
    // Exactly 57 at the limit still get their quiet time; a unit that never stops is cut off.
    return limit_hit && s.size() != record::kRecordSize;
  });
  record_limit_.stop();
  record_settle_.stop();
  record_limit_.on_tick = nullptr;
  record_settle_.on_tick = nullptr;
  const std::string got = exchanges_.record();
  exchanges_.connect_awaits(Exchanges::Connect::nothing);
  if (end == WaitEnd::ending) return Attempt::failed;
  if (end == WaitEnd::left) return Attempt::left;
  if (end == WaitEnd::port_gone) {
    w_.stato = kDisconnessa;
    return Attempt::failed;
  }
  if (got.size() != record::kRecordSize) {
    notify(got.size() < record::kRecordSize
               ? "Configurazione non ricevuta: arrivati " + std::to_string(got.size()) + " byte su 57."
               : "Configurazione non valida: arrivati " + std::to_string(got.size()) +
                     " byte invece di 57.");
    w_.stato = kDisconnessa;
    return Attempt::failed;
  }
  w_.dati_rec.assign(got.begin(), got.end());
  if (hooks_.decodifica_dati) hooks_.decodifica_dati();
  return Attempt::accepted;
}

void Link::Timer_con_Timer() {
  exchanges_.code_written();
  port_.write(w_.Check2.value == 1 ? codes_.old : codes_.attuale);
}

// ---- keep-alive ----------------------------------------------------------------------------

void Link::Timer_mant_Timer() {
  w_.Timer_mant.stop();
  if (!keepalive_runs()) return;
  // The "X" before still has its time-out running: it decides, and no "X" goes out meanwhile.
  if (w_.Timeout_mant.enabled()) {
    w_.Timer_mant.start();
    return;
  }
  exchanges_.keepalive_written();
  port_.write("X");
  w_.Timeout_mant.set_interval(1000);
  w_.Timer_mant.start();
  w_.Timeout_mant.start();
}

void Link::Timeout_mant_Timer() {
  w_.Timeout_mant.stop();
  exchanges_.keepalive_expired();
  w_.Timer_mant.stop();
  lose();
}

// ---- programming ---------------------------------------------------------------------------

bool Link::schedule_programming() {
  if (w_.stato == kDisconnessa) {
    notify("Periferica non connessa");
    return false;
  }
  if (hooks_.create_pack) hooks_.create_pack();
  if (w_.errore_pack == 1) return false;
  armed_ = true;
  paused_ = true;
  keepalive_rule();
  w_.Tmr_prog.set_interval(500);
  w_.Tmr_prog.start();
  w_.stato = kProgramma;
  return true;
}

void Link::cmd_programma_Click() { schedule_programming(); }

void Link::Cmd_prog_disconnetti_Click() {
  schedule_programming();
  disconnessione();
  w_.stato = kDisconnessa;
  w_.Check2.enabled = true;
}

void Link::Tmr_prog_Timer() {
  w_.Tmr_prog.stop();
  armed_ = false;
  send_packet();
  keepalive_rule();
}

void Link::send_packet() {
  if (port_.is_open()) close_port();
  // Always the port of the link, whatever the port field shows now.
  port_.set_port_number(link_port_);
  if (!port_.is_open() && !open_port()) {
    lose();
    return;
  }
  // The verdict speaks for this packet: an earlier packet's "A" no longer does.
  popup_hide_.stop();
  if (hooks_.popup_shown && hooks_.popup_shown() && hooks_.hide_popup) hooks_.hide_popup();
  exchanges_.packet_written();
  port_.write(std::string(w_.last_good_pack.begin(), w_.last_good_pack.end()));
  // One verdict, 3000 ms after the last write.
  w_.Tmr_wait_ack.stop();
  w_.Tmr_wait_ack.set_interval(3000);
  w_.Tmr_wait_ack.start();
}

void Link::Tmr_wait_ack_Timer() {
  const bool accepted = exchanges_.give_verdict();
  popup_hide_.stop();
  if (hooks_.popup_shown && hooks_.popup_shown()) {
    if (hooks_.hide_popup) hooks_.hide_popup();
  }
  if (!accepted) notify("Programmazione non avvenuta.");
  w_.Tmr_wait_ack.stop();
  // A link the user ended stays ended, and an attempt under way is "attesa" again. Without an
  // answer since the command the keep-alive stays paused, and the refresh ends the link.
  if (phase_ == Phase::connected) w_.stato = kConnessa;
  if (phase_ == Phase::attempting || phase_ == Phase::reading) w_.stato = kAttesa;
  keepalive_rule();
}

}  // namespace vlt::link
