/*
 * Drives Form_principale through its click and load handlers on a VirtualClock, so timers, replies
 * and deadlines happen only when a test advances time. FakePort plays the peripheral: it logs
 * every write and schedules its reply on the same clock. NoDialogs cancels every file dialog after
 * letting a test inspect the program while the dialog is open. The Program fixture writes data.net
 * and veltr.net into a temporary folder before start() builds the Environment and runs Form_Load,
 * so every file must be in place before start() is called.
 */
#include "shell/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "form/numbers.h"
#include "test_support/virtual_clock.h"
#include "netcodes/password.h"
#include "netcodes/table.h"
#include "record/layout.h"
#include "../record/record_fixtures.h"
#include "../temp_folder.h"

namespace vlt::shell {
namespace {

namespace fs = std::filesystem;

// A port on the virtual clock; `answer` plays the peripheral for each write.
class FakePort final : public SerialPort {
 public:
  void set_port_number(int n) override { number_ = n; }
  int port_number() const override { return number_; }
  // Opening always succeeds, and the port remembers that it is open.
  bool open() override { return open_ = true; }
  void close() override { open_ = false; }
  bool is_open() const override { return open_; }
  // Each write is logged in `written` first. Then `answer` may schedule a reply on the clock, so
  // nothing arrives during write() itself.
  void write(std::string_view bytes) override {
    written.emplace_back(bytes);
    if (answer) answer(std::string(bytes));
  }
  // Hands over all pending bytes and empties the buffer, so each byte is read only once.
  std::string read_all() override { return std::exchange(incoming, {}); }
  PortError last_error() const override { return PortError::none; }
  std::string device_name() const override { return "/dev/fake"; }

  void arrive(const std::string& bytes) {
    // Bytes that arrive after close are dropped, so a reply scheduled before the program closed
    // the port never reaches it.
    if (!open_) return;
    incoming += bytes;
    // on_arrival lets the program react to new bytes as soon as they arrive.
    if (on_arrival) on_arrival();
  }

  std::string incoming;
  std::vector<std::string> written;
  std::function<void(const std::string&)> answer;

 private:
  int number_ = 1;
  bool open_ = false;
};

// Dialogs the user always cancels; `on_show` looks at the program while one is open.
class NoDialogs final : public record::FileDialogs {
 public:
  std::optional<std::string> show_open(std::string_view, int) override { return cancel(); }
  std::optional<std::string> show_save(std::string_view, int) override { return cancel(); }
  std::function<void()> on_show;

