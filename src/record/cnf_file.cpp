#include "record/cnf_file.h"

#include "form/file_io.h"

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

CnfRead read_cnf(const std::string& path, FileCalls& calls) {
  const FileRead file = read_file(path, kReadLimit, calls);
  if (file.read()) return parse_cnf(std::string_view(file.bytes));
  CnfRead out;
  if (!file.unreadable()) {
    out.error = "Impossibile aprire il file.";
  } else {
    // A folder, a FIFO or a device holds no configuration.
    out.error = (file.not_a_file ? "File non valido: " : "Impossibile leggere il file: ") +
                file.reason + ".";
  }
  return out;
}

std::string cnf_text(std::span<const std::uint8_t, kRecordSize> record) {
  std::string text;
  for (std::uint8_t b : record) {
    text += std::to_string(b);
    text += "\r\n";
  }
  return text;
}

CnfWrite write_cnf(const std::string& path, std::span<const std::uint8_t, kRecordSize> record,
                   FileCalls& calls) {
  const FileWrite written = replace_file(path, cnf_text(record), calls);
  if (!written.ok) return {false, "Salvataggio non riuscito: " + written.reason + "."};
  return {true, written.at_risk() ? notice_saved_at_risk(path, written) : std::string()};
}

std::string cnf_save_name(std::string_view chosen) {
  if (chosen.ends_with(".cnf") || chosen.ends_with(".CNF")) return std::string(chosen);
  return std::string(chosen) + ".cnf";
}

}  // namespace vlt::record
