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
#include "record/decoder.h"
#include "record/layout.h"

using namespace vlt;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::write_directory_files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  static constexpr std::string_view kModels[] = {record::kModelQX, record::kModelQQV,
                                                 record::kModelNone, record::kModelQX};
  fuzz::LoadedWindow window(kModels[flags & 3], !(flags & 128));
  record::ConfigControls& cfg = window.cfg;
  netcodes::Directory& directory = window.directory;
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
  if (shown != (before.size() >= record::kRecordSize))
    fuzz::broken("refused a whole record or took a short one");
  if (cfg.dati_rec != before) fuzz::broken("the decoder changed dati_rec");
  if (cfg.Cmb_cod_rete_centrale.list_index() >= cfg.Cmb_cod_rete_centrale.list_count())
    fuzz::broken("central row past its list");
  if (cfg.Cmb_cod_rete_perif.list_index() >= cfg.Cmb_cod_rete_perif.list_count())
    fuzz::broken("peripheral row past its list");
  return 0;
}
