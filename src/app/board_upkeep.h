#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/upkeep_pass.h"
#include "platform/scheduler.h"

namespace plumora::app {

class OperatorSession;
class MatchingJobRunner;

// Keeps the board moving without the operator: after every change of the current
// games, the queues, the roster, the game history or the court settings it works out
// one pass one task later (a zero delay) and applies it one more task later, only if
// the board is still the very one the pass started from. Its writes leave no undo
// point and pass the persistence check like any change. Pauses while a dialog that
// edits or resolves waiting games is open.
class BoardUpkeep {
 public:
  BoardUpkeep(OperatorSession& session, MatchingJobRunner& jobs, platform::Scheduler& scheduler);
  ~BoardUpkeep();
  BoardUpkeep(const BoardUpkeep&) = delete;
  BoardUpkeep& operator=(const BoardUpkeep&) = delete;

  // The session calls it once the effects of a command have run.
  void afterChange();
  // `isOpen` tells whether a dialog that pauses the upkeep is open.
  void addPause(std::function<bool()> isOpen);

 private:
  bool paused() const;
  void runPass();
  void apply(std::uint64_t boardGeneration, board::UpkeepPass pass);
  std::optional<domain::CourtMatch> freshGame(int courtNumber,
                                              const std::set<std::string>& excluded,
                                              const std::vector<std::vector<std::string>>& previous,
                                              const std::vector<domain::CourtMatch>& context);

  OperatorSession& session_;
  MatchingJobRunner& jobs_;
  platform::Scheduler& scheduler_;
  std::vector<std::function<bool()>> pauses_;
  std::uint64_t seenInputs_ = 0;
  bool due_ = false;
  platform::TimerId passTimer_ = 0;
  platform::TimerId applyTimer_ = 0;
  // The evening as it stood after an applied pass was rolled back by the persistence
  // check: the same pass is not tried again until something else changes.
  std::optional<std::uint64_t> refusedAt_;
};

// The notice of an applied pass.
std::string upkeepNotice(const board::UpkeepPass& pass);

}  // namespace plumora::app
