#pragma once
// The main window Form_principale: it owns the control model, the message window and the popup,
// the splash, the network-code directory, the file commands and the link, and runs start-up,
// the splash "OK", "Reset errore" and "Uscita". Everything it touches outside the program comes
// in through Environment, so a test builds the whole program on a virtual clock and a simulated
// port, and the Qt face builds it on QTimer, QSerialPort and real dialogs.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/clock.h"
#include "form/controls.h"
#include "form/serial_port.h"
#include "link/link.h"
#include "link/main_controls.h"
#include "netcodes/directory.h"
#include "record/file_commands.h"
#include "shell/notices.h"

namespace vlt::shell {

// The splash window, shown during start-up until its "OK", which destroys it.
struct Form_titolo {
  std::string caption = "VELTRANIS Q - QX";
  bool visible = false;
  Label Label1{"Configuratore VELTRANIS"};
  Label Label2{"Version \"1.0.8\""};
  Label Label3{"Micro Ver.1.6B"};
  Label Label4{"for \"Windows 9x,2000,XP \xB0\""};  // Latin-1 degree sign
  Button Cmd_OK{"OK"};
};

// Wraps the platform's pump with the program's ending flag: once "Uscita" has set it, every wait
// sees the program ending and returns, whatever the platform's own pump says.
class EndingPump final : public EventPump {
 public:
  explicit EndingPump(EventPump& inner) : inner_(inner) {}
  bool pump() override;
  bool ending() const override { return ending_ || inner_.ending(); }
  void end() { ending_ = true; }

 private:
  EventPump& inner_;
  bool ending_ = false;
};

// What the program uses of the world around it.
struct Environment {
  Clock& clock;
  EventPump& pump;
  SerialPort& port;
  record::FileDialogs& dialogs;
  netcodes::Prompt prompt;            // the masked password prompt titled "VELTRANIS"
  link::AccessCodes access_codes{};   // from the settings
  // Where data.net and veltr.net lie: the current working directory at start-up when empty.
  std::string working_folder;
};

class Form_principale {
  // Declared first: the models below are built from them.
  Environment env_;
  std::string folder_;

 public:
  explicit Form_principale(Environment env);
  Form_principale(const Form_principale&) = delete;
  Form_principale& operator=(const Form_principale&) = delete;

  // Start-up, once: the window stays hidden and the splash shows. Call it after setting the hooks.
  void Form_Load();

  // The splash's "OK": splash hidden and destroyed, main window shown.
  void Form_titolo_Cmd_OK_Click();
  // "Reset errore".
  void Cmd_reset_Click();
  // "Uscita", also a close request from the window manager: ends the program at once, from
  // inside a wait too. The port is closed, every window goes, nothing is saved or sent.
  void Cmd_uscita_Click();

  // The other commands of the window, forwarded to their owners; after "Uscita" they do nothing.
  // Edits of the port field need no call here: w.Cmb_com.user_type runs the link's Change.
  void cmd_connessione_Click();       // "Connetti"
  void Cmd_disconnessione_Click();    // "Disconnetti"
  void cmd_programma_Click();         // "Programma"
  void Cmd_prog_disconnetti_Click();  // "Programma e disconnetti"
  void Cmd_open_report_Click();       // "  Apri  configurazione"
  void Cmd_salva_report_Click();      // "Disconetti e salva configurazione"
  void Cmd_dati_base_Click();         // "Gestione rete"
  void Cmd_change_pw_Click();         // "Cambia password"

  // Every notice of the program. One given while the splash is up (start-up's) waits until the
  // main window shows, since it speaks of that window.
  void my_message(std::string_view messaggio);

  bool visible() const { return visible_; }
  bool ended() const { return ended_; }
  // The folder data.net and veltr.net are read from.
  const std::string& working_folder() const { return folder_; }

  // The splash or the main window came or went.
  std::function<void()> on_windows_changed;
  // The program has ended: quit the event loop. Runs once, as the last step of "Uscita".
  std::function<void()> on_exit;

  // The models, in the order they are built. Every wait of the link turns `pump`.
  EndingPump pump;
  link::MainControls w;
  MessageWindow Frm_mess;
  ProgrammingPopup Form_ok;
  std::optional<Form_titolo> splash;  // exists from start-up until its "OK"
  netcodes::Directory directory;

 private:
  class RefreshHost final : public record::FileCommandHost {
   public:
    explicit RefreshHost(Form_principale& f) : f_(f) {}
    void stop_refresh() override;
    void start_refresh() override;
    void end_link() override;

   private:
    Form_principale& f_;
  };
  RefreshHost host_{*this};
  bool loaded_ = false;
  bool visible_ = false;
  bool ended_ = false;
  std::vector<std::string> held_notices_;

  void windows_changed();
  Notify notifier() {
    return [this](const std::string& m) { my_message(m); };
  }

 public:
  record::FileCommands file_commands;
  link::Link link;
};

}  // namespace vlt::shell
