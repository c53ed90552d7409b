#include "netcodes/table.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "form/numbers.h"
#include "form/file_io.h"

namespace vlt::netcodes {
namespace {

bool fine_riga(char b) { return b == '\r' || b == '\n'; }
bool spazio(char b) { return b == ' ' || b == '\t'; }

// Entry k of the file: the 15 central stations first, then 20 peripherals for each of them.
template <class Tabella>
auto& voce(Tabella& t, int k) {
  if (k < NUM_CENTRALI) return t.codici_centrali[static_cast<std::size_t>(k)];
  const int j = k - NUM_CENTRALI;
  return t.codici_periferiche[static_cast<std::size_t>(j / NUM_PERIFERICHE)]
                             [static_cast<std::size_t>(j % NUM_PERIFERICHE)];
}

// A legitimate data.net is 10395 bytes; a foreign one may be longer, but never this long.
constexpr std::uintmax_t kLetturaMassima = 16u << 20;

}  // namespace

std::string percorso_data_net() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return (ec ? std::filesystem::path(".") : cwd).string() + "/data.net";
}

std::vector<std::string> leggi_campi(std::string_view b, std::size_t max_count) {
  std::vector<std::string> values;
  const std::size_t n = b.size();
  std::size_t i = 0;
  bool after_comma = false;  // a comma always announces one more value, even at the end
  while (values.size() < max_count && (i < n || after_comma)) {
    after_comma = false;
    while (i < n && spazio(b[i])) ++i;
    std::string value;
    if (i < n && b[i] == '"') {
      const std::size_t start = ++i;
      while (i < n && b[i] != '"' && !fine_riga(b[i])) ++i;
      value.assign(b.substr(start, i - start));
      if (i < n && b[i] == '"') ++i;
      // Whatever stands between the closing quote and the comma is not part of the value.
      while (i < n && b[i] != ',' && !fine_riga(b[i])) ++i;
    } else {
      const std::size_t start = i;
      while (i < n && b[i] != ',' && !fine_riga(b[i])) ++i;
      std::size_t end = i;
      while (end > start && spazio(b[end - 1])) --end;
      value.assign(b.substr(start, end - start));
    }
    values.push_back(std::move(value));
    if (i < n && b[i] == ',') {
      ++i;
      after_comma = true;
    } else if (i < n) {
      if (b[i] == '\r' && i + 1 < n && b[i + 1] == '\n') ++i;
      ++i;
    }
  }
  return values;
}

std::string campo_sicuro(std::string_view value) {
  std::string s(value);
  for (char& ch : s) {
    if (ch == '"') ch = '\'';
    else if (fine_riga(ch)) ch = ' ';
  }
  return s;
}

std::string testo_numerico(std::string_view code) {
  const double v = number_of(code);
  // "4E+13" is a whole number, but its digits would not fit the 5 characters of the file.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    std::string t = plain_text(static_cast<std::int64_t>(v));
    if (t.size() <= LUNG_CODICE) return t;
  }
  if (std::isfinite(v)) {
    std::string t = trim_blanks(signed_text(v));
    if (t.size() <= LUNG_CODICE) return t;
  }
  // Too long as a number text ("-1E-9" gives -1E-09): the code's own characters read the same.
  return trim_blanks(code);
}

std::optional<TabellaCodiciRete> leggi_tabella(std::string_view bytes) {
  if (bytes.size() < LUNG_DATA_NET) return std::nullopt;
  const std::vector<std::string> values = leggi_campi(bytes, NUM_VALORI);
  if (values.size() < static_cast<std::size_t>(NUM_VALORI)) return std::nullopt;
  TabellaCodiciRete t;
  for (int k = 0; k < NUM_VOCI; ++k) {
    voce_rete& v = voce(t, k);
    v.nome = campo_sicuro(left_fit(values[static_cast<std::size_t>(2 * k)], LUNG_NOME));
    const std::string code =
        campo_sicuro(left_fit(values[static_cast<std::size_t>(2 * k + 1)], LUNG_CODICE));
    v.codice = k < NUM_CENTRALI ? code : testo_numerico(code);
  }
  return t;
}

LetturaDataNet leggi_data_net(const std::string& path, TabellaCodiciRete& tabella,
                              FileCalls& calls) {
  FileRead file = read_file(path, kLetturaMassima, calls);
  if (file.unreadable()) return {LetturaDataNet::Esito::illeggibile, std::move(file.reason), {}};
  std::optional<TabellaCodiciRete> t;
  LetturaDataNet out;
  if (file.read()) {
    t = leggi_tabella(file.bytes);
    // An empty file holds nothing to lose; any other that is no whole table is kept.
    if (!t && !file.bytes.empty()) {
      out.esito = LetturaDataNet::Esito::incompleto;
      out.motivo = file.bytes.size() < LUNG_DATA_NET
                       ? std::to_string(file.bytes.size()) + " byte invece di " +
                             std::to_string(LUNG_DATA_NET)
                       : std::to_string(leggi_campi(file.bytes, NUM_VALORI).size()) +
                             " valori invece di " + std::to_string(NUM_VALORI);
    }
    out.byte = std::move(file.bytes);
  }
  if (!t) return out;
  tabella = std::move(*t);
  out.esito = LetturaDataNet::Esito::letto;
  return out;
}

std::string nota_file_illeggibile(const std::string& path, const std::string& motivo) {
  return "Impossibile leggere " + path_for_notice(path) + ": " + motivo;
}

std::string nota_data_net_conservato(const std::string& path, const LetturaDataNet& lettura) {
  if (!lettura.da_conservare()) return {};
  std::string nota = nota_file_illeggibile(path, lettura.motivo);
  // "ANNULLA" cannot make it whole, so the user must know what frees the save.
  if (lettura.incompleto()) nota += "; il file resta com'\xE8 finch\xE9 non viene rinominato o rimosso";
  return nota;
}

std::string motivo_data_net_conservato(const LetturaDataNet& lettura) {
  std::string motivo = "impossibile leggere il file (" + lettura.motivo + ")";
  if (lettura.incompleto()) motivo += "; rinominarlo o rimuoverlo per scriverne uno nuovo";
  return motivo;
}

std::string formato_data_net(const TabellaCodiciRete& tabella) {
  std::string out;
  out.reserve(LUNG_DATA_NET);
  auto line = [&out](std::string_view value, std::size_t width) {
    out += '"';
    out += left_fit(campo_sicuro(value), width);
    out += "\"\r\n";
  };
  for (int k = 0; k < NUM_VOCI; ++k) {
    line(voce(tabella, k).nome, LUNG_NOME);
    line(voce(tabella, k).codice, LUNG_CODICE);
  }
  return out;
}

}  // namespace vlt::netcodes
