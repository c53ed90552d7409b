/*
 * Keeps a text box, a label and a frame's caption in step with their model objects. Each refresh
 * copies the model's text, colour, visibility and enabled state onto the widget, touching only
 * what differs. Only the text box carries edits back, as a hub action. The make functions return
 * each binder as a Binder owned by the caller.
 */
#include "qt/text_binders.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "qt/look.h"

namespace vlt::qt {

namespace {

QString q(const std::string& s) { return to_qstring(s); }
std::string s(const QString& q) { return to_model_text(q); }

void set_background(QWidget* w, Colour c) {
  const QColor want = to_qcolor(c);
  // An equal colour sets no palette, so a refresh sends no palette change.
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
      // Compared as model text, so a text that converts to what the model already holds starts no
      // action.
      if (s(t) != m_.text) hub.act([this, &t] { m_.text = s(t); });
    });
  }
  void refresh() override {
    const QString t = q(m_.text);
    // QLineEdit::setText moves the cursor to the end, so setting an equal text would move it while
    // the user types.
    if (w_->text() != t) w_->setText(t);
    set_enabled(w_, m_.enabled);
    set_background(w_, m_.back_colour);
  }
  QWidget* widget() const override { return w_; }

 private:
  TextBox& m_;
  QLineEdit* w_;
};

class LabelBinder final : public Binder {
 public:
  LabelBinder(Label& m, QLabel* w) : m_(m), w_(w) {}
  void refresh() override {
    const QString t = q(m_.caption);
    if (w_->text() != t) w_->setText(t);
    if (w_->palette().color(QPalette::Active, QPalette::WindowText) != to_qcolor(m_.fore_colour))
      set_text_colour(w_, m_.fore_colour);
    // isVisibleTo checks the label's own flag, which holds while its window is still hidden.
    if (w_->isVisibleTo(w_->parentWidget()) != m_.visible) w_->setVisible(m_.visible);
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  Label& m_;
  QLabel* w_;
};

class FrameBinder final : public Binder {
 public:
  FrameBinder(Frame& m, QWidget* w) : m_(m), w_(w) {}
  void refresh() override {
    // Only a QGroupBox has a caption; any other frame widget takes just its enabled state.
    if (auto* g = qobject_cast<QGroupBox*>(w_); g && g->title() != q(m_.caption)) {
      g->setTitle(q(m_.caption));
      // The accessible name stays equal to the title, as place_frame first set it.
      g->setAccessibleName(g->title());
    }
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  Frame& m_;
  QWidget* w_;
};

}  // namespace

std::unique_ptr<Binder> make_text_binder(TextBox& m, QLineEdit* w, BindingHub& hub) {
  return std::make_unique<TextBinder>(m, w, hub);
}
std::unique_ptr<Binder> make_label_binder(Label& m, QLabel* w) {
  return std::make_unique<LabelBinder>(m, w);
}
std::unique_ptr<Binder> make_frame_binder(Frame& m, QWidget* w) {
  return std::make_unique<FrameBinder>(m, w);
}

}  // namespace vlt::qt
