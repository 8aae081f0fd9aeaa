/*
 * Waits for the windows' stop callbacks by pumping events, and gives up after a time limit.
 */
#include "shell/window_stops.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace plumora::shell {

void stopWindows(const std::vector<StopWindow>& windows, std::int64_t limitMs) {
  int running = 0;
  for (const auto& stop : windows) {
    ++running;
    stop([&running] { --running; });
  }
  QElapsedTimer waited;
  waited.start();
  // The count and the limit are checked again after each call, which processes events for at most
  // 50 ms.
  while (running > 0 && waited.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
}

}  // namespace plumora::shell
