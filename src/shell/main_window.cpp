#include "shell/main_window.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "record/decoder.h"
#include "record/encoder.h"
#include "shell/refresh.h"

namespace vlt::shell {
namespace {

std::string folder_or_cwd(const std::string& folder) {
  if (!folder.empty()) return folder;
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

std::string in_folder(const std::string& folder, const char* name) {
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

bool EndingPump::pump() {
  if (ending_) return false;
  const bool more = inner_.pump();
  return more && !ending_;  // "Uscita" may have run inside this very turn
}

Form_principale::Form_principale(Environment env)
    : env_(std::move(env)),
      folder_(folder_or_cwd(env_.working_folder)),
      pump(env_.pump),
      w(env_.clock),
      Frm_mess(env_.clock, w.stato),
      directory(w.Cmb_cod_rete_centrale, w.Cmb_cod_rete_perif, env_.prompt,
                notifier(),
                netcodes::PercorsiDirectory{
                    in_folder(folder_, "data.net"), in_folder(folder_, netcodes::FILE_PASSWORD),
                    [path = in_folder(folder_, "data.net")] { return path; }}),
      file_commands(w, directory, env_.dialogs, host_, notifier()),
      link(w, env_.clock, pump, env_.port, env_.access_codes,
           link::LinkHooks{
               notifier(),
               [this] { Form_ok.show(); },
               [this] { Form_ok.hide(); },
               [this] { return Form_ok.shown(); },
               [this] { record::create_pack(w, directory, notifier()); },
               [this] { record::decodifica_dati(w, directory); },
               [this] { file_commands.Cmd_open_report_Click(); },
           }) {
  // Ticks arrive only once events are processed, so the first one follows the load.
  w.Tmr_main.on_tick = [this] {
    Tmr_main_Timer(w);
    link.follow_stato();
  };
  Frm_mess.programming_open = [this] { return link.programming_open(); };
}

void Form_principale::Form_Load() {
  if (loaded_ || ended_) return;
  loaded_ = true;
  w.file_data = in_folder(folder_, "data.net");

  splash.emplace();
  splash->visible = true;
  windows_changed();

  w.riserva_1 = 152;
  w.riserva_2 = 118;
  w.riserva_3 = 84;
  w.riserva_4 = 50;

  w.gruppo = 255;
  w.posizione = 55;
  w.slot_aggancio = 450;
  w.assestamento_TX = 200;
  w.assestamento_PLL = 130;

  directory.leggi_password();
  w.stato = link::kDisconnessa;
  // data.net, then the 15 central names (empty ones when the file was not read).
  directory.avvio_selettori();

  // Adding rows runs no handling, so the order among these lists is not observable.
  w.add_fixed_rows();  // outputs, inputs, network mode
  for (int n = 1; n <= 8; ++n) w.Cmb_com.add_item("com " + std::to_string(n));
}

void Form_principale::Form_titolo_Cmd_OK_Click() {
  if (ended_ || !splash) return;
  splash->visible = false;
  splash.reset();
  visible_ = true;
  windows_changed();
  for (const std::string& m : std::exchange(held_notices_, {})) Frm_mess.my_message(m);
}

void Form_principale::my_message(std::string_view messaggio) {
  if (splash && !visible_) {
    held_notices_.emplace_back(messaggio);
    return;
  }
  Frm_mess.my_message(messaggio);
}

void Form_principale::Cmd_reset_Click() {
  if (ended_) return;
  w.Txt_codice_errore.text = "Nessuno";
  w.codice_errore = 0;
}

void Form_principale::Cmd_uscita_Click() {
  if (ended_) return;
  // First, so that a wait this click interrupts sees the end as soon as it looks.
  ended_ = true;
  pump.end();

  // Files are read and written whole, so none is ever left open here.
  if (env_.port.is_open()) env_.port.close();

  for (Timer* t : {&w.Tmr_main, &w.Timer_con, &w.Timer_mant, &w.Timeout_mant, &w.Tmr_prog,
                   &w.Tmr_wait_ack}) {
    t->stop();
  }
  // The editor's model stays alive until the program object goes, since a window bound to it may
  // still be reached while the event loop winds down; unsaved edits are simply never written.
  if (directory.editor_esiste()) directory.editor().hide();
  Form_ok.hide();
  Frm_mess.destroy();
  splash.reset();
  visible_ = false;
  windows_changed();
  if (on_exit) on_exit();
}

void Form_principale::cmd_connessione_Click() {
  if (!ended_) link.cmd_connessione_Click();
}
void Form_principale::Cmd_disconnessione_Click() {
  if (!ended_) link.Cmd_disconnessione_Click();
}
void Form_principale::cmd_programma_Click() {
  if (!ended_) link.cmd_programma_Click();
}
void Form_principale::Cmd_prog_disconnetti_Click() {
  if (!ended_) link.Cmd_prog_disconnetti_Click();
}
void Form_principale::Cmd_open_report_Click() {
  if (!ended_) file_commands.Cmd_open_report_Click();
}
void Form_principale::Cmd_salva_report_Click() {
  if (!ended_) file_commands.Cmd_salva_report_Click();
}
void Form_principale::Cmd_dati_base_Click() {
  if (!ended_) directory.Cmd_dati_base_Click();
}
void Form_principale::Cmd_change_pw_Click() {
  if (!ended_) directory.Cmd_change_pw_Click();
}

void Form_principale::windows_changed() {
  if (on_windows_changed) on_windows_changed();
}

void Form_principale::RefreshHost::stop_refresh() { f_.w.Tmr_main.stop(); }

void Form_principale::RefreshHost::start_refresh() {
  if (!f_.ended_) f_.w.Tmr_main.start();
}

void Form_principale::RefreshHost::end_link() {
  link::MainControls& controls = f_.w;
  controls.Timer_mant.stop();
  controls.Timer_con.stop();
  controls.stato = link::kDisconnessa;
  controls.Lbl_stato.caption = "non attiva";
  controls.Lbl_stato.fore_colour = colours::red;
  f_.link.leave_link();  // a connect wait under the command must not carry on
}

}  // namespace vlt::shell
