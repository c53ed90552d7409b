#include "qt/accessibility.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace vlt::qt {

namespace {

// Qt names an editable list by its current text on this platform; a person hears the list by
// its label instead, and its text as the value. Its children are those of Qt's own: the list of
// its rows (the popup's view, whose rows a screen reader browses) and the edit field.
class NamedList final : public QAccessibleWidget {
 public:
  explicit NamedList(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

  int childCount() const override { return list()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(list()->view());
    if (index == 1 && list()->isEditable())
      return QAccessible::queryAccessibleInterface(list()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == list()->view()) return 0;
    if (list()->isEditable() && child->object() == list()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QLineEdit* edit = list()->isEditable() ? list()->lineEdit() : nullptr;
    if (edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y)))) return child(1);
    return nullptr;
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return widget()->accessibleName();
      case QAccessible::Value: return list()->currentText();
      default: return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.editable = list()->isEditable();
    return s;
  }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (widget()->isEnabled()) names.prepend(showMenuAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (name == showMenuAction() || name == pressAction()) {
      if (widget()->isEnabled()) list()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

// The message window and the popup: alerts, heard when they show.
class NoticeWindow final : public QAccessibleWidget {
 public:
  explicit NoticeWindow(QWidget* w) : QAccessibleWidget(w, QAccessible::AlertMessage) {}
};

QAccessibleInterface* factory(const QString& key, QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return nullptr;
  if (key == QLatin1String("vlt::qt::ModelComboBox")) return new NamedList(w);
  if (key == QLatin1String("vlt::qt::MessageWindow") || key == QLatin1String("vlt::qt::PopupWindow"))
    return new NoticeWindow(w);
  return nullptr;
}

}  // namespace

void install_accessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

std::function<void(QWidget*)>& announce_listener() {
  static std::function<void(QWidget*)> listener;
  return listener;
}

void announce(QWidget* w, bool replacing) {
  if (announce_listener()) announce_listener()(w);
  // Qt 6.4's AT-SPI bridge passes no alert event on; screen readers speak an alert when it turns
  // "showing", which Qt tells when the window shows. A notice that replaces one still showing
  // is told the same way, else only its label's name change goes out, which nobody speaks.
  if (replacing) {
    QAccessibleEvent shown(w, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
  QAccessibleEvent alert(w, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

}  // namespace vlt::qt
