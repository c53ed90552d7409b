#include "netcodes/form_dati.h"

#include <cmath>

#include "form/numbers.h"
#include "form/file_io.h"

namespace vlt::netcodes {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

std::string nome_da_casella(std::string_view text) {
  return right_fit(trim_blanks(campo_sicuro(text)), LUNG_NOME);
}

std::string codice_da_casella(std::string_view text) {
  double v = round_half_even(number_of(text));
  if (std::isnan(v)) v = 0;
  // Beyond these the code is no 16-bit number or does not fit the 5 characters of data.net.
  if (v < CODICE_MIN) v = CODICE_MIN;
  if (v > CODICE_MAX) v = CODICE_MAX;
  return plain_text(static_cast<std::int64_t>(v));
}

Form_dati::Form_dati(std::string file_data_path, std::function<void()> svuota,
                     Notify notify, FileCalls& calls)
    : file_data(std::move(file_data_path)),
      svuota_selettori(std::move(svuota)),
      my_message(std::move(notify)),
      file_calls(&calls) {
  Opt_c[0].value = true;
  load_data();
  actual_c = 0;
  // Right after creation the boxes show the entries exactly as the copy holds them.
  for (int p = 0; p < NUM_PERIFERICHE; ++p) {
    const voce_rete& v = tabella.codici_periferiche[0][at(p)];
    Txt_r[at(p)].text = v.nome;
    Txt_c_r[at(p)].text = v.codice;
  }
}

bool Form_dati::load_data() {
  const LetturaDataNet lettura = leggi_data_net(file_data, tabella, *file_calls);
  non_letta_ = lettura.da_conservare();
  visti_ = lettura.byte;
  if (non_letta_ && my_message) my_message(nota_data_net_conservato(file_data, lettura));
  if (!lettura.letto()) return false;
  for (int c = 0; c < NUM_CENTRALI; ++c) {
    Txt_c[at(c)].text = tabella.codici_centrali[at(c)].nome;
    txt_c_c[at(c)].text = testo_numerico(tabella.codici_centrali[at(c)].codice);
  }
  return true;
}

int Form_dati::opzione_impostata() const {
  for (int c = 0; c < NUM_CENTRALI; ++c) {
    if (Opt_c[at(c)].value) return c;
  }
  return -1;
}

void Form_dati::mostra_periferiche(int c) {
  for (int p = 0; p < NUM_PERIFERICHE; ++p) {
    const voce_rete& v = tabella.codici_periferiche[at(c)][at(p)];
    Txt_r[at(p)].text = right_fit(v.nome, LUNG_NOME);
    Txt_c_r[at(p)].text = right_fit(testo_numerico(v.codice), LUNG_CODICE);
  }
}

void Form_dati::save_matrix() {
  auto commit = [this](voce_rete& v, const TextBox& nome, const TextBox& codice) {
    v.nome = nome_da_casella(nome.text);
    v.codice = codice_da_casella(codice.text);
    if (campo_sicuro(nome.text) != nome.text) nomi_adattati_ = true;
    const double n = round_half_even(number_of(codice.text));
    if (!(n >= CODICE_MIN && n <= CODICE_MAX)) codici_adattati_ = true;
  };
  for (int c = 0; c < NUM_CENTRALI; ++c) {
    commit(tabella.codici_centrali[at(c)], Txt_c[at(c)], txt_c_c[at(c)]);
  }
  // actual_c is still the station the right-hand boxes showed until now.
  for (int p = 0; p < NUM_PERIFERICHE; ++p) {
    commit(tabella.codici_periferiche[at(actual_c)][at(p)], Txt_r[at(p)], Txt_c_r[at(p)]);
  }
  if (const int c = opzione_impostata(); c >= 0) actual_c = static_cast<std::int16_t>(c);
  mostra_periferiche(actual_c);
}

void Form_dati::mostra_centrali_adattate() {
  for (int c = 0; c < NUM_CENTRALI; ++c) {
    const voce_rete& v = tabella.codici_centrali[at(c)];
    // The decoder looks codes up in these boxes, so each must hold the code that was stored.
    if (!(number_of(txt_c_c[at(c)].text) == number_of(v.codice))) txt_c_c[at(c)].text = v.codice;
    // Blanks aside, the user's own text stays.
    if (trim_blanks(Txt_c[at(c)].text) != trim_blanks(v.nome)) Txt_c[at(c)].text = v.nome;
  }
}

void Form_dati::nota_salvataggio(const std::string& motivo) const {
  if (my_message) {
    my_message("Salvataggio di " + path_for_notice(file_data) + " non avvenuto: " + motivo);
  }
}

bool Form_dati::save_data() {
  // Writing over a table that could not be read would lose it, so the file is read first.
  TabellaCodiciRete nel_file;
  const LetturaDataNet ora = leggi_data_net(file_data, nel_file, *file_calls);
  if (ora.da_conservare()) {
    nota_salvataggio(motivo_data_net_conservato(ora));
    return false;
  }
  // Nothing there now: nothing to lose. Else only the bytes last seen may be written over.
  const bool cambiato = ora.byte && (non_letta_ ? ora.letto() : ora.byte != visti_);
  if (cambiato) {
    nota_salvataggio(
        "il file \xE8 cambiato sul disco dopo la lettura; premere ANNULLA per rileggerlo (le "
        "modifiche non confermate andranno perse)");
    return false;
  }
  std::string nuovi = formato_data_net(tabella);
  const FileWrite esito = replace_file(file_data, nuovi, *file_calls);
  if (!esito.ok) {
    nota_salvataggio(esito.reason);
    return false;
  }
  visti_ = std::move(nuovi);
  if (esito.at_risk()) rischio_ = notice_saved_at_risk(file_data, esito);
  return true;
}

void Form_dati::Opt_c_Click(int c) {
  if (c < 0 || c >= NUM_CENTRALI) return;
  for (int i = 0; i < NUM_CENTRALI; ++i) Opt_c[at(i)].value = (i == c);
  save_matrix();
}

void Form_dati::cmd_ok_Click() {
  save_matrix();
  mostra_centrali_adattate();
  if (!save_data()) return;
  hide();
  if (svuota_selettori) svuota_selettori();
  std::string nota;
  if (codici_adattati_) nota = "Codici portati entro -9999 e 32767";
  if (nomi_adattati_) {
    nota += nota.empty() ? "Virgolette" : "; virgolette";
    nota += " dei nomi sostituite da apostrofi";
  }
  // One notice replaces another at once, so both go in one.
  if (!rischio_.empty()) nota += (nota.empty() ? "" : ". ") + rischio_;
  if (!nota.empty() && my_message) my_message(nota);
  codici_adattati_ = false;
  nomi_adattati_ = false;
  rischio_.clear();
}

void Form_dati::Cmd_annulla_Click() {
  // A file read again drops every commit since "OK", and with them what they had to adapt.
  if (load_data()) {
    codici_adattati_ = false;
    nomi_adattati_ = false;
  }
  if (const int c = opzione_impostata(); c >= 0) mostra_periferiche(c);
  hide();
}

}  // namespace vlt::netcodes
