#pragma once

#include <string>
#include <string_view>

#include "app/evening_state.h"

namespace plumora::app {

inline constexpr int kFewestWaitingRounds = 1;
inline constexpr int kMostWaitingRounds = 5;
inline constexpr int kDefaultWaitingRounds = 3;

// What the screens show of automatic matching; they only read it.
struct MatchingState {
  bool busy = false;       // a matching job runs: every control that starts one is disabled
  std::string statusText;  // the job's status line
  int waitingRounds = kDefaultWaitingRounds;  // the rounds a full schedule plans, 1 to 5
  std::string pinMessage;                     // the pin guide's line

  bool operator==(const MatchingState&) const = default;
};

// Which matching commands may be pressed now; a command pressed otherwise does nothing.
struct MatchingAvailability {
  bool automaticMatching = false;  // rematch, waiting round and full schedule
  bool courtWaitingGame = false;   // one waiting game for a court
  bool partialRematch = false;
  bool clearPins = false;
};

MatchingAvailability matchingAvailability(const EveningState& state, bool busy);

// Pins may be set on READY games only; a player pin not on a pinned court, and only
// for a player of that game.
bool canToggleCourtPin(const EveningState& state, int courtNumber);
bool canTogglePlayerPin(const EveningState& state, int courtNumber, std::string_view playerId);

// The label of a control that starts a job: its own, or "계산 중..." while busy.
std::string jobButtonLabel(const MatchingState& matching, std::string_view idleLabel);
// "{courtNumber}번 코트 대기게임 추가", or "자동매칭 계산 중..." while busy.
std::string courtWaitingGameLabel(const MatchingState& matching, int courtNumber);
// "대기 {rounds}라운드".
std::string waitingRoundsLabel(int rounds);

// The current game on the court, or null.
const CourtMatch* currentGameOn(const EveningState& state, int courtNumber);
// The court's waiting games, index 0 next; empty for a court without a queue.
const std::vector<CourtMatch>& waitingGamesOn(const EveningState& state, int courtNumber);

}  // namespace plumora::app
