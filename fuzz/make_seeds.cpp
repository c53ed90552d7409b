// Writes the valid seed of each fuzz target with the program's own writers:
//   fuzz_seeds fuzz/corpus
// A reference record is shown in a window with the real directory, then packed again by the
// encoder, so the record seeds are what the program itself would send or save.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common.h"
#include "record/cnf_file.h"
#include "record/decoder.h"
#include "record/encoder.h"

namespace {

using namespace vlt;

// A reference configuration whose network codes are central 3 and its peripheral 7.
std::vector<std::uint8_t> reference_record() {
  std::vector<std::uint8_t> r{
      0x0A, 0x50, 0x6B, 0x10, 0x0E, 0xB8, 0x00, 0x00, 0x00, 0x00, 0x94, 0x98, 0x76, 0x54, 0x32,
      0x00, 0x02, 0xE8, 0x03, 0x00, 0x24, 0x05, 0x00, 0xD2, 0x04, 0x03, 0x01, 0x00, 0x0A, 0x00,
      0x11, 0x00, 0x74, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0xCA, 0x01, 0x2A, 0x02, 0xFF,
      0x00, 0x37, 0x01, 0xB4, 0x50, 0x34, 0x03, 0x00, 0x00, 0x78, 0xD8, 0x0D};
  auto put16 = [&r](std::size_t at, int v) {
    r[at] = static_cast<std::uint8_t>(v & 0xFF);
    r[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(record::off::cod_rete_1, 1003);
  put16(record::off::cod_rete_2, 307);
  return r;
}

// The record as the encoder packs it after the decoder showed it for `model`.
std::vector<std::uint8_t> packed(std::string_view model) {
  fuzz::LoadedWindow window(model, true);
  record::ConfigControls& cfg = window.cfg;
  cfg.dati_rec = reference_record();
  if (!record::decodifica_dati(cfg, window.directory)) return {};
  record::create_pack(cfg, window.directory, [](const std::string& m) { std::cerr << m << '\n'; });
  if (cfg.errore_pack != 0) return {};
  return cfg.last_good_pack;
}

void put(const std::filesystem::path& folder, const char* name, const std::string& bytes) {
  std::filesystem::create_directories(folder);
  fuzz::write_file((folder / name).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds <corpus folder>\n";
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  fuzz::write_directory_files();

  // The decoder's first byte is the window state: 0 for QX, 1 for Q/QV.
  for (const auto& [flags, model, name] :
       {std::tuple{0, record::kModelQX, "valid_qx"},
        std::tuple{1, record::kModelQQV, "valid_qqv"}}) {
    const std::vector<std::uint8_t> pack = packed(model);
    if (pack.size() != record::kRecordSize) {
      std::cerr << "the reference record did not pack for " << model << '\n';
      return 1;
    }
    std::string bytes(1, static_cast<char>(flags));
    bytes.append(pack.begin(), pack.end());
    put(corpus / "record_decoder_fuzz", name, bytes);
    if (flags == 0) {
      record::Record r{};
      std::copy(pack.begin(), pack.end(), r.begin());
      put(corpus / "cnf_reader_fuzz", "valid", record::cnf_text(r));
    }
  }
  put(corpus / "data_net_reader_fuzz", "valid",
      netcodes::formato_data_net(fuzz::sample_table()));
  put(corpus / "password_reader_fuzz", "valid",
      netcodes::riga_password(*netcodes::codifica_password("pw")));
  return 0;
}
