#pragma once
// Shared by the fuzz targets: a private folder for the files a target needs, and a way to stop
// on a broken property so libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "form/numbers.h"
#include "netcodes/directory.h"
#include "netcodes/password.h"
#include "netcodes/table.h"
#include "record/config.h"

namespace vlt::fuzz {

// The folder lives as long as the process; libFuzzer's forks each make their own. Held through a
// pointer that is never freed so the exit handler never sees it destroyed.
inline const std::filesystem::path& scratch_folder() {
  static const std::filesystem::path* const path = [] {
    auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("vlt-fuzz-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_folder(), ec);
    });
    return p;
  }();
  return *path;
}

inline std::string scratch_file(const char* name) { return (scratch_folder() / name).string(); }

inline void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Paths of the directory's files in the scratch folder.
inline netcodes::PercorsiDirectory scratch_directory_files() {
  netcodes::PercorsiDirectory where;
  where.file_data = scratch_file("data.net");
  where.file_password = scratch_file(netcodes::FILE_PASSWORD);
  where.file_data_editor = [] { return scratch_file("data.net"); };
  return where;
}

// The main window's configuration with the real directory, loaded as Form_Load does it and
// then given a device model as a connection would.
struct LoadedWindow {
  record::ConfigControls cfg;
  netcodes::Directory directory{cfg.Cmb_cod_rete_centrale, cfg.Cmb_cod_rete_perif,
                                [](const std::string&) { return std::string(); },
                                [](const std::string&) {}, scratch_directory_files()};

  LoadedWindow(std::string_view model, bool fill_protocols) {
    directory.leggi_password();
    directory.avvio_selettori();
    cfg.add_fixed_rows();
    cfg.Lbl_tipo_periferica.caption = std::string(model);
    if (fill_protocols) cfg.fill_protocol_list(model);
  }
};

// abort() makes libFuzzer save the input as a crash.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

// The table behind the decoder target and its seeds: central c has code 1000 + c, its
// peripheral p the code 100 c + p.
inline netcodes::TabellaCodiciRete sample_table() {
  netcodes::TabellaCodiciRete t;
  for (std::size_t c = 0; c < netcodes::NUM_CENTRALI; ++c) {
    t.codici_centrali[c] = {right_fit("Centrale " + std::to_string(c), netcodes::LUNG_NOME),
                            std::to_string(1000 + c)};
    for (std::size_t p = 0; p < netcodes::NUM_PERIFERICHE; ++p)
      t.codici_periferiche[c][p] = {right_fit("P" + std::to_string(p), netcodes::LUNG_NOME),
                                    std::to_string(100 * c + p)};
  }
  return t;
}

// data.net with the sample table and veltr.net with the password "pw".
inline void write_directory_files() {
  write_file(scratch_file("data.net"), netcodes::formato_data_net(sample_table()));
  write_file(scratch_file(netcodes::FILE_PASSWORD),
             netcodes::riga_password(*netcodes::codifica_password("pw")));
}

}  // namespace vlt::fuzz