 private:
  // on_show runs while the dialog counts as open. Only after it returns does the dialog report a
  // cancel.
  std::optional<std::string> cancel() {
    if (on_show) on_show();
    return std::nullopt;
  }
};

void write_file(const fs::path& p, std::string_view bytes) {
  // Binary mode writes the bytes without newline translation. The temporary stream closes and
  // flushes at the end of the statement.
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads the whole file. A missing file gives an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

// Pads or cuts the name to LUNG_NOME, the width the table stores, so combo items compare equal to
// it.
std::string central_name(int c) { return left_fit("Centrale " + std::to_string(c), netcodes::LUNG_NOME); }

struct Program : testing::Test {
  test_support::TempFolder temp{"vlt_shell_"};
  fs::path folder = temp.path();
  VirtualClock clock;
  FakePort port;
  NoDialogs dialogs;
  std::vector<std::string> prompts;
  // The prompt callback in start() returns this text for every prompt and records the prompt's
  // message in `prompts`.
  std::string typed;  // what the user types at every password prompt
  // Held in an optional so a test can destroy the form and start a new one inside a single test.
  std::optional<Form_principale> f;
  int exits = 0;
  int window_changes = 0;

  // Destroys the form while the clock, port and dialogs it was given still exist.
  ~Program() override { f.reset(); }

  // Central 0 and its peripheral 0 hold the codes of the example record (1234 and 17).
  void write_table() {
    netcodes::TabellaCodiciRete t;
    for (int c = 0; c < netcodes::NUM_CENTRALI; ++c) {
      // Central c gets the code 1234 + c. Only peripheral 0 of central 0 is filled in, with code
      // 17.
      t.codici_centrali[static_cast<std::size_t>(c)] = {central_name(c), std::to_string(1234 + c)};
    }
    t.codici_periferiche[0][0] = {left_fit("Perif 0", netcodes::LUNG_NOME), "17"};
    write_file(folder / "data.net", netcodes::formato_data_net(t));
  }
  void write_password(std::string_view pw) {
    write_file(folder / "veltr.net", netcodes::riga_password(*netcodes::codifica_password(pw)));
  }

  // The port answers as a QX that takes `access_code`: its example record, "A" to every
  // keep-alive and packet, each reply 20 ms after the request.
  void answer_as_a_qx(std::string access_code) {
    // A reply is chosen by what was written: the access code gets "R", "H" gets the example
    // record, and "X" or any write of a full record's size gets "A".
    const std::vector<std::uint8_t>& record = record::testing::kExamplePacket;
    port.answer = [this, access_code, record_bytes = std::string(record.begin(), record.end())](
                      const std::string& bytes) {
      std::string reply;
      if (bytes == access_code) reply = "R";
      if (bytes == "H") reply = record_bytes;
      if (bytes == "X" || bytes.size() == record::kRecordSize) reply = "A";
      // Any other write gets no reply at all. Each reply is delivered 20 ms later, through
      // arrive(), so it is dropped if the port has closed by then.
      if (!reply.empty()) clock.call_after(20, [this, reply] { port.arrive(reply); });
    };
  }

  Form_principale& start() {
    // The clock is passed twice; the prompt callback records each message and returns `typed`.
    f.emplace(Environment{clock, clock, port, dialogs,
                          [this](const std::string& m) {
                            prompts.push_back(m);
                            return typed;
                          },
                          {}, folder.string()});
    f->on_exit = [this] { ++exits; };
    f->on_windows_changed = [this] { ++window_changes; };
    // Form_Load runs the whole start-up. Nothing is shown until it returns.
    f->Form_Load();
    return *f;
  }
};

// After start-up, the splash is up and the main window is hidden. The link is disconnected, the
// table fills the central list, and no combo has a row selected.
TEST_F(Program, StartUp) {
  write_table();
  write_password("segreto");
  Form_principale& p = start();
  const link::MainControls& w = p.w;

  EXPECT_EQ(w.file_data, (folder / "data.net").string());
  ASSERT_TRUE(p.splash);
  EXPECT_TRUE(p.splash->visible);
  EXPECT_EQ(p.splash->caption, "VELTRANIS Q - QX");
  EXPECT_FALSE(p.visible());
  EXPECT_EQ(p.directory.password.Password, "segreto");
  EXPECT_EQ(w.stato, link::kDisconnessa);
  EXPECT_FALSE(p.Frm_mess.visible());

  ASSERT_EQ(w.Cmb_cod_rete_centrale.list_count(), 15);
  for (int c = 0; c < 15; ++c) EXPECT_EQ(w.Cmb_cod_rete_centrale.items()[static_cast<std::size_t>(c)], central_name(c));
  // With no row chosen, the combo shows this placeholder text instead of an item.
  EXPECT_EQ(w.Cmb_cod_rete_centrale.text(), "Non trovato");
  EXPECT_EQ(w.Cmb_cod_rete_perif.list_count(), 0);
  EXPECT_EQ(w.Cmb_cod_rete_perif.text(), "Non associato");

  EXPECT_EQ(w.Cmb_com.items(), (std::vector<std::string>{"com 1", "com 2", "com 3", "com 4", "com 5",
                                                        "com 6", "com 7", "com 8"}));
  EXPECT_EQ(w.Cmb_com.text(), "com 1");
  EXPECT_EQ(w.Cmb_dir_toni.items(), (std::vector<std::string>{"Dir/Toni", "Ripetuto"}));
  for (const ComboBox& c : w.Cmb_uscita) EXPECT_EQ(c.items(), (std::vector<std::string>{"Bistabile", "Monost."}));
  for (const ComboBox& c : w.Cmb_in) EXPECT_EQ(c.items(), (std::vector<std::string>{"Allarme", "Stato"}));
  EXPECT_EQ(w.Cmb_protocollo.list_count(), 0);
  EXPECT_EQ(w.Cmb_protocollo.text(), "Non selezionato");
  // Start-up chooses no row anywhere.
  for (const ComboBox* c : {&w.Cmb_com, &w.Cmb_dir_toni, &w.Cmb_cod_rete_centrale, &w.Cmb_uscita[0], &w.Cmb_in[7]}) {
    EXPECT_EQ(c->list_index(), -1);
  }

  // These are the start-up values of the window's fixed fields, which no box shows.
  EXPECT_EQ((std::vector<int>{w.riserva_1, w.riserva_2, w.riserva_3, w.riserva_4}),
            (std::vector<int>{152, 118, 84, 50}));
  EXPECT_EQ((std::vector<int>{w.gruppo, w.posizione, w.slot_aggancio, w.assestamento_TX, w.assestamento_PLL}),
            (std::vector<int>{255, 55, 450, 200, 130}));
  EXPECT_EQ(w.codice_errore, 0);
  // No tick yet: the label and the save button are as the window defines them.
  EXPECT_EQ(w.Lbl_stato.caption, "non connessa");
  EXPECT_FALSE(w.Cmd_salva_report.enabled);
}

// Each case leaves data.net unreadable in a different way: missing, one byte shorter than
// LUNG_DATA_NET, or a folder in its place. In every case start-up still fills 15 empty central
// names and still shows the splash.
TEST_F(Program, StartUpWithoutAReadableTable) {
  struct Case {
    const char* name;
    std::function<void(Program&)> prepare;
  };
  const Case cases[] = {
      {"missing", [](Program&) {}},
      {"one byte short",
       [](Program& t) { write_file(t.folder / "data.net", std::string(netcodes::LUNG_DATA_NET - 1, ' ')); }},
      {"a folder in its place", [](Program& t) { fs::create_directory(t.folder / "data.net"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Destroys the previous case's form first. remove_all then clears whatever that case left at
    // data.net, whether a file or a folder.
    f.reset();
    fs::remove_all(folder / "data.net");
    c.prepare(*this);
    Form_principale& p = start();
    ASSERT_EQ(p.w.Cmb_cod_rete_centrale.list_count(), 15);
    for (const std::string& name : p.w.Cmb_cod_rete_centrale.items()) EXPECT_EQ(name, "");
    EXPECT_EQ(p.w.Cmb_com.list_count(), 8);
    EXPECT_TRUE(p.splash);
  }
}

TEST_F(Program, StartUpWithoutAPasswordFileGoesOn) {
  write_table();
  Form_principale& p = start();
  // With no password file, the password is empty and start-up goes on regardless.
  EXPECT_EQ(p.directory.password.Password, "");
  EXPECT_TRUE(p.splash && p.splash->visible);
  EXPECT_EQ(p.w.Cmb_cod_rete_centrale.items()[0], central_name(0));
  EXPECT_EQ(p.w.stato, link::kDisconnessa);

  // The notice names a button of the main window, so it waits for that window to show, however
  // long the splash stays up, and then shows its full 3 seconds.
  clock.run_for(10000);
  EXPECT_FALSE(p.Frm_mess.visible());
  p.Form_titolo_Cmd_OK_Click();
  ASSERT_TRUE(p.visible());
  EXPECT_TRUE(p.Frm_mess.visible());
  EXPECT_EQ(p.Frm_mess.text(), netcodes::kPasswordDaImpostare);
  // The 3-second countdown starts when the notice appears, not when it was raised during load.
  clock.run_for(2999);
  EXPECT_TRUE(p.Frm_mess.visible());
  clock.run_for(1);
  EXPECT_FALSE(p.Frm_mess.visible());
  // Once the main window is visible, a notice appears at once.
  p.my_message("dopo");  // later notices show at once, as ever
  EXPECT_TRUE(p.Frm_mess.visible());
  EXPECT_EQ(p.Frm_mess.text(), "dopo");
}

// The refresh timer ticks every 500 ms even while the splash is up. Its first tick fills the range
// label and hides the state label, and the next tick shows the label again.
TEST_F(Program, RefreshRunsBehindTheSplashUntilOK) {
  write_table();
  Form_principale& p = start();
  const int changes_after_load = window_changes;

  // Just before the first tick, the range label still shows its placeholder.
  clock.run_until(499);
  EXPECT_EQ(p.w.Lbl_range_periferica.caption, "---");
  clock.run_until(500);
  EXPECT_EQ(p.w.Lbl_range_periferica.caption, "99999");
  EXPECT_FALSE(p.w.Lbl_stato.visible);
  clock.run_until(1000);
  EXPECT_TRUE(p.w.Lbl_stato.visible);
  EXPECT_EQ(p.w.Lbl_stato.caption, "non attiva");
  EXPECT_FALSE(p.visible());
  EXPECT_TRUE(p.splash);

  p.Form_titolo_Cmd_OK_Click();
  EXPECT_FALSE(p.splash);
  EXPECT_TRUE(p.visible());
  // OK shows the main window and reports one window change. A second OK changes nothing.
  EXPECT_EQ(window_changes, changes_after_load + 1);
  p.Form_titolo_Cmd_OK_Click();  // nothing shows the splash again
  EXPECT_EQ(window_changes, changes_after_load + 1);

  clock.run_until(1500);
  // At 1500 ms the state label is hidden again, so the label keeps alternating with each tick.
  EXPECT_FALSE(p.w.Lbl_stato.visible);  // the refresh goes on
}

// Reset clears the error text and code whether or not a record was read, and leaves the link state
// as it was.
TEST_F(Program, ResetErrore) {
  Form_principale& p = start();
  p.Cmd_reset_Click();  // before any record
  EXPECT_EQ(p.w.Txt_codice_errore.text, "Nessuno");

  p.w.Txt_codice_errore.text = "Errore EEPROM";
  p.w.codice_errore = 7;
  p.w.stato = link::kAttesa;
  p.Cmd_reset_Click();
  EXPECT_EQ(p.w.Txt_codice_errore.text, "Nessuno");
  EXPECT_EQ(p.w.codice_errore, 0);
  EXPECT_EQ(p.w.stato, link::kAttesa);
}

TEST_F(Program, UscitaEndsEverythingWithoutSaving) {
  write_table();
  write_password("segreto");
  Form_principale& p = start();
  p.Form_titolo_Cmd_OK_Click();

  // The password prompt gets "segreto", so "Dati base" opens the editor, where a change is then
  // left unsaved.
  typed = "segreto";
  p.Cmd_dati_base_Click();
  ASSERT_TRUE(p.directory.editor_esiste());
  ASSERT_TRUE(p.directory.editor().visible);
  p.directory.editor().Txt_c[0].text = "non salvato";
  const std::string table_before = read_file(folder / "data.net");

  // A port opened here, a notice and the popup give Uscita something of every kind to close.
  ASSERT_TRUE(port.open());
  p.my_message("Ricevuto NAK");
  p.Form_ok.show();

  // Uscita calls on_exit once, closes the port, hides every window and the editor, and stops the
  // pump without writing the table.
  p.Cmd_uscita_Click();
  EXPECT_TRUE(p.ended());
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(port.is_open());
  EXPECT_FALSE(p.visible());
  EXPECT_FALSE(p.Frm_mess.visible());
  EXPECT_FALSE(p.Form_ok.shown());
  EXPECT_FALSE(p.directory.editor().visible);
  EXPECT_TRUE(p.pump.ending());
  // Once the program is ending, pump() returns false.
  EXPECT_FALSE(p.pump.pump());

  // Nothing more happens: no tick, no command, no file written.
  const std::string label = p.w.Lbl_stato.caption;
  const bool label_visible = p.w.Lbl_stato.visible;
  // Ten seconds of ticks, clicks on three commands and a second Uscita must change nothing. The
  // checks below cover port writes, the exit count, the state label and data.net.
  clock.run_for(10000);
  p.cmd_connessione_Click();
  p.Cmd_dati_base_Click();
  p.Cmd_uscita_Click();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(port.written.empty());
  EXPECT_EQ(p.w.Lbl_stato.caption, label);
  EXPECT_EQ(p.w.Lbl_stato.visible, label_visible);
  EXPECT_EQ(read_file(folder / "data.net"), table_before);
}

// In each case Uscita fires during cmd_connessione_Click's wait. In the first case the peripheral
// never answers the access code. In the second it answers, but the record never comes, so the last
// write is "H".
TEST_F(Program, UscitaInsideAWaitEndsItAtOnce) {
  struct Case {
    const char* name;
    bool identifies;  // the peripheral answers the access code, then never sends its record
    std::string last_write;
  };
  const Case cases[] = {
      {"waiting for the identification", false, "kimbal47"},
      {"waiting for the record", true, "H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.reset();
    // A fresh port clears the write log, the reply rule and the open flag left by the previous
    // case.
    port = FakePort{};
    // Moving time on puts t0 past anything the previous case scheduled.
    clock.run_for(10000);  // a fresh stretch of time, nothing armed
    const std::int64_t t0 = clock.now_ms();
    if (c.identifies) {
      port.answer = [this](const std::string& bytes) {
        if (bytes == "kimbal47") clock.call_after(10, [this] { port.arrive("R"); });
      };
    }
    Form_principale& p = start();
    p.Form_titolo_Cmd_OK_Click();
    // The wait inside cmd_connessione_Click advances the virtual clock, so this call fires inside
    // that wait.
    clock.call_at(t0 + 1200, [&p] { p.Cmd_uscita_Click(); });

    p.cmd_connessione_Click();  // returns only when its wait ends
    // now_ms equal to t0 + 1200 shows the wait ended when Uscita ran, not on a timeout of its own.
    EXPECT_EQ(clock.now_ms(), t0 + 1200);
    // The fixture lives across cases, so the exit count is set back to zero after each one.
    EXPECT_EQ(exits, 1) << "exits counted across cases";
    exits = 0;
    EXPECT_FALSE(port.is_open());
    ASSERT_FALSE(port.written.empty());
    EXPECT_EQ(port.written.back(), c.last_write);

    // No access code, keep-alive or refresh after the end.
    const std::size_t writes = port.written.size();
    const std::string stato = p.w.stato;
    // Another 5 seconds pass with no new write and no change to the state.
    clock.run_for(5000);
    EXPECT_EQ(port.written.size(), writes);
    EXPECT_EQ(p.w.stato, stato);
    EXPECT_FALSE(p.Frm_mess.visible());
  }
}

TEST_F(Program, FileDialogsPauseTheRefreshAndEndTheLink) {
  Form_principale& p = start();
  // Runs the same checks for both commands through pointers to member functions.
  for (auto command : {&Form_principale::Cmd_open_report_Click, &Form_principale::Cmd_salva_report_Click}) {
    p.w.stato = link::kConnessa;
    p.w.Timer_mant.start();
    p.w.Lbl_stato.caption = "attiva";
    int shown = 0;
    // While the dialog is open, both timers must be stopped and the link ended, and the state
    // label must show "non attiva" in red.
    dialogs.on_show = [&] {
      ++shown;
      EXPECT_FALSE(p.w.Tmr_main.enabled());
      EXPECT_FALSE(p.w.Timer_mant.enabled());
      EXPECT_EQ(p.w.stato, link::kDisconnessa);
      EXPECT_EQ(p.w.Lbl_stato.caption, "non attiva");
      EXPECT_EQ(p.w.Lbl_stato.fore_colour, colours::red);
    };
    (p.*command)();
    EXPECT_EQ(shown, 1);
    // After the cancel, the refresh timer is running again.
    EXPECT_TRUE(p.w.Tmr_main.enabled());
  }
}

// The whole program on the virtual clock against a peripheral that answers everything: the link,
// the decoder, the encoder, the popup and the refresh meet through the main window.
TEST_F(Program, ConnectReadAndProgramThroughTheMainWindow) {
  write_table();
  answer_as_a_qx("kimbal47");
  Form_principale& p = start();
  p.Form_titolo_Cmd_OK_Click();

  // Before any link exists, "Programma" only raises a notice.
  p.cmd_programma_Click();
  EXPECT_TRUE(p.Frm_mess.visible());
  EXPECT_EQ(p.Frm_mess.text(), "Periferica non connessa");

  // The connect runs to completion inside this call on the virtual clock, sending the access code,
  // then "H", then decoding the example record. Its frequency and its network codes 1234 and 17
  // select row 0 in both lists.
  p.cmd_connessione_Click();
  ASSERT_EQ(p.w.stato, link::kConnessa);
  EXPECT_EQ(p.w.model(), "QX");
  EXPECT_EQ(p.w.Txt_tx1.text, " 433.5");
  EXPECT_EQ(p.w.Cmb_cod_rete_centrale.list_index(), 0);
  EXPECT_EQ(p.w.Cmb_cod_rete_perif.list_index(), 0);
  // After the first tick on the link, the label shows "attiva", saving is enabled and "Dati base"
  // is disabled.
  clock.run_for(500);
  EXPECT_EQ(p.w.Lbl_stato.caption, "attiva");
  EXPECT_TRUE(p.w.Cmd_salva_report.enabled);
  EXPECT_FALSE(p.w.Cmd_dati_base.enabled);

  p.cmd_programma_Click();
  ASSERT_EQ(p.w.stato, link::kProgramma);
  const std::int64_t pressed = clock.now_ms();
  // Within 600 ms of the press, the full packet has been written and its "A" reply has brought up
  // the popup.
  clock.run_until(pressed + 600);
  EXPECT_TRUE(p.Form_ok.shown());
  EXPECT_EQ(port.written.back(), std::string(p.w.last_good_pack.begin(), p.w.last_good_pack.end()));
  // By 3.5 s after the press, the popup has hidden and the state is back from kProgramma to
  // kConnessa.
  clock.run_until(pressed + 500 + 3000);
  EXPECT_FALSE(p.Form_ok.shown());
  EXPECT_EQ(p.w.stato, link::kConnessa);

  clock.run_for(10000);  // the keep-alive holds the link
  EXPECT_EQ(p.w.stato, link::kConnessa);
  // The last write is the keep-alive "X", and each "A" reply keeps the link connected.
  EXPECT_EQ(port.written.back(), "X");
}

}  // namespace
}  // namespace vlt::shell

namespace vlt::shell {
namespace {

// A QX linked with "Config Old": "Programma" keeps the old configuration's locks through the
// whole exchange, so nothing edited then slips into the next packet; they lift with the link.
TEST_F(Program, ConfigOldLocksHoldThroughProgramming) {
  write_table();
  // Only this access code gets "R", so reaching kConnessa shows the program sends it when Check2
  // is ticked.
  answer_as_a_qx("lundaket");
  Form_principale& p = start();
  p.Form_titolo_Cmd_OK_Click();
  p.w.Check2.value = 1;
  p.cmd_connessione_Click();
  ASSERT_EQ(p.w.stato, link::kConnessa);
  clock.run_for(500);
  // Covers the five controls that "Config Old" disables.
  const auto locked = [&p] {
    return !p.w.Cmb_protocollo.enabled() && !p.w.Check1.enabled && !p.w.Text_f_ing2.enabled &&
           !p.w.Opt_out7_attivata.enabled && !p.w.Opt_out7_disattivata.enabled;
  };
  ASSERT_TRUE(locked());
  ASSERT_EQ(p.w.Cmb_protocollo.list_index(), record::kRowDWQ);

  p.cmd_programma_Click();
  ASSERT_EQ(p.w.stato, link::kProgramma);
  const std::int64_t pressed = clock.now_ms();
  bool seen_programma = false;
  // Steps 50 ms at a time until past the popup's time, checking the locks at each step.
  // seen_programma proves the loop really covered the programming state.
  while (clock.now_ms() < pressed + 500 + 3000 + 600) {
    clock.run_for(50);
    seen_programma = seen_programma || p.w.stato == link::kProgramma;
    ASSERT_TRUE(locked()) << "at " << clock.now_ms() - pressed << " ms, stato " << p.w.stato;
  }
  EXPECT_TRUE(seen_programma);
  EXPECT_EQ(p.w.stato, link::kConnessa);
  EXPECT_EQ(p.w.Cmb_protocollo.list_index(), record::kRowDWQ);

  p.Cmd_disconnessione_Click();
  // The locks lift only on the tick after the disconnect.
  clock.run_for(500);
  EXPECT_TRUE(p.w.Check1.enabled);
  EXPECT_TRUE(p.w.Text_f_ing2.enabled);
  EXPECT_TRUE(p.w.Opt_out7_attivata.enabled);
  EXPECT_TRUE(p.w.Cmb_protocollo.enabled());
}

}  // namespace
}  // namespace vlt::shell
