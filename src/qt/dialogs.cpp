/*
 * Offers the platform's two questions: a masked password prompt, and Qt's open and save dialogs.
 * The file commands' "desc|pattern|" filter string is turned into Qt name filters, and the chosen
 * path comes back as a file name in the local encoding, or nothing on cancel.
 */
#include "qt/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

#include "qt/look.h"

namespace vlt::qt {

std::string ask_password(QWidget* parent, const std::string& message) {
  QInputDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("password_prompt"));
  dlg.setWindowTitle(QStringLiteral("VELTRANIS"));
  dlg.setLabelText(to_qstring(message));
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setTextEchoMode(QLineEdit::Password);
  dlg.setTextValue({});
  dlg.setModal(true);
  // A rejected dialog gives the same empty text as accepting an empty field.
  if (dlg.exec() != QDialog::Accepted) return {};
  return to_model_text(dlg.textValue());
}

QStringList name_filters(std::string_view filter) {
  QStringList parts = to_qstring(filter)
                          .split(QLatin1Char('|'));
  QStringList out;
  // The parts are taken in pairs, and a lone last part is dropped. For example, "Config|*.cfg|"
  // splits into "Config", "*.cfg" and "". The loop takes the pair at 0 and then stops, because 3 <
  // 3 fails.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString desc = parts[i].trimmed();
    const QString pattern = parts[i + 1].trimmed();
    // A description with no pattern is left out, and no filter is made for it.
    if (pattern.isEmpty()) continue;
    // "Config" with "*.cfg" becomes "Config (*.cfg)", while "Config (*.cfg)" stays as it is.
    out << (desc.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
                ? desc
                : desc + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return out;
}

std::optional<std::string> QtFileDialogs::show_open(std::string_view filter, int filter_index) {
  return show(false, filter, filter_index);
}

std::optional<std::string> QtFileDialogs::show_save(std::string_view filter, int filter_index) {
  return show(true, filter, filter_index);
}

std::optional<std::string> QtFileDialogs::show(bool save, std::string_view filter,
                                               int filter_index) {
  QFileDialog dlg(parent_);
  dlg.setObjectName(save ? QStringLiteral("save_dialog") : QStringLiteral("open_dialog"));
  // Qt's own dialog, the same on every desktop and reachable by tests.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = name_filters(filter);
  dlg.setNameFilters(filters);
  // The index counts from 1. A zero or out-of-range index leaves Qt's own choice of filter.
  if (filter_index >= 1 && filter_index <= filters.size())
    dlg.selectNameFilter(filters[filter_index - 1]);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  // Only the first selected file is returned.
  return QFile::encodeName(dlg.selectedFiles().constFirst()).toStdString();
}

}  // namespace vlt::qt
