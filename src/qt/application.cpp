#include "qt/application.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "qt/pictures.h"
#include "qt/port_tips.h"

namespace vlt::qt {

namespace {
Settings settings_from(const QString& file) {
  return file.isEmpty() ? Settings::load() : Settings::load_file(file);
}
}  // namespace

Application::Application(ApplicationOptions options)
    : settings_(settings_from(options.settings_file)), port_(settings_.ports) {
  ask_password = [this](const std::string& message) {
    return qt::ask_password(&face_->main_window(), message);
  };
  choose_file = [this](bool save, std::string_view filter, int index) {
    qt_dialogs_.set_parent(&face_->main_window());
    return save ? qt_dialogs_.show_save(filter, index) : qt_dialogs_.show_open(filter, index);
  };
  form_ = std::make_unique<shell::Form_principale>(shell::Environment{
      clock_, pump_, port_, dialogs_,
      [this](const std::string& message) { return ask(ask_password, message); }, settings_.codes,
      options.working_folder.toStdString()});
  face_ = std::make_unique<Face>(*form_);
  // The port field tells its devices once the main window's widgets exist.
  face_->on_main_window_built = [this](MainWindow& w) {
    show_port_devices(w.findChild<QComboBox*>(QStringLiteral("Cmb_com")), settings_.ports);
  };
  // Every wait returns at once, then the event loop ends.
  face_->on_exit = [this] { pump_.request_exit(); };
  // What changes the models outside the user's actions (external_change.h); those refresh by
  // themselves.
  const ExternalChange changed = [this] {
    if (face_) face_->models_may_have_changed();
  };
  clock_.after_external_change = changed;
  pump_.after_external_change = changed;
  port_.after_external_change = changed;
}

Application::~Application() {
  face_.reset();
  form_.reset();
}

void Application::start() {
  form_->Form_Load();
  // Start-up's notices wait for the main window, those of the settings file with them.
  for (const std::string& notice : settings_.notices) form_->my_message(notice);
  face_->refresh();
}

bool load_toolkit_translation(const QLocale& locale) {
  auto* translator = new QTranslator(qApp);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;  // English, or no catalogue installed: Qt's own English texts
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

void dress_application() {
  QApplication::setOrganizationName(QStringLiteral("Dalventico"));
  QApplication::setApplicationName(QStringLiteral("configuratore"));
  QApplication::setWindowIcon(QIcon(icon_picture(128)));
  load_toolkit_translation(QLocale());
}

int run_application(int argc, char** argv) {
  QApplication app(argc, argv);
  dress_application();
  Application program;
  program.start();
  return QApplication::exec();
}

}  // namespace vlt::qt
