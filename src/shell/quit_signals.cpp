/*
 * Turns termination signals into a quit of the event loop through a self-pipe. The handler writes
 * one byte, and a notifier on the read end drains the pipe and quits.
 */
#include "shell/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace plumora::shell {

namespace {

int signalPipe[2] = {-1, -1};

void writeToPipe(int number) {
  const char byte = static_cast<char>(number);
  // Async-signal-safe; a full pipe already holds a request to quit.
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void quitOnTerminationSignals(QCoreApplication& app) {
  // If the pipe cannot be made, no handler is installed and the signals keep their default action.
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char drained[16];
    // The read end is non-blocking, so this loop stops once the pipe is empty.
    while (::read(signalPipe[0], drained, sizeof drained) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = writeToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
}

}  // namespace plumora::shell
