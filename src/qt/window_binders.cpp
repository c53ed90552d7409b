#include "qt/window_binders.h"

#include <QWidget>
#include <utility>

#include "qt/accessibility.h"
#include "qt/window_hints.h"

namespace vlt::qt {

namespace {

class ShownBinder : public Binder {
 public:
  ShownBinder(std::function<bool()> shown, QWidget* w, std::function<unsigned()> openings,
              bool takes_keyboard)
      : shown_(std::move(shown)), w_(w), openings_(std::move(openings)),
        takes_keyboard_(takes_keyboard) {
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
    const bool comes_back = on && (reopened || !showing);
    if (comes_back) bring_into_sight(w_);
    if (showing != on) w_->setVisible(on);
    // A window the user opened comes to the front with the keyboard, also over the window the
    // user clicked since; the window manager would otherwise leave it where it was.
    if (comes_back && takes_keyboard_) {
      w_->raise();
      w_->activateWindow();
    }
  }
  // A window's own visibility is not a signal anyone listens to; nothing to block.
  QWidget* widget() const override { return nullptr; }

 protected:
  std::function<bool()> shown_;
  QWidget* w_;

 private:
  std::function<unsigned()> openings_;
  bool takes_keyboard_;
  unsigned opened_ = 0;
};

class NoticeBinder final : public ShownBinder {
 public:
  NoticeBinder(std::function<bool()> shown, QWidget* w, std::function<std::string()> text,
               std::function<unsigned()> given)
      : ShownBinder(std::move(shown), w, std::move(given), false), text_(std::move(text)) {}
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

std::unique_ptr<Binder> make_shown_binder(std::function<bool()> shown, QWidget* window,
                                          std::function<unsigned()> openings) {
  return std::make_unique<ShownBinder>(std::move(shown), window, std::move(openings), true);
}
std::unique_ptr<Binder> make_notice_binder(std::function<bool()> shown, QWidget* window,
                                           std::function<std::string()> text,
                                           std::function<unsigned()> given) {
  return std::make_unique<NoticeBinder>(std::move(shown), window, std::move(text),
                                        std::move(given));
}
std::unique_ptr<Binder> make_after_binder(std::function<void()> fit) {
  return std::make_unique<AfterBinder>(std::move(fit));
}

}  // namespace vlt::qt
