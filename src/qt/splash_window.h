#pragma once
// The splash "VELTRANIS Q - QX", with its "OK".

#include <QPoint>
#include <functional>
#include <optional>

#include "qt/binding.h"
#include "qt/fixed_window.h"
#include "shell/main_window.h"

namespace vlt::qt {

class SplashWindow : public FixedWindow {
  Q_OBJECT
 public:
  // The splash's texts are fixed; "OK" runs `on_ok` as a user action.
  SplashWindow(const shell::Form_titolo& model, BindingHub& hub, std::function<void()> on_ok);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::optional<QPoint> pressed_at_;  // on the screen, of the mouse press on "OK"
};

}  // namespace vlt::qt
