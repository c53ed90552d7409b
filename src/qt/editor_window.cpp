/*
 * Builds the fixed "Dati di base" editor in twips. One Builder binds every widget to the Form_dati
 * model through the window's own Binding on the shared hub. A framed base holds two title labels,
 * a column of exchanges with an option button and a name and code box per row, and a column of
 * peripherals with a name and code box per row. OK and Annulla sit below, and the window's showing
 * follows the model.
 */
#include "qt/editor_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <string>
#include <tuple>

#include "qt/builder.h"
#include "qt/look.h"
#include "qt/widgets.h"

namespace vlt::qt {

namespace {
constexpr Colour kActiveBorder = 0x8000000A;

QString q(const std::string& s) { return to_qstring(s); }

// One row of the editor: a name box and a code box, both right-justified.
void entry_row(Builder& ui, QWidget* frame, int row, const char* name_prefix, TextBox& name,
               QRect name_place, const char* code_prefix, TextBox& code, QRect code_place,
               const QString& who) {
  // The row number ends each widget's name, so row 2 gives "Txt_c2" and "txt_c_c2".
  const std::string n = std::to_string(row);
  ui.text(frame, (name_prefix + n).c_str(), name, name_place, who + QStringLiteral(" nome"))
      ->setAlignment(Qt::AlignRight);
  ui.text(frame, (code_prefix + n).c_str(), code, code_place, who + QStringLiteral(" codice"))
      ->setAlignment(Qt::AlignRight);
}

}  // namespace

EditorWindow::EditorWindow(netcodes::Form_dati& m, BindingHub& hub)
    : FixedWindow(nullptr, kNoControlBox), binding_(hub) {
  setObjectName(QStringLiteral("Form_dati"));
  setWindowTitle(q(m.caption));
  setFont(arial(9));
  setFixedSize(px(9315), px(7455));
  Builder ui(binding_);

  QGroupBox* base = place_frame(this, {}, twips(60, 60, 9195, 7335), "Frm_dati_base");
  fill_background(base, kActiveBorder);
  // The two title labels share top, size and font and differ only in their left edge.
  for (auto [model, name, left] : {std::tuple{&m.Label1, "Label1", 1200},
                                   std::tuple{&m.Label2, "Label2", 5820}}) {
    QLabel* l = ui.label(base, name, *model, twips(left, 360, 2835, 315), arial(12, true, true),
                         Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
  }

  QGroupBox* centrali = place_frame(base, {}, twips(120, 780, 4695, 4875), "Frm_centrali");
  for (int c = 0; c < netcodes::NUM_CENTRALI; ++c) {
    const auto i = static_cast<std::size_t>(c);
    // Rows are 300 twips apart, so row 0 sits at 300 and row 2 at 900.
    const int top = 300 + 300 * c;
    const QString who = QStringLiteral("Centrale %1").arg(c + 1);
    // The option button is made here rather than through Builder, because its click runs the
    // model's Opt_c_Click with the row's index instead of choosing within a pair of models.
    auto* opt = new QRadioButton(centrali);
    opt->setObjectName(QStringLiteral("Opt_c%1").arg(c));
    opt->setGeometry(twips(120, top, 195, 255));
    opt->setAccessibleName(who);
    grow_to_fit(opt);  // the platform's indicator is a pixel wider than the design place
    binding_.bind(m.Opt_c[i], opt, [&m, c] { m.Opt_c_Click(c); });
    // The first three name boxes are 3195 twips wide, and the later ones 3200.
    entry_row(ui, centrali, c, "Txt_c", m.Txt_c[i], twips(420, top, c < 3 ? 3195 : 3200, 285),
              "txt_c_c", m.txt_c_c[i], twips(3720, top, 855, 285), who);
  }

  QGroupBox* ripetitori = place_frame(base, {}, twips(4980, 720, 4095, 6495), "Frm_ripetitori");
  for (int p = 0; p < netcodes::NUM_PERIFERICHE; ++p) {
    const auto i = static_cast<std::size_t>(p);
    const int top = 300 + 300 * p;
    // Only the first peripheral's name box is 285 twips high, and the rest are 315.
    entry_row(ui, ripetitori, p, "Txt_r", m.Txt_r[i], twips(240, top, 2775, p == 0 ? 285 : 315),
              "Txt_c_r", m.Txt_c_r[i], twips(3120, top, 855, 285),
              QStringLiteral("Periferia %1").arg(p + 1));
  }

  // A face colour of 0 makes Builder skip set_face, so the button keeps the default face.
  ui.button(base, "cmd_ok", m.cmd_ok, twips(960, 6060, 1275, 555), 0, [&m] { m.cmd_ok_Click(); },
            arial(9, true));
  // The cancel button's font is built by hand: MS Sans Serif at 8.25 points, bold and upright.
  QFont sans(QStringLiteral("MS Sans Serif"));
  sans.setPointSizeF(8.25);
  sans.setBold(true);
  sans.setItalic(false);
  ui.button(base, "Cmd_annulla", m.Cmd_annulla, twips(3300, 6060, 1155, 555), 0,
            [&m] { m.Cmd_annulla_Click(); }, sans);
  // The window is shown or hidden as the model's visible flag says.
  binding_.bind_shown([&m] { return m.visible; }, this, [&m] { return m.openings; });
}

}  // namespace vlt::qt
