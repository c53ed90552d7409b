/*
 * Implements the open and save commands. Each one stops the refresh timer and ends the link
 * through the host, then runs its file step inside a try block, so an exception becomes a single
 * notice. The refresh is started again afterwards in every case. Open reads a .cnf file through
 * read_cnf, copies the record into dati_rec and decodes it. Save builds the packet with
 * create_pack and writes last_good_pack through write_cnf.
 */
#include "record/file_commands.h"

#include <exception>
#include <span>
#include <utility>

#include "record/cnf_file.h"
#include "record/decoder.h"
#include "record/encoder.h"

namespace vlt::record {

FileCommands::FileCommands(ConfigControls& cfg, NetworkCodes& net, FileDialogs& dialogs,
                           FileCommandHost& host, Notify my_message, FileCalls& file_calls)
    : cfg_(cfg),
      net_(net),
      dialogs_(dialogs),
      host_(host),
      my_message_(std::move(my_message)),
      file_calls_(file_calls) {}

namespace {

void notify(const Notify& my_message, const std::string& text) {
  if (my_message) my_message(text);
}

}  // namespace

bool FileCommands::Cmd_open_report_Click() {
  host_.stop_refresh();
  host_.end_link();
  // The protocol list is refilled before the dialog, so it holds the Q/QV rows even after a
  // cancel.
  cfg_.fill_protocol_list(kModelQQV);
  bool opened = false;
  try {
    if (const std::optional<std::string> path = dialogs_.show_open(kCnfFilter, kCnfFilterIndex)) {
      const CnfRead read = read_cnf(*path, file_calls_);
      if (read.ok()) {
        // dati_rec changes only once the whole file has been read.
        cfg_.dati_rec.assign(read.record.begin(), read.record.end());
        opened = decodifica_dati(cfg_, net_);
      } else {
        // Keeping silent here would let the old values be programmed as if they were the file's.
        notify(my_message_, read.error);
      }
    }
  } catch (const std::exception&) {
    notify(my_message_, "Impossibile aprire il file.");
  }
  host_.start_refresh();
  return opened;
}

bool FileCommands::Cmd_salva_report_Click() {
  host_.stop_refresh();
  host_.end_link();
  cfg_.Check2.enabled = true;
  bool saved = false;
  try {
    if (const std::optional<std::string> path = dialogs_.show_save(kCnfFilter, kCnfFilterIndex)) {
      create_pack(cfg_, net_, my_message_);
      // Checking errore_pack makes sure the pack just built is written, not an older
      // last_good_pack. The fixed-extent span needs exactly kRecordSize bytes, so the size is
      // checked first.
      if (cfg_.errore_pack == 0 && cfg_.last_good_pack.size() == kRecordSize) {
        const CnfWrite written = write_cnf(
            cnf_save_name(*path), std::span<const std::uint8_t, kRecordSize>(cfg_.last_good_pack),
            file_calls_);
        saved = written.ok;
        if (!written.notice.empty()) notify(my_message_, written.notice);
      }
    }
  } catch (const std::exception&) {
    notify(my_message_, "Salvataggio non riuscito.");
  }
  host_.start_refresh();
  return saved;
}

}  // namespace vlt::record
