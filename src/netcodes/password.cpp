/*
 * Keeps the password that guards the editor, scrambles it with a fixed byte offset, and reads and
 * writes its one-line file through the injected FileCalls. leggi_file either sets Password or
 * closes both commands by storing a reason in motivo_chiusura_. Each command first calls aperta,
 * which rereads the file only while closed. It then asks through prompt and compares the answer
 * with Password. A new password reaches memory only after the file has been replaced.
 */
#include "netcodes/password.h"

#include "form/file_io.h"
#include "netcodes/table.h"

namespace vlt::netcodes {
namespace {

// A password file is a few bytes; nothing past this can belong to its first line.
constexpr std::uintmax_t kLetturaMassima = 1u << 20;

unsigned char byte_of(char c) { return static_cast<unsigned char>(c); }

}  // namespace

std::optional<std::string> codifica_password(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Example: 'A' (65) becomes 100 ('d'). Any byte from 221 up would pass 255, so the whole
    // password is refused rather than wrapped.
    const int code = byte_of(c) + SCARTO_PASSWORD;
    if (code > 255) return std::nullopt;
    out += static_cast<char>(code);
  }
  return out;
}

std::string decodifica_password(std::string_view scrambled) {
  std::string out;
  out.reserve(scrambled.size());
  for (char c : scrambled) {
    const int code = byte_of(c) - SCARTO_PASSWORD;
    // codifica_password never yields a byte below 35, so such a byte shows as '?' instead of
    // giving a negative code.
    out += code < 0 ? CARATTERE_SOSTITUTIVO : static_cast<char>(code);
  }
  return out;
}

std::optional<std::string> password_da_byte(std::string_view bytes) {
  // Only the first field is wanted. leggi_campi drops the quotes, so the line "dpd" (quoted in the
  // file) decodes to "AMA".
  const std::vector<std::string> fields = leggi_campi(bytes, 1);
  if (fields.empty()) return std::nullopt;
  return decodifica_password(fields.front());
}

std::string riga_password(std::string_view scrambled) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on the chained operator+.
  std::string line;
  line.reserve(scrambled.size() + 4);
  line += '"';
  line += scrambled;
  line += "\"\r\n";
  return line;
}

GestionePassword::GestionePassword(Prompt p, Notify notify, std::string file, FileCalls& calls)
    : file_password(std::move(file)),
      prompt(std::move(p)),
      my_message(std::move(notify)),
      file_calls(&calls) {}

std::string GestionePassword::chiedi(const std::string& message) const {
  return prompt ? prompt(message) : std::string();
}

void GestionePassword::nota(const std::string& text) const {
  if (my_message) my_message(text);
}

bool GestionePassword::leggi_file() {
  FileRead file = read_file(file_password, kLetturaMassima, *file_calls);
  // Both are cleared first, so a failed read leaves no stale password behind and a readable file
  // reopens the commands.
  Password.clear();
  motivo_chiusura_.clear();
  if (file.unreadable()) {
    // Taken for "no password yet", it would open the editor to anyone.
    motivo_chiusura_ = std::move(file.reason);
    nota(nota_file_illeggibile(file_password, motivo_chiusura_) + ". Gestione rete bloccata");
    return false;
  }
  const std::optional<std::string> letta =
      file.read() ? password_da_byte(file.bytes) : std::nullopt;
  if (!letta) {
    nota(kPasswordDaImpostare);
    return false;
  }
  Password = *letta;
  return true;
}

bool GestionePassword::aperta() {
  // An open manager whose file was missing or empty stays open with Password empty. The commands
  // then compare answers with "".
  if (chiusa()) leggi_file();
  return !chiusa();
}

void GestionePassword::Cmd_dati_base_Click(const std::function<void()>& mostra_editor) {
  if (!aperta()) return;
  // Cancel gives "", which therefore matches only while Password is empty.
  if (chiedi("Inserisci la password") == Password) {
    if (mostra_editor) mostra_editor();
  } else {
    nota(kPasswordErrata);
  }
}

void GestionePassword::Cmd_change_pw_Click() {
  if (!aperta()) return;
  if (chiedi("Inserisci la VECCHIA password") != Password) {
    nota(kPasswordErrata);
    return;
  }
  const std::string nuova = chiedi("Inserisci la NUOVA password");
  const std::optional<std::string> scrambled = codifica_password(nuova);
  if (!scrambled) {
    nota(kPasswordNonValida);
    return;
  }
  // The file is replaced before Password changes, so a failed write keeps the old password both in
  // memory and on disk.
  const FileWrite esito = replace_file(file_password, riga_password(*scrambled), *file_calls);
  if (!esito.ok) {
    nota("Salvataggio di " + path_for_notice(file_password) + " non avvenuto: " +
         esito.reason + ". Password invariata");
    return;
  }
  // The file holds the new one now, so it holds in this session as after a restart.
  Password = nuova;
  // The write succeeded, so the new password stands; this notice only warns that it may be lost on
  // a power cut.
  if (esito.at_risk()) nota(notice_saved_at_risk(file_password, esito));
}

}  // namespace vlt::netcodes
