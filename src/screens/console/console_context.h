#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/operator_session.h"
#include "screens/evening_derived.h"
#include "screens/operator_screen_table.h"

namespace plumora::screens {

// What the parts of the operator console share: the services, the evening's session,
// the derived values of its present state, the page commands to send, and the
// rendered regions that are only rendered again when what they show moved.
class ConsoleContext {
 public:
  ConsoleContext(const ScreenServices& services, app::OperatorSession& session)
      : services(services), session(session) {}

  const ScreenServices& services;
  app::OperatorSession& session;
  // The window is fullscreen, as the desktop last reported.
  bool fullscreen = false;
  // The sidebar shows the phone board's QR code: asked for, so the roster keeps its room.
  bool phoneQrShown = false;

  // What other parts of the console ask of the match board; set by the board screen.
  struct BoardRequests {
    std::function<void()> openDirectEditor;
  };
  BoardRequests board;

  // Computed again only when the evening or the clock moved.
  const EveningDerived& derived();

  void focus(std::string selector);
  // Puts a value into an input that the page would otherwise keep as typed (the
  // focused one keeps its own value through a re-render).
  void setValue(std::string selector, std::string value);
  void scrollWindowToTop();
  // Scrolls the element into view, smoothly, its top at the top of the view.
  void scrollIntoView(std::string selector);
  std::vector<domain::Json> takePageCommands();

  // A region's markup, rendered again only when `key` changed since the last call.
  const std::string& cached(std::string_view region, std::uint64_t key,
                            const std::function<std::string()>& render);

 private:
  std::optional<EveningDerived> derived_;
  std::uint64_t derivedState_ = 0;
  domain::Millis derivedClock_ = 0;
  std::uint64_t computations_ = 0;
  std::vector<domain::Json> commands_;
  std::map<std::string, std::pair<std::uint64_t, std::string>, std::less<>> cache_;
};

}  // namespace plumora::screens
