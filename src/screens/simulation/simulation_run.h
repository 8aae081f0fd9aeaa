#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>
#include <thread>

#include "matching/load_simulation.h"
#include "platform/scheduler.h"

namespace plumora::screens {

inline constexpr std::string_view kSimulationThreadName = "plumora-simulation";

// What a run computes, on its own thread: every round of the simulation, reporting after
// each, giving up once `stop` is raised.
using SimulationWork = std::function<matching::SimulationReport(
    const matching::SimulationSetup&, const matching::SimulationProgress&, std::stop_token)>;

// The load simulation with the real search, timed on a monotonic clock.
SimulationWork loadSimulationWork();

// One run of the load simulator off the window's thread. The worker hands each round's
// progress and the report (or its failure) to the event loop through the scheduler's
// post; they arrive in order, and none arrives once the run is gone. Ending the run
// raises its stop and joins its thread.
class SimulationRun {
 public:
  struct Listener {
    std::function<void(int done, int requested)> progress;
    std::function<void(matching::SimulationReport)> finished;
    std::function<void()> failed;
  };

  SimulationRun(platform::Scheduler& scheduler, const SimulationWork& work,
                matching::SimulationSetup setup, Listener listener);
  ~SimulationRun();
  SimulationRun(const SimulationRun&) = delete;
  SimulationRun& operator=(const SimulationRun&) = delete;

 private:
  std::shared_ptr<const Listener> listener_;
  std::optional<std::jthread> thread_;
};

}  // namespace plumora::screens
