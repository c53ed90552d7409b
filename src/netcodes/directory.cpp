/*
 * Builds the network-code directory from the two selector combo boxes, a password prompt, a
 * message callback and file paths, and hands the selectors and the password the same file-call
 * object. The editor window model is created only on the first call to editor() and then kept
 * until distruggi_editor. The code lookups check the indices first and return an empty string when
 * they are out of range.
 */
#include "netcodes/directory.h"

namespace vlt::netcodes {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }
bool centrale_valida(int c) { return c >= 0 && c < NUM_CENTRALI; }

}  // namespace

Directory::Directory(ComboBox& centrale, ComboBox& perif, Prompt prompt, Notify my_message,
                     PercorsiDirectory percorsi)
    : selettori(centrale, perif, std::move(percorsi.file_data), *percorsi.file_calls),
      password(std::move(prompt), my_message, std::move(percorsi.file_password),
               *percorsi.file_calls),
      centrale_(centrale),
      perif_(perif),
      my_message_(std::move(my_message)),
      file_data_editor_(std::move(percorsi.file_data_editor)) {}

void Directory::avvio_selettori() {
  // The notice is built from the data.net path and the selectors' start-up result, and it is shown
  // only when it is non-empty and a message callback exists.
  const std::string nota = nota_data_net_conservato(selettori.file_data, selettori.avvio());
  if (!nota.empty() && my_message_) my_message_(nota);
}

Form_dati& Directory::editor() {
  if (!editor_) {
    // The editor gets this to empty both main-window selectors.
    auto svuota = [this] {
      perif_.clear();
      centrale_.clear();
    };
    // The path comes from file_data_editor_ when it is set, and from percorso_data_net otherwise.
    editor_ = std::make_unique<Form_dati>(
        file_data_editor_ ? file_data_editor_() : percorso_data_net(), svuota, my_message_,
        *selettori.file_calls);
    if (on_editor_created) on_editor_created(*editor_);
  }
  return *editor_;
}

void Directory::Cmd_dati_base_Click() {
  password.Cmd_dati_base_Click([this] { show_editor(); });
}

std::string Directory::central_code(int c) {
  return centrale_valida(c) ? selettori.tabella.codici_centrali[at(c)].codice : std::string();
}

std::string Directory::peripheral_code(int c, int p) {
  // Either index out of range gives an empty code.
  if (!centrale_valida(c) || p < 0 || p >= NUM_PERIFERICHE) return {};
  return selettori.tabella.codici_periferiche[at(c)][at(p)].codice;
}

std::string Directory::editor_central_code_box(int c) {
  return centrale_valida(c) ? editor().txt_c_c[at(c)].text : std::string();
}

void Directory::editor_save_matrix() { editor().save_matrix(); }

}  // namespace vlt::netcodes
