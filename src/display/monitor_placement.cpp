/*
 * Runs the participant window's placement loop. start checks that the window exists, makes one
 * forced pass and schedules unforced passes every kPollMs. Each pass lists the monitors and
 * compares their set signature with the last one seen. It then either makes the window fullscreen
 * on the chosen external monitor and remembers that in the store, or, with no external monitor,
 * brings a remembered window back to the home monitor and forgets it. A refused desktop step
 * throws PlacementRefused, which reconcile turns into a log line and a failed status.
 */
#include "display/monitor_placement.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "display/placement_memory.h"

namespace plumora::display {

namespace {

// The desktop refused a query or a window operation; the pass ends with an error.
class PlacementRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns a refused step into an exception, so the pass stops at the first refusal.
void requireDone(bool done, const char* what) {
  if (!done) throw PlacementRefused(what);
}

// Rounds half away from zero: 960.5 becomes 961.
int logicalPixels(double value) { return static_cast<int>(std::lround(value)); }

// The operator's monitor when it has a size, else the first listed that has one.
const Monitor* homeMonitor(const std::vector<Monitor>& monitors,
                           const std::optional<Monitor>& operatorMonitor) {
  if (operatorMonitor && hasArea(*operatorMonitor)) return &*operatorMonitor;
  const auto found = std::find_if(monitors.begin(), monitors.end(), hasArea);
  return found == monitors.end() ? nullptr : &*found;
}

}  // namespace

persistence::Outcome<std::unique_ptr<MonitorPlacement>> MonitorPlacement::start(
    PlacementServices services, Report report) {
  const auto labels = services.windows.listWindows();
  if (std::find(labels.begin(), labels.end(), kParticipantLabel) == labels.end()) {
    return persistence::Failure{"participant-window-not-found"};
  }
  std::unique_ptr<MonitorPlacement> placement(
      new MonitorPlacement(std::move(services), std::move(report)));
  // The first report, with a default status, goes out before the first pass.
  placement->report_(PlacementStatus{});
  placement->reconcile(true);
  placement->poll_ = placement->services_.scheduler.every(
      kPollMs, [raw = placement.get()] { raw->reconcile(false); });
  return placement;
}

MonitorPlacement::MonitorPlacement(PlacementServices services, Report report)
    : services_(std::move(services)), report_(std::move(report)) {}

MonitorPlacement::~MonitorPlacement() { stop(); }

void MonitorPlacement::stop() {
  stopped_ = true;
  // Zero means no timer is held.
  if (poll_ != 0) services_.scheduler.cancel(poll_);
  poll_ = 0;
}

void MonitorPlacement::reconcile(bool force) {
  // busy_ drops a nested call made while a pass runs.
  if (stopped_ || busy_) return;
  busy_ = true;
  struct EndOfPass {
    bool& busy;
    ~EndOfPass() { busy = false; }
  } endOfPass{busy_};
  try {
    pass(force);
  } catch (const PlacementRefused& refusal) {
    services_.log.write(std::string("PLUMORA external display synchronization failed: ") +
                        refusal.what());
    report_(placementFailed());
  }
}

void MonitorPlacement::pass(bool force) {
  const auto monitors = services_.windows.availableMonitors();
  const auto operatorMonitor = services_.windows.currentMonitor(services_.operatorLabel);
  requireDone(monitors.has_value(), "the monitors could not be listed");
  const std::string signature = monitorSetSignature(*monitors);
  // lastSeen_ is updated before anything is placed, so unforced polls do not retry a refused pass
  // until the monitor set changes or a forced pass comes.
  if (!force && signature == lastSeen_) return;
  lastSeen_ = signature;
  const int count = static_cast<int>(monitors->size());

  if (const auto external = chooseExternalMonitor(*monitors, operatorMonitor)) {
    putOnExternal(*external);
    report_(placedOnExternal(count, monitorDisplayName(*external)));
    return;
  }
  // Only a window the program put on a monitor that went away is brought back; one
  // the operator placed is theirs.
  const Monitor* home = homeMonitor(*monitors, operatorMonitor);
  // When no monitor has a size, nothing moves and the report says no put-back happened.
  const bool putBackNow = home && readPlacementMemory(services_.store).has_value();
  if (putBackNow) putBack(*home);
  report_(singleMonitor(count, putBackNow));
}

void MonitorPlacement::putAsNormalWindow(const Monitor& monitor) {
  const std::string label(kParticipantLabel);
  const auto fullscreen = services_.windows.isFullscreen(label);
  requireDone(fullscreen.has_value(), "the participant window did not answer");
  // Fullscreen is left before the window is moved and resized, so the new position and size apply
  // to a normal window.
  if (*fullscreen) {
    requireDone(services_.windows.setFullscreen(label, false), "leaving fullscreen was refused");
  }
  const LogicalRect frame = centredFrame(monitor);
  // The frame is in logical units, rounded to whole pixels.
  requireDone(services_.windows.setPosition(label, logicalPixels(frame.x), logicalPixels(frame.y)),
              "moving the participant window was refused");
  requireDone(
      services_.windows.setSize(label, logicalPixels(frame.width), logicalPixels(frame.height)),
      "resizing the participant window was refused");
  requireDone(services_.windows.show(label), "showing the participant window was refused");
}

void MonitorPlacement::putOnExternal(const Monitor& monitor) {
  // The window is first moved onto the external monitor as a normal window, so it goes fullscreen
  // on that monitor.
  putAsNormalWindow(monitor);
  requireDone(services_.windows.setFullscreen(std::string(kParticipantLabel), true),
              "fullscreen was refused");
  // Remembering the monitor lets a later pass bring the window back once that monitor is gone.
  requireDone(rememberPlacement(services_.store, monitorSignature(monitor)),
              "the placement could not be stored");
}

void MonitorPlacement::putBack(const Monitor& home) {
  putAsNormalWindow(home);
  // With the memory gone, later passes without an external monitor leave the window where it is.
  forgetPlacement(services_.store);
}

}  // namespace plumora::display
