#pragma once
// Configuration files (.cnf): one record as 57 lines of decimal text, each ended by CR LF.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "form/file_calls.h"
#include "record/layout.h"

namespace vlt::record {

// What reading gave: the record, or why the content is not a configuration (Italian, shown to
// the user as it is).
struct CnfRead {
  Record record{};
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads the first 57 items. An item is ended by a line end (CR LF, LF or CR), a comma or, for
// the 57th, the end of the data; blanks and tabs around its digits are skipped. It must be plain
// decimal digits worth 0..255: an empty item (an empty line), a sign, a fraction, a quote or any
// other character refuses the content, as do fewer than 57 items. Nothing after the 57th item
// is looked at.
CnfRead parse_cnf(std::span<const std::uint8_t> bytes);
CnfRead parse_cnf(std::string_view bytes);

// Reads a file with parse_cnf; only its beginning is read, so a huge file costs nothing.
CnfRead read_cnf(const std::string& path, FileCalls& calls = system_file_calls());

// The text of a record: its 57 bytes in decimal, one line each, CR LF after every line.
std::string cnf_text(std::span<const std::uint8_t, kRecordSize> record);

// Writes the record to `path` through a temporary file in the same folder renamed over it, so a
// failure leaves any existing file whole. `ok` when the file holds the record; `notice` why it
// failed, or why the saved file may not survive a power cut (Italian), empty for neither.
struct CnfWrite {
  bool ok = false;
  std::string notice;
};
CnfWrite write_cnf(const std::string& path, std::span<const std::uint8_t, kRecordSize> record,
                      FileCalls& calls = system_file_calls());

// The name a save writes: kept when it ends exactly in ".cnf" or ".CNF", else ".cnf" appended.
std::string cnf_save_name(std::string_view chosen);

}  // namespace vlt::record
