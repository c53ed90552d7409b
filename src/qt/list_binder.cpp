#include "qt/list_binder.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "qt/look.h"

namespace vlt::qt {

namespace {

QString q(const std::string& s) { return to_qstring(s); }
std::string s(const QString& q) { return to_model_text(q); }

// Focus on a list's edit field is the list's GotFocus.
class FocusWatch final : public QObject {
 public:
  FocusWatch(QObject* parent, std::function<void()> on_focus)
      : QObject(parent), on_focus_(std::move(on_focus)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) on_focus_();
    return false;
  }

 private:
  std::function<void()> on_focus_;
};

class ListBinder final : public Binder {
 public:
  ListBinder(ComboBox& m, QComboBox* w, BindingHub& hub) : m_(m), w_(w) {
    // A row chosen by any means changes the index; the user's own choice then also reports it
    // as activated, which must not count twice. Choosing the row already shown is activated only.
    QObject::connect(w, &QComboBox::currentIndexChanged, w, [this, &hub](int row) {
      if (row < 0 || row == m_.list_index()) return;
      chosen_ = row;
      QMetaObject::invokeMethod(w_, [this] { chosen_ = -1; }, Qt::QueuedConnection);
      hub.act([this, row] { m_.user_choose(row); });
    });
    QObject::connect(w, &QComboBox::activated, w, [this, &hub](int row) {
      if (std::exchange(chosen_, -1) == row) return;
      hub.act([this, row] { m_.user_choose(row); });
    });
    if (QLineEdit* le = w->lineEdit()) {
      QObject::connect(le, &QLineEdit::textChanged, w, [this, &hub](const QString& t) {
        // The list writes a row's text into its field just before it reports the new index.
        const int row = w_->currentIndex();
        if (row >= 0 && row != m_.list_index() && t == w_->itemText(row)) return;
        if (s(t) != m_.text()) hub.act([this, &t] { m_.user_type(s(t)); });
      });
    }
    auto* watch = new FocusWatch(w, [this, &hub] { hub.act([this] { m_.user_focus(); }); });
    w->installEventFilter(watch);
    if (w->lineEdit()) w->lineEdit()->installEventFilter(watch);
  }
  void refresh() override {
    // Refilling the rows and setting the index rewrite the edit field too.
    const QSignalBlocker block_field(w_->lineEdit());
    // The rows are compared with those last written, not read back from the widget: the idle
    // program refreshes every list at every tick, and asking a list for each row's text costs
    // more than the rest of the refresh.
    if (m_.items() != shown_ || w_->count() != m_.list_count()) {
      w_->clear();
      for (const auto& item : m_.items()) w_->addItem(q(item));
      shown_ = m_.items();
    }
    QLineEdit* le = w_->lineEdit();
    const QString before = le ? le->text() : QString();
    const int cursor = le ? le->cursorPosition() : 0;
    // The index first, then the text: setting the index rewrites the edit field.
    if (w_->currentIndex() != m_.list_index()) w_->setCurrentIndex(m_.list_index());
    const QString t = q(m_.text());
    if (le && le->text() != t) {
      le->setText(t);
      if (t == before) le->setCursorPosition(cursor);  // typing mid-text keeps its place
    }
    set_enabled(w_, m_.enabled());
  }
  QWidget* widget() const override { return w_; }

 private:
  ComboBox& m_;
  QComboBox* w_;
  int chosen_ = -1;  // the row whose choice was taken from its index change
  std::vector<std::string> shown_;  // the rows the widget holds
};

}  // namespace

std::unique_ptr<Binder> make_list_binder(ComboBox& m, QComboBox* w, BindingHub& hub) {
  return std::make_unique<ListBinder>(m, w, hub);
}

void ModelLineEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->ignore();  // let the window have it; the list keeps the typed text as it is
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void ModelLineEdit::focusOutEvent(QFocusEvent* e) {
  // Leaving the field would otherwise "finish" it and select an item equal to the text.
  const QSignalBlocker block(this);
  QLineEdit::focusOutEvent(e);
}

ModelComboBox::ModelComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setLineEdit(new ModelLineEdit(this));
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(20);
}

void ModelComboBox::showPopup() {
  QAbstractItemView* rows = view();
  const int scroll_bar = count() > maxVisibleItems()
                             ? rows->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rows)
                             : 0;
  rows->setMinimumWidth(std::max(width(), rows->sizeHintForColumn(0) + 2 * rows->frameWidth() + scroll_bar));
  QComboBox::showPopup();
}

}  // namespace vlt::qt
