#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/screen.h"
#include "persistence/memory_working_store.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "render/template_set.h"
#include "screens/operator_screen_table.h"
#include "support/quiet_platform.h"

namespace plumora::screens::testing {

// What a screen of the operator window's selector gets from its window: a store in
// memory that notes every key written, virtual time, and a count of the renders the
// screen asked for.
struct ScreenRig {
  explicit ScreenRig(domain::Millis now) : scheduler(now) {
    store.subscribe([this](std::string_view key) { writes.emplace_back(key); });
  }

  ScreenServices services() {
    return {store, scheduler, random, hub, log, windows, dialogs, "main", [this] { ++renders; }};
  }

  static std::map<std::string, std::string> render(app::Screen& screen) {
    std::map<std::string, std::string> regions;
    for (auto& region : screen.regions(render::builtInTemplates())) {
      regions[region.id] = region.html;
    }
    return regions;
  }

  platform::ManualScheduler scheduler;
  persistence::MemoryWorkingStore store;
  platform::MemoryLog log;
  persistence::BroadcastHub hub{scheduler};
  platform::Mulberry32 random{3};
  plumora::testing::NoWindows windows;
  plumora::testing::NoDialogs dialogs;
  std::vector<std::string> writes;
  int renders = 0;
};

}  // namespace plumora::screens::testing
