// What the main window shows while a question of the program is open: what the command has done
// so far, not what the window showed before the click.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "program_fixture.h"

namespace vlt::e2e {
namespace {

class DialogScreen : public RunningProgram {};

// "Disconetti e salva configurazione" ends the link before it asks for the file: while the save
// dialog is open the state reads "non attiva" in red and "Config Old" is enabled again, although
// the refresh timer, which the command pauses, does not tick meanwhile.
TEST_F(DialogScreen, TheSaveDialogOpensOverTheEndedLink) {
  FakeUnit unit;
  unit.start(record_option(programmable_record()));
  ASSERT_FALSE(HasFatalFailure());
  launch(unit.path());
  struct Seen {
    QString label;
    QColor colour;
    bool config_old_enabled = false;
  };
  std::optional<Seen> seen;
  app->choose_file = [&](bool save, std::string_view, int) -> std::optional<std::string> {
    EXPECT_TRUE(save);
    auto* label = find<QLabel>("Lbl_stato");
    seen = Seen{label->text(), label->palette().color(QPalette::WindowText),
                find<QCheckBox>("Check2")->isEnabled()};
    return std::nullopt;  // cancelled
  };
  click_splash_ok();

  Script s;
  watch(s);
  s.act("Connetti", [&] { click("cmd_connessione"); })
      .step("\"attiva\", \"Config Old\" locked",
            [&] { return stato_label() == "attiva" && !find<QCheckBox>("Check2")->isEnabled(); })
      .step("the save button", [&] { return find<QPushButton>("Cmd_salva_report")->isEnabled(); },
            [&] { click("Cmd_salva_report"); })
      .step("the dialog was answered", [&] { return seen.has_value(); });
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());

  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->label.toStdString(), "non attiva");
  EXPECT_EQ(seen->colour.name().toStdString(), "#ff0000");
  EXPECT_TRUE(seen->config_old_enabled) << "\"Config Old\"";
}

}  // namespace
}  // namespace vlt::e2e
