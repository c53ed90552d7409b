#pragma once
// The whole network-code directory as the main window owns it: the two selectors with the main
// window's copy of the table, the password with its two commands, and the editor window, created
// hidden on first use. The encoder and the decoder reach it as record::NetworkCodes.

#include <functional>
#include <memory>
#include <string>

#include "form/controls.h"
#include "form/serial_port.h"
#include "netcodes/form_dati.h"
#include "netcodes/password.h"
#include "netcodes/selectors.h"
#include "record/network_codes.h"

namespace vlt::netcodes {

// Where the directory's files lie; by default the current working directory.
struct PercorsiDirectory {
  std::string file_data = percorso_data_net();  // the main window's data.net
  std::string file_password = FILE_PASSWORD;
  // The editor's data.net, taken when the editor is created.
  std::function<std::string()> file_data_editor = percorso_data_net;
  // The system calls of every read and write of these files.
  FileCalls* file_calls = &system_file_calls();
};

class Directory : public record::NetworkCodes {
 public:
  Directory(ComboBox& Cmb_cod_rete_centrale, ComboBox& Cmb_cod_rete_perif, Prompt prompt,
            Notify my_message, PercorsiDirectory percorsi = {});
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // Start-up, in this order: the password file, then data.net and the central selector's fill.
  // A data.net that is there but cannot be read, or holds no whole table, gives a notice.
  bool leggi_password() { return password.leggi_file(); }
  void avvio_selettori();

  // "Gestione rete" and "Cambia password".
  void Cmd_dati_base_Click();
  void Cmd_change_pw_Click() { password.Cmd_change_pw_Click(); }

  // The editor, created hidden (data.net read) when it does not exist yet.
  Form_dati& editor();
  bool editor_esiste() const { return editor_ != nullptr; }
  void show_editor() { editor().show(); }
  // Exit: the editor goes without saving anything.
  void distruggi_editor() { editor_.reset(); }

  // Runs once, right after the editor's model is created, so the window can be built for it.
  std::function<void(Form_dati&)> on_editor_created;

  // record::NetworkCodes
  std::string central_code(int c) override;
  std::string peripheral_code(int c, int p) override;
  std::string editor_central_code_box(int c) override;
  void editor_save_matrix() override;
  void update_codice_rete() override { selettori.update_codice_rete(); }

  Selettori selettori;
  GestionePassword password;

 private:
  ComboBox& centrale_;
  ComboBox& perif_;
  Notify my_message_;
  std::function<std::string()> file_data_editor_;
  std::unique_ptr<Form_dati> editor_;
};

}  // namespace vlt::netcodes
