#pragma once
// Shared by the directory's tests: a temporary folder of its own per test, whole-file access and
// a table filled the way the editor fills it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "form/numbers.h"
#include "netcodes/table.h"

namespace vlt::netcodes::testing {

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("vlt-netcodes-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }
  // Names of the files in the folder, to see that no temporary file is left behind.
  std::size_t count() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::filesystem::path path_;
};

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
