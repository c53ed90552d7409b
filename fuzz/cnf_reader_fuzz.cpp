// The .cnf reader on any bytes; a record it accepts must come back unchanged through the writer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common.h"
#include "record/cnf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vlt;
  const record::CnfRead read = record::parse_cnf(std::span<const std::uint8_t>(data, size));
  if (!read.ok()) return 0;
  const std::string text = record::cnf_text(read.record);
  const record::CnfRead again = record::parse_cnf(std::string_view(text));
  if (!again.ok()) fuzz::broken("the writer's text is refused");
  if (again.record != read.record) fuzz::broken("the record changed through the writer");
  if (record::cnf_text(again.record) != text) fuzz::broken("the writer's text is not stable");
  return 0;
}
