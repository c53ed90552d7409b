/*
 * Hooks the two combo boxes to this object and keeps its own copy of the table, reread from
 * data.net on every event. Any Click, Change or GotFocus on the central selector empties the
 * peripheral one, which is then refilled with the chosen station's names. Peripheral events only
 * reread.
 */
#include "netcodes/selectors.h"

namespace vlt::netcodes {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

Selettori::Selettori(ComboBox& centrale, ComboBox& perif, std::string file_data_path,
                     FileCalls& calls)
    : file_data(std::move(file_data_path)), file_calls(&calls), centrale_(centrale), perif_(perif) {
  // These lambdas capture this, which is why the destructor unhooks them.
  auto on_centrale = [this] { Cmb_cod_rete_centrale_evento(); };
  auto on_perif = [this] { Cmb_cod_rete_perif_evento(); };
  centrale_.on_click = on_centrale;
  centrale_.on_change = on_centrale;
  centrale_.on_got_focus = on_centrale;
  perif_.on_click = on_perif;
  perif_.on_change = on_perif;
  perif_.on_got_focus = on_perif;
}

Selettori::~Selettori() {
  for (ComboBox* cmb : {&centrale_, &perif_}) {
    cmb->on_click = nullptr;
    cmb->on_change = nullptr;
    cmb->on_got_focus = nullptr;
  }
}

LetturaDataNet Selettori::avvio() {
  LetturaDataNet lettura = load_data();
  if (centrale_.list_count() == 0) aggiungi_centrali();
  actual_c = 0;
  return lettura;
}

LetturaDataNet Selettori::load_data() { return leggi_data_net(file_data, tabella, *file_calls); }

void Selettori::aggiungi_centrali() {
  for (const voce_rete& v : tabella.codici_centrali) centrale_.add_item(v.nome);
}

void Selettori::update_codice_rete() {
  load_data();
  if (centrale_.list_count() == 0) aggiungi_centrali();
  const int row = centrale_.list_index();
  // No selection (-1) or an out-of-range row falls back to station 0, whose peripherals are
  // listed.
  actual_c = row >= 0 && row < NUM_CENTRALI ? row : 0;
  // Filling only an empty list stops repeated events from adding duplicates; the central event
  // clears the list first so it refills.
  if (perif_.list_count() == 0) {
    for (const voce_rete& v : tabella.codici_periferiche[at(actual_c)]) perif_.add_item(v.nome);
  }
}

void Selettori::Cmb_cod_rete_centrale_evento() {
  perif_.clear();
  update_codice_rete();
}

void Selettori::Cmb_cod_rete_perif_evento() { update_codice_rete(); }

}  // namespace vlt::netcodes
