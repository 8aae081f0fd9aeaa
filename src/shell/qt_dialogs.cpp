/*
 * Shows the desktop's message boxes over the active window, titled PLUMORA, and turns the core's
 * UTF-8 messages into Qt strings.
 */
#include "shell/qt_dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace plumora::shell {

namespace {
QString text(std::string_view message) {
  return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
}
}  // namespace

bool QtDialogs::confirm(std::string_view message) {
  // Any answer but Yes is a refusal.
  return QMessageBox::question(QApplication::activeWindow(), "PLUMORA", text(message)) ==
         QMessageBox::Yes;
}

void QtDialogs::alert(std::string_view message) {
  QMessageBox::information(QApplication::activeWindow(), "PLUMORA", text(message));
}

}  // namespace plumora::shell
