// Set up as the program is, opens the save dialog and the password prompt, and prints the
// toolkit's own texts they show, one "name=text" line each, for the test that runs it under a
// given desktop language.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "qt/application.h"
#include "qt/dialogs.h"
#include "record/file_commands.h"

namespace {

void print(const char* name, QString text) {
  std::printf("%s=%s\n", name, text.remove(QLatin1Char('&')).toUtf8().constData());
}

void print_buttons(const char* dialog, QDialog& d) {
  auto* box = d.findChild<QDialogButtonBox*>();
  if (!box) return;
  for (QAbstractButton* b : box->buttons()) {
    const auto role = box->buttonRole(b);
    print(role == QDialogButtonBox::AcceptRole ? "accept" : "reject", b->text());
  }
  std::printf("end=%s\n", dialog);
}

// Runs `read` on the next modal dialog once it is up, then closes it.
void when_up(std::function<void(QDialog&)> read) {
  QTimer::singleShot(0, [read] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return when_up(read);
    read(*d);
    d->reject();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vlt::qt::dress_application();
  when_up([](QDialog& d) {
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      if (auto* l = d.findChild<QLabel*>(QString::fromLatin1(label))) print(label, l->text());
    }
    print_buttons("save", d);
  });
  vlt::qt::QtFileDialogs(nullptr).show_save(vlt::record::kCnfFilter, vlt::record::kCnfFilterIndex);
  when_up([](QDialog& d) { print_buttons("password", d); });
  vlt::qt::ask_password(nullptr, "Inserisci la password");
  return 0;
}
