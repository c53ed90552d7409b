// A technician's whole session with the real program and the simulated unit, in real time:
// connect, see the unit's configuration, edit it, program it, save it, open it again, quit.

#include <QComboBox>
#include <QLineEdit>
#include <fstream>
#include <iterator>
#include <sstream>

#include "test_support/sim_peripheral.h"
#include "netcodes/password.h"
#include "program_fixture.h"
#include "record/layout.h"

namespace vlt::e2e {
namespace {

namespace off = record::off;

class Session : public RunningProgram {};

TEST_F(Session, ConnectShowEditProgramSaveOpenAndQuit) {
  const record::Record served = programmable_record();
  FakeUnit unit;
  unit.start(record_option(served));
  ASSERT_FALSE(HasFatalFailure());
  std::ofstream(folder / "veltr.net") << netcodes::riga_password(*netcodes::codifica_password("segreto"));
  launch(unit.path());
  const fs::path cnf = folder / "impianto.cnf";
  std::vector<bool> dialogs;  // true for a save dialog
  app->choose_file = [&](bool save, std::string_view, int) -> std::optional<std::string> {
    dialogs.push_back(save);
    return cnf.string();
  };
  // The fields the record sets, as the widgets must show them.
  const std::vector<std::pair<const char*, std::string>> served_fields = {
      {"Txt_cod_periferica", "300"}, {"Txt_tot_tentativi", "4"},    {"Txt_max_tentativi", "6"},
      {"Txt_primo_perif_rip", "12   "}, {"Txt_ultimo_perif_rip", "345  "}, {"Lbl_tipo_periferica", "QX"},
  };
  auto expect_fields = [&](const char* when, const char* edited_to) {
    SCOPED_TRACE(when);
    for (const auto& [name, want] : served_fields) {
      EXPECT_EQ(text_of(name), std::string(name) == "Txt_tot_tentativi" && edited_to ? edited_to : want) << name;
    }
    EXPECT_EQ(text_of("Cmb_protocollo"), app->form().w.Cmb_protocollo.text());
    EXPECT_FALSE(text_of("Cmb_protocollo").empty());
  };

  ASSERT_TRUE(app->face().splash() && app->face().splash()->isVisible());
  EXPECT_FALSE(app->face().main_window().isVisible());
  click_splash_ok();
  ASSERT_TRUE(app->face().main_window().isVisible());

  Script s;
  watch(s);
  QElapsedTimer since_program;
  qint64 popup_seen_ms = -1, popup_hidden_ms = -1;
  std::string protocol_served;
  s.act("Connetti", [&] { click("cmd_connessione"); })
      .step("\"attiva\"", [&] { return stato_label() == "attiva"; })
      .act("the configuration shows", [&] {
        EXPECT_EQ(stato(), "connessa");
        expect_fields("as served", nullptr);
        protocol_served = text_of("Cmb_protocollo");
      })
      .act("an edit", [&] { type_into("Txt_tot_tentativi", QStringLiteral("5")); })
      .act("Programma", [&] {
        EXPECT_EQ(text_of("Txt_tot_tentativi"), "5");
        since_program.start();
        click("cmd_programma");
      })
      .step("the popup", [&] { return popup_up(); },
            [&] {
              popup_seen_ms = since_program.elapsed();
              auto* label = app->face().popup().findChild<QLabel*>();
              EXPECT_TRUE(label && label->text() == QStringLiteral("Programmazione OK !"));
            })
      .step("the verdict", [&] { return !popup_up(); },
            [&] { popup_hidden_ms = since_program.elapsed(); })
      .step("connessa again", [&] { return stato() == "connessa" && stato_label() == "attiva"; }, {}, 1500)
      .act("Disconetti e salva configurazione", [&] { click("Cmd_salva_report"); })
      .step("saved", [&] { return fs::exists(cnf) && stato_label() == "non attiva"; })
      .act("another edit, not saved", [&] { type_into("Txt_tot_tentativi", QStringLiteral("9")); })
      .step("  Apri  configurazione", [&] { return find<QAbstractButton>("Cmd_open_report")->isEnabled(); },
            [&] { click("Cmd_open_report"); })
      .step("opened", [&] { return text_of("Txt_tot_tentativi") == "5"; }, [&] {
        expect_fields("opened from the file", "5");
        EXPECT_EQ(text_of("Cmb_protocollo"), protocol_served);
        EXPECT_EQ(stato(), "disconnessa");
      });
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());

  expect_ended_cleanly();
  EXPECT_EQ(dialogs, (std::vector<bool>{true, false}));
  EXPECT_EQ(seen_notices, std::vector<std::string>{});
  // The popup comes with the unit's "A", ~0.6 s after the click (0.5 s delay, 57 bytes); the
  // verdict hides it 3 s after the write.
  EXPECT_GT(popup_seen_ms, 400);
  EXPECT_LT(popup_seen_ms, 1500);
  EXPECT_GE(popup_hidden_ms, 3400);
  EXPECT_LT(popup_hidden_ms, 4300);

  // The unit got the edit; the file holds it too.
  const std::vector<std::uint8_t> packet = last_packet(bytes_of_hex(unit.heard()));
  ASSERT_EQ(packet.size(), record::kRecordSize) << unit.heard();
  EXPECT_EQ(packet[off::tot_tentativi], 5);
  EXPECT_EQ(packet[off::max_tentativi], 6);
  EXPECT_EQ(packet[off::cod_periferica], 300 & 0xFF);
  // The fields shown with a decimal point go back as they came, whatever the locale.
  for (const std::size_t at : {off::rx1, off::rx1 + 1, off::tx1, off::tx1 + 1, off::opzioni_aggancio}) {
    EXPECT_EQ(packet[at], served[at]) << "byte " << at;
  }
  std::ifstream file(cnf);
  std::vector<int> values{std::istream_iterator<int>(file), {}};
  ASSERT_EQ(values.size(), record::kRecordSize);
  EXPECT_EQ(values[off::tot_tentativi], 5);
}

}  // namespace
}  // namespace vlt::e2e
