#pragma once
// The running program: real time, the real serial port, the settings, the dialogs, the main
// window model and every window bound to it. A test builds one in a folder of its own, with a
// settings file of its own, and drives its windows.

#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qt/dialogs.h"
#include "qt/face.h"
#include "qt/qt_clock.h"
#include "qt/qt_serial_port.h"
#include "qt/settings.h"
#include "shell/main_window.h"

namespace vlt::qt {

struct ApplicationOptions {
  QString working_folder;  // where data.net and veltr.net lie; empty: the current directory
  QString settings_file;   // empty: the user's own settings file
};

class Application {
 public:
  // Needs a QApplication. Builds the models and the small windows; nothing shows until start().
  explicit Application(ApplicationOptions options = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The main window's load: the splash shows, the main window stays hidden until its "OK". Its
  // widgets are built once the splash is on the screen, before the refresh first ticks.
  void start();

  shell::Form_principale& form() { return *form_; }
  Face& face() { return *face_; }
  const Settings& settings() const { return settings_; }
  const QtSerialPort& port() const { return port_; }
  bool ended() const { return form_->ended(); }

  // The questions put to the user; a test may answer them itself. By default the masked prompt
  // and Qt's file dialogs.
  std::function<std::string(const std::string& message)> ask_password;
  std::function<std::optional<std::string>(bool save, std::string_view filter, int index)>
      choose_file;

 private:
  // A question holds up the handler that puts it, and with it the refresh after the handler:
  // the widgets show what the handler changed so far first, so the window behind it is true.
  template <class Question, class... Args>
  auto ask(const Question& question, const Args&... args) {
    face_->refresh();
    return question(args...);
  }

  // Hands the file commands' questions to `choose_file`.
  class Dialogs final : public record::FileDialogs {
   public:
    explicit Dialogs(Application& app) : app_(app) {}
    std::optional<std::string> show_open(std::string_view filter, int index) override {
      return app_.ask(app_.choose_file, false, filter, index);
    }
    std::optional<std::string> show_save(std::string_view filter, int index) override {
      return app_.ask(app_.choose_file, true, filter, index);
    }

   private:
    Application& app_;
  };

  Settings settings_;
  QtClock clock_;
  QtEventPump pump_;
  QtSerialPort port_;
  QtFileDialogs qt_dialogs_;
  Dialogs dialogs_{*this};
  std::unique_ptr<shell::Form_principale> form_;
  std::unique_ptr<Face> face_;
};

// Qt's own texts (the file dialogs, the prompts' standard buttons) in the language of `locale`,
// from the toolkit's translations folder; false when it holds none for that language. The
// program's own texts are Italian whatever the locale.
bool load_toolkit_translation(const QLocale& locale);

// What the program sets up on its QApplication before the first window: its names, its icon and
// Qt's texts in the desktop's language.
void dress_application();

// The program: a QApplication, dress_application(), the application, its event loop.
int run_application(int argc, char** argv);

}  // namespace vlt::qt
