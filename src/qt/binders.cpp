#include "qt/binders.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "qt/accessibility.h"
#include "qt/look.h"
#include "qt/window_hints.h"

namespace vlt::qt {

namespace {

QString q(const std::string& s) { return to_qstring(s); }
std::string s(const QString& q) { return to_model_text(q); }

void set_enabled(QWidget* w, bool on) {
  if (w->isEnabledTo(w->parentWidget()) != on) w->setEnabled(on);
}

void set_background(QWidget* w, Colour c) {
  const QColor want = to_qcolor(c);
  if (w->palette().color(QPalette::Active, QPalette::Base) == want) return;
  QPalette pal = w->palette();
  set_live_colour(pal, QPalette::Base, want);
  w->setPalette(pal);
}

class TextBinder final : public Binder {
 public:
  TextBinder(TextBox& m, QLineEdit* w, BindingHub& hub) : m_(m), w_(w) {
    // Any change of the text, typed or set through the accessibility interface; the refresh's
    // own writes are not seen, since it blocks the signals.
    QObject::connect(w, &QLineEdit::textChanged, w, [this, &hub](const QString& t) {
      if (s(t) != m_.text) hub.act([this, &t] { m_.text = s(t); });
    });
  }
  void refresh() override {
    const QString t = q(m_.text);
    if (w_->text() != t) w_->setText(t);
    set_enabled(w_, m_.enabled);
    set_background(w_, m_.back_colour);
  }
  QWidget* widget() const override { return w_; }

 private:
  TextBox& m_;
  QLineEdit* w_;
};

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

class OptionBinder final : public Binder {
 public:
  // `choose` is what the user's click does to the models.
  OptionBinder(OptionButton& m, QRadioButton* w, BindingHub& hub, Binding::Handler choose)
      : m_(m), w_(w) {
    // Set by a click, the keyboard or the accessibility interface's toggle alike.
    QObject::connect(w, &QRadioButton::toggled, w, [this, &hub, choose](bool on) {
      if (on && !m_.value) hub.act(choose);
    });
  }
  void refresh() override {
    // A pair may have neither button set, which an exclusive button cannot show.
    if (w_->isChecked() != m_.value) {
      w_->setAutoExclusive(false);
      w_->setChecked(m_.value);
      w_->setAutoExclusive(true);
    }
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  OptionButton& m_;
  QRadioButton* w_;
};

class CheckBinder final : public Binder {
 public:
  CheckBinder(CheckBox& m, QCheckBox* w, BindingHub& hub) : m_(m), w_(w) {
    QObject::connect(w, &QCheckBox::toggled, w, [this, &hub](bool on) {
      if ((m_.value != 0) != on) hub.act([this, on] { m_.value = on ? 1 : 0; });
    });
  }
  void refresh() override {
    if (w_->isChecked() != (m_.value != 0)) w_->setChecked(m_.value != 0);
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  CheckBox& m_;
  QCheckBox* w_;
};

class LabelBinder final : public Binder {
 public:
  LabelBinder(Label& m, QLabel* w) : m_(m), w_(w) {}
  void refresh() override {
    const QString t = q(m_.caption);
    if (w_->text() != t) w_->setText(t);
    if (w_->palette().color(QPalette::Active, QPalette::WindowText) != to_qcolor(m_.fore_colour))
      set_text_colour(w_, m_.fore_colour);
    if (w_->isVisibleTo(w_->parentWidget()) != m_.visible) w_->setVisible(m_.visible);
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  Label& m_;
  QLabel* w_;
};

class ButtonBinder final : public Binder {
 public:
  ButtonBinder(Button& m, QPushButton* w, BindingHub& hub, Binding::Handler on_click)
      : m_(m), w_(w) {
    QObject::connect(w, &QPushButton::clicked, w, [&hub, on_click] {
      if (on_click) hub.act(on_click);
    });
  }
  void refresh() override {
    const QString t = q(m_.caption);
    if (w_->text() != t) w_->setText(t);
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  Button& m_;
  QPushButton* w_;
};

class FrameBinder final : public Binder {
 public:
  FrameBinder(Frame& m, QWidget* w) : m_(m), w_(w) {}
  void refresh() override {
    if (auto* g = qobject_cast<QGroupBox*>(w_); g && g->title() != q(m_.caption)) {
      g->setTitle(q(m_.caption));
      g->setAccessibleName(g->title());
    }
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  Frame& m_;
  QWidget* w_;
};

class ShownBinder : public Binder {
 public:
  ShownBinder(std::function<bool()> shown, QWidget* w, std::function<unsigned()> openings = {})
      : shown_(std::move(shown)), w_(w), openings_(std::move(openings)) {
    show_unrolled(w);
    if (openings_) opened_ = openings_();
  }
  void refresh() override {
    const bool on = shown_();
    bool reopened = false;
    if (openings_) {
      const unsigned n = openings_();
      reopened = n != opened_;
      opened_ = n;
    }
    const bool showing = w_->isVisible();
    // Shown, or opened again while it shows, the window comes back from wherever the user or
    // the window manager put it away.
    if (on && (reopened || !showing)) bring_into_sight(w_);
    if (showing != on) w_->setVisible(on);
  }
  // A window's own visibility is not a signal anyone listens to; nothing to block.
  QWidget* widget() const override { return nullptr; }

