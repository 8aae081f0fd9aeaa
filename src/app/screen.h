#pragma once

#include <string_view>
#include <vector>

#include "app/region_sender.h"
#include "domain/json_codec.h"
#include "render/template_set.h"

namespace plumora::app {

// What a window's root asks of the screen it shows: its regions, rendered now, and
// the page's intents. A screen writes no storage itself.
class Screen {
 public:
  virtual ~Screen() = default;

  // Parents come before their children.
  virtual std::vector<Region> regions(const render::TemplateSet& templates) = 0;
  // True when the action is the screen's.
  virtual bool handle(std::string_view action, const domain::Json& args) = 0;
  // The window was resized or changed its state.
  virtual void windowStateChanged() {}
  // Commands for the page to run after the next regions (focus, scroll, a value put
  // back into an input), taken once.
  virtual std::vector<domain::Json> takePageCommands() { return {}; }
};

}  // namespace plumora::app
