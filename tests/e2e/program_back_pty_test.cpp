// The real program reads a unit and programs it back untouched: the unit gets what it held, also
// the times that whole seconds would change and a protocol only a "QX" lists with a blank.

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "netcodes/password.h"
#include "program_fixture.h"
#include "record/layout.h"

namespace vlt::e2e {
namespace {

namespace off = record::off;

void put16(record::Record& r, std::size_t at, int v) {
  r[at] = static_cast<std::uint8_t>(v & 0xFF);
  r[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

class ProgramBack : public RunningProgram {};

TEST_F(ProgramBack, AnUntouchedConfigurationGoesBackAsTheUnitHeldIt) {
  record::Record served = programmable_record();
  // Channel 2 off, as this program writes it then.
  for (std::size_t at = off::rx2; at < off::USX; ++at) served[at] = 0;
  served[off::USX] &= 0xFC;
  served[off::codice_protocollo] = 16;       // "RV 700"
  served[off::indice_filtro] = 96 + 4;       // main channel 3, input-2 filter 4
  put16(served, off::cod_periferica, 5000);  // above 4095: a "QX" with "RV 700" takes it
  served[off::opzioni_aggancio] = 32 + 15;   // 1.965 s, "Riduzione abilitata"
  const int units[4] = {1, 500, 1500, 65535};
  for (std::size_t i = 0; i < 4; ++i) put16(served, off::uscita1 + 2 * i, units[i]);
  served[off::checksum_1] = record::checksum(served, off::rx1, off::checksum_1 - 1);
  served[off::checksum_2] = record::checksum(served, off::uscita1, off::checksum_2 - 1);

  FakeUnit unit;
  unit.start(record_option(served));
  ASSERT_FALSE(HasFatalFailure());
  std::ofstream(folder / "veltr.net") << netcodes::riga_password(*netcodes::codifica_password("segreto"));
  launch(unit.path());
  click_splash_ok();

  const std::vector<std::pair<const char*, std::string>> shown = {
      {"Cmb_protocollo", "RV 700"},    {"Txt_indice_can_princ", "3"}, {"Txt_cod_periferica", "5000"},
      {"Txt_rit_aggancio", " 1.95"},   {"Txt_uscita1", ".1"},         {"Txt_uscita2", "65.5"},
      {"Txt_uscita3", "196.5"},        {"Txt_uscita4", "8585.1"},
  };
  Script s;
  watch(s);
  s.act("Connetti", [&] { click("cmd_connessione"); })
      .step("\"attiva\"", [&] { return stato_label() == "attiva"; })
      .act("the configuration shows", [&] {
        for (const auto& [name, want] : shown) EXPECT_EQ(text_of(name), want) << name;
      })
      .act("Programma", [&] { click("cmd_programma"); })
      .step("the popup", [&] { return popup_up(); })
      .step("the verdict", [&] { return !popup_up(); });
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());
  expect_ended_cleanly();
  EXPECT_EQ(seen_notices, std::vector<std::string>{});

  // Byte for byte, but for the carried bytes, which every packet sends in the reverse order.
  std::vector<std::uint8_t> want(served.begin(), served.end());
  std::swap(want[off::riserva_1], want[off::riserva_1 + 3]);
  std::swap(want[off::riserva_1 + 1], want[off::riserva_1 + 2]);
  EXPECT_EQ(last_packet(bytes_of_hex(unit.heard())), want) << unit.heard();
}

}  // namespace
}  // namespace vlt::e2e