 protected:
  std::function<bool()> shown_;
  QWidget* w_;

 private:
  std::function<unsigned()> openings_;
  unsigned opened_ = 0;
};

class NoticeBinder final : public ShownBinder {
 public:
  NoticeBinder(std::function<bool()> shown, QWidget* w, std::function<std::string()> text,
               std::function<unsigned()> given)
      : ShownBinder(std::move(shown), w, std::move(given)), text_(std::move(text)) {}
  void refresh() override {
    const bool was = w_->isVisible();
    const bool on = shown_();
    std::string now = on && text_ ? text_() : std::string();
    const bool fresh = on && (!was || now != announced_);
    ShownBinder::refresh();  // every notice in sight, also one that repeats the text showing
    if (!fresh || !w_->isVisible()) return;
    announced_ = std::move(now);
    w_->raise();  // over the main window, also after the user brought that one forward
    announce(w_, was);
  }

 private:
  std::function<std::string()> text_;
  std::string announced_;
};

class AfterBinder final : public Binder {
 public:
  explicit AfterBinder(std::function<void()> fit) : fit_(std::move(fit)) {}
  void refresh() override { fit_(); }
  QWidget* widget() const override { return nullptr; }

 private:
  std::function<void()> fit_;
};

}  // namespace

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

void BindingHub::remove(Binding* b) {
  bindings_.erase(std::remove(bindings_.begin(), bindings_.end(), b), bindings_.end());
}

void BindingHub::act(const std::function<void()>& action) {
  action();
  if (after_action) after_action();
  refresh_all();
}

void BindingHub::refresh_all() {
  // A refresh may be asked for from inside another (a wait that processes events).
  for (std::size_t i = 0; i < bindings_.size(); ++i) bindings_[i]->refresh();
}

Binding::Binding(BindingHub& hub) : hub_(hub) { hub_.add(this); }
Binding::~Binding() { hub_.remove(this); }

void Binding::add(std::unique_ptr<Binder> b) {
  binders_.push_back(std::move(b));
  QWidget* w = binders_.back()->widget();
  const QSignalBlocker block(w);
  binders_.back()->refresh();
}

void Binding::bind(TextBox& m, QLineEdit* w) { add(std::make_unique<TextBinder>(m, w, hub_)); }
void Binding::bind(ComboBox& m, QComboBox* w) { add(std::make_unique<ListBinder>(m, w, hub_)); }
void Binding::bind(OptionButton& m, OptionButton& other, QRadioButton* w) {
  add(std::make_unique<OptionBinder>(m, w, hub_, [&m, &other] { set_option(m, other); }));
}
void Binding::bind(OptionButton& m, QRadioButton* w, Handler on_click) {
  add(std::make_unique<OptionBinder>(m, w, hub_, std::move(on_click)));
}
void Binding::bind(CheckBox& m, QCheckBox* w) { add(std::make_unique<CheckBinder>(m, w, hub_)); }
void Binding::bind(Label& m, QLabel* w) { add(std::make_unique<LabelBinder>(m, w)); }
void Binding::bind(Button& m, QPushButton* w, Handler on_click) {
  add(std::make_unique<ButtonBinder>(m, w, hub_, std::move(on_click)));
}
void Binding::bind(Frame& m, QWidget* w) { add(std::make_unique<FrameBinder>(m, w)); }
void Binding::bind_shown(std::function<bool()> shown, QWidget* window,
                         std::function<unsigned()> openings) {
  add(std::make_unique<ShownBinder>(std::move(shown), window, std::move(openings)));
}
void Binding::bind_notice(std::function<bool()> shown, QWidget* window,
                          std::function<std::string()> text, std::function<unsigned()> given) {
  add(std::make_unique<NoticeBinder>(std::move(shown), window, std::move(text), std::move(given)));
}
void Binding::bind_after(std::function<void()> fit) {
  add(std::make_unique<AfterBinder>(std::move(fit)));
}

void Binding::refresh() {
  for (auto& b : binders_) {
    const QSignalBlocker block(b->widget());
    b->refresh();
  }
}

}  // namespace vlt::qt
