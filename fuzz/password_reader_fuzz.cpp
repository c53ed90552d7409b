// The password file reader on any bytes; the scramble on the same bytes taken as a password,
// undone by the unscramble and carried through the file's line unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common.h"
#include "netcodes/password.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vlt;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)netcodes::password_da_byte(bytes);

  const auto scrambled = netcodes::codifica_password(bytes);
  if (!scrambled) return 0;
  if (scrambled->size() != bytes.size()) fuzz::broken("the scramble changed the length");
  if (netcodes::decodifica_password(*scrambled) != bytes)
    fuzz::broken("unscramble is not the inverse");
  const auto from_file = netcodes::password_da_byte(netcodes::riga_password(*scrambled));
  if (!from_file) fuzz::broken("the written line holds no password");
  if (*from_file != bytes) fuzz::broken("the password changed through its file line");
  return 0;
}
