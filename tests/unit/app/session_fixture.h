/*
 * Provides a gtest fixture that builds an OperatorSession over an in-memory working store, a
 * manual scheduler that starts at kNow, a seeded random source, a broadcast hub and a memory log.
 * A display channel opened on the hub collects every message it receives. Tests seed the store
 * with store() before calling startSession(), which constructs and loads the session and then
 * drops the notifications it caused. notificationsSeen() and forgetNotifications() both run posted
 * tasks first, so deliveries queued on the scheduler are counted or cleared.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/operator_session.h"
#include "domain/json_codec.h"
#include "persistence/memory_working_store.h"
#include "persistence/storage_keys.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "support/players.h"

namespace plumora::app {

namespace keys = persistence::keys;
using domain::Json;

// One operator session over a real in-memory working store, in virtual time, with a
// second channel object standing in for the participant window.
class SessionTest : public ::testing::Test {
 public:
  // 2023-11-15 19:05 in Seoul, where the tests run.
  static constexpr domain::Millis kNow = 1'700'042'700'000;
  // One day in milliseconds, 24 × 60 × 60 × 1000, used to place sessions and history entries on
  // earlier days.
  static constexpr domain::Millis kDay = 86'400'000;

 protected:
  SessionTest() {
    // The channel is opened before any session exists, so every message sent on the match display
    // channel after construction lands in messages_.
    display_ = hub_.open(persistence::kMatchDisplayChannel,
                         [this](const Json& message) { messages_.push_back(message); });
  }

  void store(std::string_view key, const Json& value) { store_.set(key, value.dump()); }
  std::optional<Json> stored(std::string_view key) const {
    const auto text = store_.get(key);
    // Returns nullopt when the key is absent; otherwise the stored text is parsed as JSON.
    return text ? domain::parseJson(text->str()) : std::nullopt;
  }

  // The count always equals the number of courts given; the shuttle mode is collect and the
  // session id is fixed, so tests can compare against stored values.
  domain::CourtSettings settings(std::vector<int> numbers, domain::Millis startedAt = kNow) {
    return domain::CourtSettings{static_cast<int>(numbers.size()), numbers,
                                 domain::ShuttleMode::Collect, startedAt, "session-1-abc"};
  }

  OperatorSession& startSession() {
    session_ =
        std::make_unique<OperatorSession>(SessionServices{store_, scheduler_, random_, hub_, log_});
    session_->load();
    // Notifications caused by loading are dropped, so tests count only those that follow their own
    // actions.
    forgetNotifications();
    return *session_;
  }

  // A fresh evening on the given courts, every court free.
  OperatorSession& startEvening(std::vector<int> numbers) {
    store(keys::kCourts, domain::toJson(settings(numbers)));
    return startSession();
  }

  void forgetNotifications() {
    scheduler_.runPosted();
    messages_.clear();
  }

  std::size_t notificationsSeen() {
    scheduler_.runPosted();
    return messages_.size();
  }

  // Declaration order matters: hub_ is constructed with scheduler_, so scheduler_ must come first.
  platform::ManualScheduler scheduler_{kNow};
  persistence::MemoryWorkingStore store_;
  // The fixed seed 11 keeps generated ids and random choices the same on every run.
  platform::Mulberry32 random_{11};
  persistence::BroadcastHub hub_{scheduler_};
  platform::MemoryLog log_;
  std::unique_ptr<persistence::BroadcastChannel> display_;
  std::vector<Json> messages_;
  std::unique_ptr<OperatorSession> session_;
};

// Builds one free court per number, in the given order, with id "empty-court-" plus the number;
// for example, {1, 2} gives empty-court-1 and empty-court-2.
inline std::vector<domain::CourtMatch> freeCourts(const std::vector<int>& numbers) {
  std::vector<domain::CourtMatch> games;
  for (int n : numbers) games.push_back(domain::freeCourt("empty-court-" + std::to_string(n), n));
  return games;
}

}  // namespace plumora::app
