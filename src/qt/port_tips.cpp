#include "qt/port_tips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QStringList>

namespace vlt::qt {
namespace {

// The port number an item or a typed text names, as the link reads it; 0 for none.
int number_of(const QString& text) {
  for (int n = 1; n <= 8; ++n) {
    if (text == QStringLiteral("com %1").arg(n)) return n;
  }
  return 0;
}

// Looks at the devices again when a tooltip of the field or of its open list is asked for.
class PortTips final : public QObject {
 public:
  PortTips(QComboBox* field, const std::array<std::string, 8>& devices)
      : QObject(field), field_(field), devices_(devices) {
    field->installEventFilter(this);
    field->view()->viewport()->installEventFilter(this);
    update_field();
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      if (watched == field_) update_field();
      else update_items();
    }
    return false;  // the widget shows the tooltip itself
  }

 private:
  void update_field() { field_->setToolTip(field_tip(field_->currentText(), devices_)); }
  void update_items() {
    for (int i = 0; i < field_->count(); ++i) {
      const int n = number_of(field_->itemText(i));
      field_->setItemData(i, n ? port_tip(n, devices_[static_cast<std::size_t>(n - 1)]) : QString(),
                          Qt::ToolTipRole);
    }
  }

  QComboBox* field_;
  std::array<std::string, 8> devices_;
};

}  // namespace

QString port_tip(int number, const std::string& device) {
  const QString path = QString::fromStdString(device);
  QString tip = QStringLiteral("com %1: %2").arg(number).arg(path);
  // exists() follows links, so a /dev/serial/by-id/ name whose adapter is unplugged is missing.
  if (!QFileInfo::exists(path)) tip += QStringLiteral(" (non presente)");
  return tip;
}

QString field_tip(const QString& text, const std::array<std::string, 8>& devices) {
  if (const int n = number_of(text)) return port_tip(n, devices[static_cast<std::size_t>(n - 1)]);
  QStringList all;
  for (int n = 1; n <= 8; ++n) all << port_tip(n, devices[static_cast<std::size_t>(n - 1)]);
  return all.join(QLatin1Char('\n'));
}

void show_port_devices(QComboBox* field, const std::array<std::string, 8>& devices) {
  if (field) new PortTips(field, devices);
}

}  // namespace vlt::qt
