#pragma once
// Shared by the directory's tests: a temporary folder of its own per test, whole-file access and
// a table filled the way the editor fills it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../temp_folder.h"
#include "form/numbers.h"
#include "netcodes/table.h"

namespace vlt::netcodes::testing {

using test_support::TempFolder;

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every entry distinct, names right-aligned and codes plain numbers, as the editor commits them.
inline TabellaCodiciRete sample_table() {
  TabellaCodiciRete t;
  for (int c = 0; c < NUM_CENTRALI; ++c) {
    auto& central = t.codici_centrali[static_cast<std::size_t>(c)];
    central.nome = right_fit("Centrale " + std::to_string(c), LUNG_NOME);
    central.codice = left_fit(std::to_string(1000 + c), LUNG_CODICE);  // as a read holds it
    for (int p = 0; p < NUM_PERIFERICHE; ++p) {
      auto& v = t.codici_periferiche[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)];
      v.nome = right_fit("Per " + std::to_string(c) + "." + std::to_string(p), LUNG_NOME);
      v.codice = std::to_string(c * 100 + p);
    }
  }
  return t;
}

}  // namespace vlt::netcodes::testing
