/*
 * Gives the protocol rows for each model and the peripheral-code limit for each protocol row, and
 * fills the fixed rows of the configuration selectors.
 */
#include "record/config.h"

namespace vlt::record {

std::vector<std::string> lista_protocolli(std::string_view model) {
  if (model == kModelQX) return {"MERIDAN", "KZT 61", "DWQ", "KZT 62", " ", "RV 700"};
  return {"MERIDAN", "KZT 61", "DWQ", "KZT 62", "KZT 63", "RV 700"};
}

int range_periferica_for(int protocol_row, std::string_view model) {
  if (protocol_row == 0 || protocol_row == 1) return 4095;
  if (protocol_row == 2 || protocol_row == 3) return 99999;
  // Rows 4 and 5, and any other row such as -1 for no selection, take the model's limit: 4095 for
  // Q/QV and 99999 otherwise.
  return model == kModelQQV ? 4095 : 99999;
}

void ConfigControls::add_fixed_rows() {
  // Rows are appended, not replaced, so a second call would list each one twice.
  for (ComboBox& c : Cmb_uscita) {
    c.add_item("Bistabile");
    c.add_item("Monost.");
  }
  for (ComboBox& c : Cmb_in) {
    c.add_item("Allarme");
    c.add_item("Stato");
  }
  Cmb_dir_toni.add_item("Dir/Toni");
  Cmb_dir_toni.add_item("Ripetuto");
}

void ConfigControls::fill_protocol_list(std::string_view model) {
  Cmb_protocollo.clear();
  for (std::string& row : lista_protocolli(model)) Cmb_protocollo.add_item(std::move(row));
}

}  // namespace vlt::record
