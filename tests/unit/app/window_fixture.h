#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window_runtime.h"
#include "persistence/memory_working_store.h"
#include "persistence/sql_service.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "screens/operator_screen_table.h"
#include "support/quiet_platform.h"
#include "unit/persistence/persistence_harness.h"

namespace plumora::app::window_testing {

// The address the desktop shell loads each window's page at.
inline constexpr const char* kPage = "plumora://app/index.html?mode=offline";

using ::plumora::testing::FakeWindowOps;
using ::plumora::testing::NoDialogs;

// One window's runtime over a database folder of its own, with the page's messages
// collected region by region.
class WindowHarness {
 public:
  // Folder preparation runs before the SQL thread exists, so it never races the
  // storage gate's first open.
  using PrepareFolder = std::function<void(const std::filesystem::path&)>;

  explicit WindowHarness(std::string label,
                         const render::TemplateSet& templates = render::builtInTemplates(),
                         const PrepareFolder& prepare = {})
      : sql_(startSql(prepare)),
        runtime_(std::make_unique<WindowRuntime>(WindowServices{
            std::move(label), sql_.get(), store, scheduler, log, hub, windows, dialogs, templates,
            screens::operatorScreenTable(),
            [this](const domain::Json& message) { messages.push_back(message); }})) {}

  ~WindowHarness() {
    runtime_.reset();
    sql_.reset();
  }

  WindowRuntime& runtime() { return *runtime_; }

  // Runs posted answers of the SQL thread until the storage gate has decided.
  void awaitStorage() {
    while (runtime_->storageState() == StorageState::Loading) {
      ASSERT_TRUE(scheduler.waitForPosted(10'000)) << "the storage gate never decided";
    }
  }

  // Ids of the regions of the last message.
  std::vector<std::string> lastRegionIds() const {
    std::vector<std::string> ids;
    if (messages.empty()) return ids;
    for (const auto& region : messages.back()["regions"]) ids.push_back(region["id"]);
    return ids;
  }

  // What the page holds of a region after every message so far.
  std::string region(const std::string& id) const {
    std::string html;
    for (const auto& message : messages) {
      for (const auto& region : message["regions"]) {
        if (region["id"] == id) html = region["html"];
      }
    }
    return html;
  }

  static bool has(const std::string& html, const std::string& part) {
    return html.find(part) != std::string::npos;
  }

  persistence::testing::TempDir folder;
  platform::ManualScheduler scheduler;
  platform::MemoryLog log;
  persistence::MemoryWorkingStore store;
  persistence::BroadcastHub hub{scheduler};
  FakeWindowOps windows;
  NoDialogs dialogs;
  std::vector<domain::Json> messages;

 private:
  std::unique_ptr<persistence::SqlService> startSql(const PrepareFolder& prepare) {
    if (prepare) prepare(folder.path());
    return std::make_unique<persistence::SqlService>(scheduler, folder.path());
  }

  std::unique_ptr<persistence::SqlService> sql_;
  std::unique_ptr<WindowRuntime> runtime_;
};

}  // namespace plumora::app::window_testing
