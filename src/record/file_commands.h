#pragma once
// The open and save commands of the main window, on injected dialogs and an injected host for
// what belongs to the link and the refresh.

#include <optional>
#include <string>
#include <string_view>

#include "form/file_calls.h"
#include "form/serial_port.h"
#include "record/config.h"
#include "record/network_codes.h"

namespace vlt::record {

inline constexpr std::string_view kCnfFilter =
    "File configurazione (*.cnf)|*.cnf|Tutti i file (*.*)|*.*|";
inline constexpr int kCnfFilterIndex = 1;  // the "*.cnf" entry, counted from 1

// The platform's file dialogs. Each returns the chosen path, or nullopt when the user cancels.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual std::optional<std::string> show_open(std::string_view filter, int filter_index) = 0;
  virtual std::optional<std::string> show_save(std::string_view filter, int filter_index) = 0;
};

// What the commands need of the main window beyond its configuration.
class FileCommandHost {
 public:
  virtual ~FileCommandHost() = default;
  virtual void stop_refresh() = 0;   // Tmr_main off
  virtual void start_refresh() = 0;  // Tmr_main on again
  // Timer_mant off, then Timer_con off; stato "disconnessa"; Lbl_stato "non attiva" in red.
  virtual void end_link() = 0;
};

class FileCommands {
 public:
  FileCommands(ConfigControls& cfg, NetworkCodes& net, FileDialogs& dialogs, FileCommandHost& host,
               Notify my_message, FileCalls& file_calls = system_file_calls());

  // Cmd_open_report: ends the link, fills the protocol list with the "Q/QV" rows, asks for a file
  // and decodes it. True when a file was decoded. A cancel is silent; a file that cannot be read
  // or is not a configuration gives a notice and leaves the window's values and dati_rec as they
  // were. Also run by the connect command, which goes on whatever the result.
  bool Cmd_open_report_Click();

  // Cmd_salva_report: ends the link, enables "Config Old", asks for a name, builds the packet and
  // writes it. True when a file was written. A cancel is silent; a failed build shows only the
  // encoder's message; a failed write gives a notice and leaves any existing file whole.
  bool Cmd_salva_report_Click();

 private:
  ConfigControls& cfg_;
  NetworkCodes& net_;
  FileDialogs& dialogs_;
  FileCommandHost& host_;
  Notify my_message_;
  FileCalls& file_calls_;
};

}  // namespace vlt::record
