#pragma once
// The password that guards the editor, its scramble and its file "veltr.net": one line of a double
// quote, the scrambled password, a double quote and CR LF.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "form/file_calls.h"
#include "form/serial_port.h"

namespace vlt::netcodes {

// Large enough that no scrambled byte is a double quote or a line-break byte.
inline constexpr int SCARTO_PASSWORD = 35;
inline constexpr char CARATTERE_SOSTITUTIVO = '?';
inline constexpr const char* FILE_PASSWORD = "veltr.net";

inline constexpr const char* kPasswordErrata = "Password errata !";
inline constexpr const char* kPasswordNonValida =
    "Password non accettata: contiene caratteri non consentiti";
inline constexpr const char* kPasswordDaImpostare =
    "Password di gestione rete non impostata: usare \"Cambia password\"";

// Shows a masked text-input prompt titled "VELTRANIS" with `message`; Cancel gives "".
using Prompt = std::function<std::string(const std::string& message)>;

// Every character's code plus SCARTO_PASSWORD; nullopt when a code would pass 255.
std::optional<std::string> codifica_password(std::string_view text);
// Every byte minus SCARTO_PASSWORD; a byte below it gives CARATTERE_SOSTITUTIVO.
std::string decodifica_password(std::string_view scrambled);

// The password held by the bytes of a password file: the first field, by the rules of data.net.
// nullopt when the bytes hold no field at all (an empty file).
std::optional<std::string> password_da_byte(std::string_view bytes);
// The one line of the file for a scrambled password.
std::string riga_password(std::string_view scrambled);

class GestionePassword {
 public:
  explicit GestionePassword(Prompt prompt = {}, Notify my_message = {},
                            std::string file_password = FILE_PASSWORD,
                            FileCalls& file_calls = system_file_calls());

  // Start-up: Password from the file; false when none was read. A missing or empty file leaves
  // Password empty and invites the user to set one. A file that is there but cannot be read
  // closes both commands, with a notice naming it and why.
  bool leggi_file();
  // The file was there but could not be read at the last reading.
  bool chiusa() const { return !motivo_chiusura_.empty(); }

  // "Gestione rete": asks for the password; a match runs `mostra_editor`.
  void Cmd_dati_base_Click(const std::function<void()>& mostra_editor);
  // "Cambia password": old one, then the new one, written to the file. A new password that cannot
  // be scrambled, or a file that cannot be written, gives a notice and keeps the old password;
  // once the file holds the new one, the new one holds.
  // While closed, each command reads the file again first and goes on only once it could be read.
  void Cmd_change_pw_Click();

  std::string Password;
  std::string file_password;
  Prompt prompt;
  Notify my_message;
  FileCalls* file_calls;  // every read and write of the password file

 private:
  std::string chiedi(const std::string& message) const;
  void nota(const std::string& text) const;
  bool aperta();

  std::string motivo_chiusura_;
};

}  // namespace vlt::netcodes
