// The data.net reader on any bytes: the field splitter alone, then the table; a table it reads
// must be written in full size and read back the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common.h"
#include "netcodes/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vlt;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // A count from the first byte, so short reads and the 630 of the table both run.
  const std::size_t count = size > 0 ? data[0] % 8 : 0;
  if (netcodes::leggi_campi(bytes, count).size() > count) fuzz::broken("more values than asked");
  if (netcodes::leggi_campi(bytes, netcodes::NUM_VALORI).size() > netcodes::NUM_VALORI)
    fuzz::broken("more values than the table holds");

  const auto table = netcodes::leggi_tabella(bytes);
  if (!table) return 0;
  const std::string text = netcodes::formato_data_net(*table);
  if (text.size() != netcodes::LUNG_DATA_NET) fuzz::broken("data.net of the wrong size");
  const auto again = netcodes::leggi_tabella(text);
  if (!again) fuzz::broken("the writer's data.net is refused");
  if (*again != *table) fuzz::broken("the table changed through the writer");
  return 0;
}
