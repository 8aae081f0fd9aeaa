#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "display/monitors.h"
#include "display/placement_status.h"
#include "persistence/outcome.h"
#include "persistence/working_store.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/window_ops.h"

namespace plumora::display {

struct PlacementServices {
  platform::WindowOps& windows;
  platform::Scheduler& scheduler;
  // The operator window's store, which keeps the placement memory.
  persistence::WorkingStore& store;
  platform::Log& log;
  // The operator window: the monitor it is on is the operator's.
  std::string operatorLabel;
};

// Keeps the participant window on the players' monitor: while a second monitor is
// connected, fullscreen on the largest monitor that is not the operator's; when it
// goes away, back as a normal window on the operator's monitor. It looks again every
// 1500 ms and acts only when the set of monitors changed, so a window the operator
// moved by hand stays where it is until "다시 배치" (a forced pass). It never gives the
// participant window the focus.
class MonitorPlacement {
 public:
  static constexpr std::int64_t kPollMs = 1500;
  static constexpr std::string_view kParticipantLabel = "participant";
  using Report = std::function<void(const PlacementStatus&)>;

  // Reports "checking", places the window once, then keeps watching. Fails with
  // "participant-window-not-found" when no window is labelled participant.
  static persistence::Outcome<std::unique_ptr<MonitorPlacement>> start(PlacementServices services,
                                                                       Report report);
  ~MonitorPlacement();
  MonitorPlacement(const MonitorPlacement&) = delete;
  MonitorPlacement& operator=(const MonitorPlacement&) = delete;

  // One placement pass. Unforced, it does nothing while the monitor set is the one it
  // last saw. A pass that comes while one is running is dropped.
  void reconcile(bool force = false);
  // No pass after this one; a running pass finishes.
  void stop();

 private:
  MonitorPlacement(PlacementServices services, Report report);
  void pass(bool force);
  void putAsNormalWindow(const Monitor& monitor);
  void putOnExternal(const Monitor& monitor);
  void putBack(const Monitor& home);

  PlacementServices services_;
  Report report_;
  platform::TimerId poll_ = 0;
  bool stopped_ = false;
  bool busy_ = false;
  std::string lastSeen_;
};

}  // namespace plumora::display
