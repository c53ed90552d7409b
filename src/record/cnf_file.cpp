#include "record/cnf_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace vlt::record {
namespace {

// No value the program writes is longer than 3 digits; a generous bound on an item (blanks
// included) keeps a reader of a long line from walking it to the end.
constexpr std::size_t kMaxItem = 16;
// 57 items of kMaxItem characters and a CR LF each fit well within this.
constexpr std::size_t kReadLimit = 4096;

bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t'; }
bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool ends_item(std::uint8_t c) { return c == '\r' || c == '\n' || c == ','; }

std::string bad_item(std::size_t k, const char* what) {
  return "File non valido: valore " + std::to_string(k) + " " + what + ".";
}

struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

std::string write_failure(std::error_code ec) {
  const char* why = "errore di scrittura";
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
    why = "accesso negato";
  else if (ec == std::errc::no_such_file_or_directory) why = "cartella inesistente";
  else if (ec == std::errc::not_a_directory) why = "percorso non valido";
  else if (ec == std::errc::is_a_directory) why = "esiste una cartella con questo nome";
  else if (ec == std::errc::no_space_on_device) why = "disco pieno";
  else if (ec == std::errc::read_only_file_system) why = "disco protetto in scrittura";
  else if (ec == std::errc::filename_too_long) why = "nome troppo lungo";
  return std::string("Salvataggio non riuscito: ") + why + ".";
}

std::error_code last_errno() { return {errno, std::generic_category()}; }

// Creates a new, unused file beside `target`; its name is short so that a long target name
// still leaves room for it.
std::FILE* create_temporary(const std::filesystem::path& target, std::filesystem::path& tmp,
                            std::error_code& ec) {
  static std::mt19937 gen{std::random_device{}()};
  const std::filesystem::path dir = target.parent_path();
  for (int attempt = 0; attempt < 32; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".cnf-%08x.tmp", static_cast<unsigned>(gen()));
    tmp = dir / name;
    errno = 0;
    if (std::FILE* f = std::fopen(tmp.c_str(), "wbx")) return f;
    ec = last_errno();
    if (ec != std::errc::file_exists) return nullptr;
  }
  return nullptr;
}

}  // namespace

CnfRead parse_cnf(std::span<const std::uint8_t> bytes) {
  CnfRead out;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  for (std::size_t k = 1; k <= kRecordSize; ++k) {
    if (i >= n) {
      out.error = k == 1 ? "File non valido: vuoto."
                         : "File non valido: solo " + std::to_string(k - 1) + " valori.";
      return out;
    }
    const std::size_t start = i;
    while (i < n && is_blank(bytes[i])) ++i;
    unsigned value = 0;
    std::size_t digits = 0;
    for (; i < n && is_digit(bytes[i]); ++i, ++digits) {
      value = value * 10 + (bytes[i] - '0');
      if (value > 255) {
        out.error = bad_item(k, "fuori range");
        return out;
      }
    }
    while (i < n && is_blank(bytes[i])) ++i;
    if (i - start > kMaxItem || (i < n && !ends_item(bytes[i]))) {
      out.error = bad_item(k, "non valido");
      return out;
    }
    if (digits == 0) {
      out.error = bad_item(k, "mancante");
      return out;
    }
    out.record[k - 1] = static_cast<std::uint8_t>(value);
    if (i < n) {  // step over the item's end: CR LF counts as one
      const bool cr = bytes[i] == '\r';
      ++i;
      if (cr && i < n && bytes[i] == '\n') ++i;
    }
  }
  return out;
}

CnfRead parse_cnf(std::string_view bytes) {
  return parse_cnf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

CnfRead read_cnf(const std::string& path) {
  CnfRead out;
  FileCloser file{std::fopen(path.c_str(), "rb")};
  if (!file.f) {
    out.error = "Impossibile aprire il file.";
    return out;
  }
  std::array<std::uint8_t, kReadLimit> buf{};
  const std::size_t got = std::fread(buf.data(), 1, buf.size(), file.f);
  if (std::ferror(file.f)) {
    out.error = "Impossibile leggere il file.";
    return out;
  }
  return parse_cnf(std::span<const std::uint8_t>(buf.data(), got));
}

std::string cnf_text(std::span<const std::uint8_t, kRecordSize> record) {
  std::string text;
  for (std::uint8_t b : record) {
    text += std::to_string(b);
    text += "\r\n";
  }
  return text;
}

std::string write_cnf(const std::string& path, std::span<const std::uint8_t, kRecordSize> record) {
  const std::filesystem::path target(path);
  std::filesystem::path tmp;
  std::error_code ec;
  std::FILE* f = create_temporary(target, tmp, ec);
  if (!f) return write_failure(ec);

  const std::string text = cnf_text(record);
  errno = 0;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  if (!ok) ec = last_errno();
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    ec = last_errno();
  }
  if (ok) std::filesystem::rename(tmp, target, ec);
  if (!ok || ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return write_failure(ec);
  }
  return {};
}

std::string cnf_save_name(std::string_view chosen) {
  if (chosen.ends_with(".cnf") || chosen.ends_with(".CNF")) return std::string(chosen);
  return std::string(chosen) + ".cnf";
}

}  // namespace vlt::record
