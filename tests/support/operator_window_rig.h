#pragma once

#include <cstddef>
#include <functional>

#include "app/window_runtime.h"
#include "domain/json_text.h"
#include "persistence/memory_working_store.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "platform/random.h"
#include "render/template_set.h"
#include "screens/operator_screen_table.h"
#include "support/quiet_platform.h"

namespace plumora::testing {

// The operator window over a working store in memory, in virtual time, with no
// database, desktop or dialogs, counting what it hands to its page. Whoever uses it
// writes the evening into `store`, then loads the page.
struct OperatorWindowRig {
  explicit OperatorWindowRig(domain::Millis now) : scheduler(now) {}

  // The page loads: the window runs on its store and renders every region.
  void loadPage() {
    runtime.pageReady("plumora://app/index.html?mode=offline");
    scheduler.runPosted();
  }

  platform::ManualScheduler scheduler;
  platform::MemoryLog log;
  persistence::MemoryWorkingStore store;
  persistence::BroadcastHub hub{scheduler};
  NoWindows windows;
  NoDialogs dialogs;
  platform::Mulberry32 random{7};
  std::size_t bytesSent = 0;
  std::size_t regionsSent = 0;
  // Sees every message handed to the page, when set.
  std::function<void(const domain::Json&)> watch;
  app::WindowRuntime runtime{
      app::WindowServices{"main", nullptr, store, scheduler, log, hub, windows, dialogs,
                          render::builtInTemplates(), screens::operatorScreenTable(),
                          // As the desktop shell hands the message to the page.
                          [this](const domain::Json& message) {
                            bytesSent += domain::writeJsonText(message).size();
                            if (message.contains("regions"))
                              regionsSent += message["regions"].size();
                            if (watch) watch(message);
                          },
                          &random}};
};

}  // namespace plumora::testing
