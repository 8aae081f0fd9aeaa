#include "screens/simulation/simulation_run.h"

#include <system_error>

#include "platform/monotonic_clock.h"
#include "platform/thread_name.h"

namespace plumora::screens {
SimulationWork loadSimulationWork() {
  return [](const matching::SimulationSetup& setup, const matching::SimulationProgress& progress,
            std::stop_token stop) {
    return matching::runLoadSimulation(setup, platform::monotonicMs, progress, std::move(stop));
  };
}

SimulationRun::SimulationRun(platform::Scheduler& scheduler, const SimulationWork& work,
                             matching::SimulationSetup setup, Listener listener)
    : listener_(std::make_shared<const Listener>(std::move(listener))) {
  // The worker holds no part of this object: only the scheduler and a weak hold on the
  // listener, which the event loop alone reads.
  const auto post = [&scheduler, weak = std::weak_ptr<const Listener>(listener_)](
                        std::function<void(const Listener&)> task) {
    scheduler.post([weak, task = std::move(task)] {
      if (const auto alive = weak.lock()) task(*alive);
    });
  };
  try {
    thread_.emplace([post, work, setup = std::move(setup)](std::stop_token stop) {
      platform::nameCurrentThread(kSimulationThreadName);
      try {
        auto report = work(
            setup,
            [&post](int done, int requested) {
              post([done, requested](const Listener& l) { l.progress(done, requested); });
            },
            stop);
        if (stop.stop_requested()) return;
        post([report = std::move(report)](const Listener& l) { l.finished(report); });
      } catch (...) {
        post([](const Listener& l) { l.failed(); });
      }
    });
  } catch (const std::system_error&) {
    post([](const Listener& l) { l.failed(); });
  }
}

SimulationRun::~SimulationRun() {
  // Answers already on their way find no listener; then the thread is stopped and joined.
  listener_.reset();
  thread_.reset();
}

}  // namespace plumora::screens
