/*
 * Holds what the console's parts share: the evening's derived values cached against the session's
 * state revision and clock, a queue of page commands that parts append to and the screen drains,
 * and rendered markup per region cached against a number the caller chooses.
 */
#include "screens/console/console_context.h"

#include <utility>

namespace plumora::screens {

const EveningDerived& ConsoleContext::derived() {
  const auto state = session.stateRevision();
  const auto clock = session.clock();
  // A new state revision recomputes everything; a new clock alone updates the cached values in
  // place; each computation gets the next value of computations_.
  if (derived_ && state == derivedState_) {
    if (clock != derivedClock_) {
      // Only the clock moved: the values it does not touch stay as they are.
      followClock(*derived_, session.state(), session.historyIndex(), clock, ++computations_);
      derivedClock_ = clock;
    }
    return *derived_;
  }
  derived_ = deriveEvening(session.state(), session.historyIndex(), clock, ++computations_);
  derivedState_ = state;
  derivedClock_ = clock;
  return *derived_;
}

void ConsoleContext::focus(std::string selector) {
  commands_.push_back({{"name", "focus"}, {"selector", std::move(selector)}});
}

void ConsoleContext::setValue(std::string selector, std::string value) {
  commands_.push_back(
      {{"name", "setValue"}, {"selector", std::move(selector)}, {"text", std::move(value)}});
}

void ConsoleContext::scrollWindowToTop() {
  commands_.push_back(
      {{"name", "scrollTop"}, {"selector", ".operator-scroll"}, {"value", 0}, {"smooth", true}});
}

void ConsoleContext::scrollIntoView(std::string selector) {
  commands_.push_back({{"name", "scrollIntoView"},
                       {"selector", std::move(selector)},
                       {"smooth", true},
                       {"top", true}});
}

std::vector<domain::Json> ConsoleContext::takePageCommands() {
  // Hands over the queue and leaves it empty, so each command goes out once.
  return std::exchange(commands_, {});
}

const std::string& ConsoleContext::cached(std::string_view region, std::uint64_t key,
                                          const std::function<std::string()>& render) {
  auto found = cache_.find(region);
  if (found == cache_.end()) {
    // The markup is rendered before the cache is touched, so a render that throws leaves the
    // region's previous entry as it was.
    std::string html = render();
    found = cache_.emplace(std::string(region), std::pair{key, std::move(html)}).first;
  } else if (found->second.first != key) {
    std::string html = render();
    found->second = {key, std::move(html)};
  }
  return found->second.second;
}

}  // namespace plumora::screens
