/*
 * Provides window-operation and dialog doubles for tests. NoWindows and NoDialogs refuse or ignore
 * every request and keep no record, for code that runs with no desktop. FakeWindowOps and
 * ScriptedDialogs keep what was asked of them in public vectors and answer from public fields that
 * a test sets before or between calls. In FakeWindowOps, the `refuse` flag governs both fullscreen
 * calls together.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/window_ops.h"

namespace plumora::testing {

// A desktop without windows to move: every window operation is refused.
class NoWindows final : public platform::WindowOps {
 public:
  std::vector<std::string> listWindows() override { return {}; }
  bool show(std::string_view) override { return false; }
  bool focus(std::string_view) override { return false; }
  // Answers a definite false, not an empty optional, while the two monitor queries below return no
  // answer at all.
  std::optional<bool> isFullscreen(std::string_view) override { return false; }
  bool setFullscreen(std::string_view, bool) override { return false; }
  bool setPosition(std::string_view, int, int) override { return false; }
  bool setSize(std::string_view, int, int) override { return false; }
  std::optional<std::vector<platform::Monitor>> availableMonitors() override { return {}; }
  std::optional<platform::Monitor> currentMonitor(std::string_view) override { return {}; }
};

// The system's dialogs answer no and show nothing.
class NoDialogs final : public platform::Dialogs {
 public:
  bool confirm(std::string_view) override { return false; }
  void alert(std::string_view) override {}
};

// Window operations of a desktop that records what was asked of it.
class FakeWindowOps final : public platform::WindowOps {
 public:
  // listWindows reports these labels as they stand; show and focus do not check them.
  std::vector<std::string> open = {"main", "participant"};
  std::vector<std::string> calls;
  bool fullscreen = false;
  bool refuse = false;
  std::vector<platform::Monitor> monitors;
  // The monitor of every window.
  std::optional<platform::Monitor> current;

  std::vector<std::string> listWindows() override { return open; }
  bool show(std::string_view label) override { return record("show " + std::string(label)); }
  bool focus(std::string_view label) override { return record("focus " + std::string(label)); }
  std::optional<bool> isFullscreen(std::string_view) override {
    if (refuse) return std::nullopt;
    return fullscreen;
  }
  bool setFullscreen(std::string_view label, bool on) override {
    // Refusal is checked before `fullscreen` changes, so a refused call leaves both the flag and
    // `calls` as they were.
    if (refuse) return false;
    fullscreen = on;
    return record("fullscreen " + std::string(label) + (on ? " on" : " off"));
  }
  // Position and size requests succeed without being recorded, so `calls` only holds show, focus
  // and fullscreen entries.
  bool setPosition(std::string_view, int, int) override { return true; }
  bool setSize(std::string_view, int, int) override { return true; }
  std::optional<std::vector<platform::Monitor>> availableMonitors() override { return monitors; }
  // Every label gets the same answer, however many windows `open` lists.
  std::optional<platform::Monitor> currentMonitor(std::string_view) override { return current; }

 private:
  // Returns true so that the overrides can return its result directly as success.
  bool record(std::string call) {
    calls.push_back(std::move(call));
    return true;
  }
};

// The system's confirmation answers as told; both dialogs remember what they showed.
class ScriptedDialogs final : public platform::Dialogs {
 public:
  bool answer = true;
  std::vector<std::string> asked;
  std::vector<std::string> alerts;

  bool confirm(std::string_view message) override {
    // The message is recorded before the answer is given, so `asked` grows even when `answer` is
    // false.
    asked.emplace_back(message);
    return answer;
  }
  void alert(std::string_view message) override { alerts.emplace_back(message); }
};

}  // namespace plumora::testing
