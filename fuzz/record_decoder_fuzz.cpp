// The record decoder on any bytes, with the real network-code directory behind the selectors.
// The first input byte sets the window's state before the record arrives; the rest is dati_rec.
//   bits 0-1  device model: QX, Q/QV, none, QX again
//   bit  2    "Config Old" ticked
//   bits 3-4  Dir/Toni: untouched, row 0, row 1, text typed
//   bit  5    both selectors emptied, as after the editor's "OK"
//   bit  6    the editor exists already, its first central box typed over
//   bit  7    the protocol list left empty

#include <cstddef>
#include <cstdint>
#include <string>

#include "common.h"
#include "netcodes/directory.h"
#include "record/config.h"
#include "record/decoder.h"
#include "record/layout.h"

using namespace vlt;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::write_directory_files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  record::ConfigControls cfg;
  netcodes::Directory directory(cfg.Cmb_cod_rete_centrale, cfg.Cmb_cod_rete_perif,
                                [](const std::string&) { return std::string(); },
                                [](const std::string&) {}, fuzz::scratch_directory_files());

  // Form_Load's order: password, selectors, fixed rows; then a model as a connection finds it.
  directory.leggi_password();
  directory.avvio_selettori();
  cfg.add_fixed_rows();
  static constexpr std::string_view kModels[] = {record::kModelQX, record::kModelQQV,
                                                 record::kModelNone, record::kModelQX};
  const std::string_view model = kModels[flags & 3];
  cfg.Lbl_tipo_periferica.caption = std::string(model);
  if (!(flags & 128)) cfg.fill_protocol_list(model);
  cfg.Check2.value = (flags & 4) ? 1 : 0;
  switch ((flags >> 3) & 3) {
    case 1: cfg.Cmb_dir_toni.select(0); break;
    case 2: cfg.Cmb_dir_toni.select(1); break;
    case 3: cfg.Cmb_dir_toni.set_text("x"); break;
    default: break;
  }
  if (flags & 32) {
    cfg.Cmb_cod_rete_centrale.clear();
    cfg.Cmb_cod_rete_perif.clear();
  }
  if (flags & 64) directory.editor().txt_c_c[0].text = "1014";

  if (size > 0) cfg.dati_rec.assign(data + 1, data + size);
  const std::vector<std::uint8_t> before = cfg.dati_rec;
  const bool shown = record::decodifica_dati(cfg, directory);
  if (shown != (before.size() >= record::kRecordSize)) fuzz::broken("refused a whole record or took a short one");
  if (cfg.dati_rec != before) fuzz::broken("the decoder changed dati_rec");
  const int c = cfg.Cmb_cod_rete_centrale.list_index();
  if (c >= cfg.Cmb_cod_rete_centrale.list_count()) fuzz::broken("central row past its list");
  if (cfg.Cmb_cod_rete_perif.list_index() >= cfg.Cmb_cod_rete_perif.list_count())
    fuzz::broken("peripheral row past its list");
  return 0;
}
