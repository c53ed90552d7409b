#pragma once
// The network-code table and its file data.net: 315 entries of a name and a code, stored as 630
// quoted lines of fixed width. One byte per character throughout; no text codec is involved.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/file_calls.h"

namespace vlt::netcodes {

inline constexpr int NUM_CENTRALI = 15;
inline constexpr int NUM_PERIFERICHE = 20;
inline constexpr std::size_t LUNG_NOME = 20;
inline constexpr std::size_t LUNG_CODICE = 5;
inline constexpr std::size_t LUNG_DATA_NET = 10395;
inline constexpr int NUM_VOCI = NUM_CENTRALI + NUM_CENTRALI * NUM_PERIFERICHE;  // 315
inline constexpr int NUM_VALORI = 2 * NUM_VOCI;                                 // 630

// The codes a commit can store: 16-bit signed, and short enough for the 5 characters of the file.
inline constexpr int CODICE_MIN = -9999;
inline constexpr int CODICE_MAX = 32767;

struct voce_rete {
  std::string nome;
  std::string codice;
  bool operator==(const voce_rete&) const = default;
};

struct TabellaCodiciRete {
  std::array<voce_rete, NUM_CENTRALI> codici_centrali{};
  std::array<std::array<voce_rete, NUM_PERIFERICHE>, NUM_CENTRALI> codici_periferiche{};
  bool operator==(const TabellaCodiciRete&) const = default;
};

// data.net of the current working directory, as a window fixes it when it is created.
std::string percorso_data_net();

// The first `max_count` values of a comma-separated text: a value ends at a comma or at the end of
// its line (CR LF, CR or LF); double quotes enclose a value, commas included, and are not part of
// it; blanks outside quotes are dropped. Fewer values come back when the text ends first.
std::vector<std::string> leggi_campi(std::string_view bytes, std::size_t max_count);

// A value as it may stand between the quotes of one line: a double quote becomes an apostrophe and
// a line-break byte a blank, so that what is written always reads back as it was.
std::string campo_sicuro(std::string_view value);

// The decimal text of the number a code text starts with: 00012 gives 12, blanks or no number give
// 0. A fraction is kept ("2.5"), so the text always reads back as the same number.
std::string testo_numerico(std::string_view code);

// Reading, as both windows do it. nullopt (nothing read) when the bytes are fewer than
// LUNG_DATA_NET or hold fewer than 630 values; otherwise every entry in its form after a read.
std::optional<TabellaCodiciRete> leggi_tabella(std::string_view bytes);

struct LetturaDataNet {
  enum class Esito {
    letto,
    non_letto,    // missing or empty: "OK" may write a whole one
    illeggibile,  // there but unreadable: `motivo` says why; it must not be written over
    // Read, but what is left of a table, not a whole one (a copy cut short, a damaged disk):
    // `motivo` says what is wrong; it is kept as it is until it is renamed or removed.
    incompleto,
  };
  Esito esito = Esito::non_letto;
  std::string motivo;  // Latin-1, for a notice
  // The file's bytes as found, read or not; nullopt when it is missing or unreadable.
  std::optional<std::string> byte;
  bool letto() const { return esito == Esito::letto; }
  bool illeggibile() const { return esito == Esito::illeggibile; }
  bool incompleto() const { return esito == Esito::incompleto; }
  // There, but holding no table the editor could have read: never written over.
  bool da_conservare() const { return illeggibile() || incompleto(); }
};

// The file at `path` read into `tabella`. Unless it was read, `tabella` stays exactly as it was.
LetturaDataNet leggi_data_net(const std::string& path, TabellaCodiciRete& tabella,
                              FileCalls& calls = system_file_calls());

// The notice for a file of the directory that is there but cannot be read.
std::string nota_file_illeggibile(const std::string& path, const std::string& motivo);
// The notice for a data.net kept as it is (`da_conservare()`), at start-up and when the editor
// reads it; empty for any other.
std::string nota_data_net_conservato(const std::string& path, const LetturaDataNet& lettura);
// Why "OK" does not write over a data.net kept as it is.
std::string motivo_data_net_conservato(const LetturaDataNet& lettura);

// The 630 lines of data.net for a table: always LUNG_DATA_NET bytes, whatever the table holds.
std::string formato_data_net(const TabellaCodiciRete& tabella);

}  // namespace vlt::netcodes
