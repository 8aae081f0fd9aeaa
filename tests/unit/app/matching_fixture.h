#pragma once

#include <string>
#include <vector>

#include "app/matching_commands.h"
#include "app/matching_job.h"
#include "app/matching_worker.h"
#include "domain/board_rules.h"
#include "matching/auto_match.h"
#include "platform/dialogs.h"
#include "session_fixture.h"
#include "support/quiet_platform.h"

namespace plumora::app {

// Workers that the test answers by hand: nothing runs until it says so.
class HeldWorkers {
 public:
  bool refuse = false;

  WorkerLauncher launcher() {
    return [this](WorkerRequest request, WorkerChannel channel) -> std::optional<std::jthread> {
      if (refuse) return std::nullopt;
      held_.push_back(Held{std::move(request), std::move(channel)});
      return std::jthread{};
    };
  }

  std::size_t started() const { return held_.size(); }
  const WorkerRequest& request() const { return held_.back().request; }
  // The search's own answer to the latest request.
  void answer() {
    const auto& request = held_.back().request;
    reply(WorkerReply{request.jobId, matching::autoMatch(request.input, random_), std::nullopt});
  }
  void reply(WorkerReply reply) { held_.back().channel.reply(std::move(reply)); }
  void fault() { held_.back().channel.fault(); }

 private:
  struct Held {
    WorkerRequest request;
    WorkerChannel channel;
  };
  std::vector<Held> held_;
  platform::Mulberry32 random_{5};
};

// Workers that search at once on the calling thread with a seeded source and answer
// through the event loop, so that a command's outcome is repeatable.
inline WorkerLauncher inlineWorkers(platform::Random& random, int attemptsPerPattern = 300) {
  return [&random, attemptsPerPattern](WorkerRequest request,
                                       WorkerChannel channel) -> std::optional<std::jthread> {
    request.input.attemptsPerPattern = attemptsPerPattern;
    channel.reply(WorkerReply{request.jobId, matching::autoMatch(request.input, random), {}});
    return std::jthread{};
  };
}

using ::plumora::testing::ScriptedDialogs;

class MatchingTest : public SessionTest {
 protected:
  static constexpr domain::Millis kEveningStart = kNow - 3 * 3'600'000;
  static constexpr domain::Millis kJoined = kNow - 3'600'000;

  // Men m1.. and women w1.., all available since an hour ago.
  static std::vector<domain::Participant> people(int men, int women) {
    auto roster = testing::menAndWomen(men, women);
    for (auto& p : roster) p.joinedAt = p.availableSince = kJoined;
    return roster;
  }

  // A fresh evening begun three hours ago on `courts` with the given roster; jobs
  // answer at once.
  OperatorSession& startMatching(std::vector<int> courts, std::vector<domain::Participant> roster) {
    store_ = persistence::MemoryWorkingStore();
    store(keys::kCourts, domain::toJson(settings(std::move(courts), kEveningStart)));
    OperatorSession& session = startSession();
    session.run([&] { session.replaceRoster(std::move(roster)); });
    session.matchingJobs().setWorkerLauncher(inlineWorkers(workerRandom_));
    forgetNotifications();
    return session;
  }

  OperatorSession& startMatching(std::vector<int> courts, int men, int women) {
    return startMatching(std::move(courts), people(men, women));
  }

  void holdWorkers() { session_->matchingJobs().setWorkerLauncher(held_.launcher()); }

  // Lets the event loop hand over what the workers posted and run zero-delay timers.
  void settle() { scheduler_.advance(0); }

  void changeRoster(const std::function<void(std::vector<domain::Participant>&)>& change) {
    session_->run([&] {
      auto roster = session_->state().roster;
      change(roster);
      session_->replaceRoster(std::move(roster));
    });
  }

  void setStatus(const std::string& id, domain::ParticipantStatus status) {
    changeRoster([&](auto& roster) {
      for (auto& p : roster) {
        if (p.id == id) p.status = status;
      }
    });
  }

  // A READY game of roster participants.
  domain::CourtMatch readyGame(std::string id, int court, const std::vector<std::string>& teamA,
                               const std::vector<std::string>& teamB) const {
    const auto find = [this](const std::vector<std::string>& ids) {
      std::vector<domain::Participant> team;
      for (const auto& id : ids) {
        for (const auto& p : session_->state().roster) {
          if (p.id == id) team.push_back(p);
        }
      }
      return team;
    };
    domain::CourtMatch game = testing::game(std::move(id), court, find(teamA), find(teamB));
    game.roundId = "round-before";
    return game;
  }

  // Commits the games as they are, with empty queues.
  void putBoard(std::vector<domain::CourtMatch> games, domain::CourtQueues queues = {}) {
    ASSERT_TRUE(
        session_->commitBoard(std::move(games), std::move(queues), {"준비", std::nullopt}).ok);
    session_->dismissUndo();
  }

  // The game as played for ten minutes already.
  domain::CourtMatch started(domain::CourtMatch game) const {
    game.startedAt = kNow - 600'000;
    return game;
  }
  // The label of the undo point on offer, or empty.
  std::string undoLabel() const {
    return session_->undoPoint() ? session_->undoPoint()->label : "";
  }

  const std::vector<domain::CourtMatch>& current() const { return *session_->state().matches; }
  const std::vector<domain::CourtMatch>& queueOf(int court) const {
    static const std::vector<domain::CourtMatch> none;
    const auto& queues = session_->state().queues;
    const auto found = queues.find(court);
    return found == queues.end() ? none : found->second;
  }

  // Every board the commands leave must keep the board rules.
  void expectSoundBoard() const {
    const auto& state = session_->state();
    const auto validation = domain::validateBoard(state.matches, state.queues);
    EXPECT_TRUE(validation.valid) << (validation.issues.empty()
                                          ? ""
                                          : domain::issueMessage(validation.issues.front()));
  }

  platform::Mulberry32 workerRandom_{17};
  HeldWorkers held_;
  ScriptedDialogs dialogs_;
};

}  // namespace plumora::app
