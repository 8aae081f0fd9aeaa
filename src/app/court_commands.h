#pragma once

#include <optional>
#include <string>

#include "app/evening_state.h"
#include "board/court_lifecycle.h"
#include "platform/random.h"

namespace plumora::app {

class OperatorSession;

// The dialog after a game ended while games wait behind its court. At most one.
struct EndGamePrompt {
  int courtNumber = 0;
  std::string endedMatchId;

  bool operator==(const EndGamePrompt&) const = default;
};

enum class EndGameAnswer {
  EndOnly,  // "종료만 하기", and the Escape key
  Promote,  // "다음 경기 올리기"
};

// What the operator asks of a court's game: promote the next waiting game to READY,
// start it, end it, start every startable court. Each does nothing when its button
// could not have been pressed (a stale press), reports in the action notice, and
// opens the operation alert for a refusal. Writes no storage; effects run in the
// session.
class CourtCommands {
 public:
  CourtCommands(OperatorSession& session, platform::Random& random);

  void startGame(int courtNumber);
  void startAllCourts();
  void endGame(int courtNumber);
  void promoteNextGame(int courtNumber);

  // Puts a waiting game on the court as its READY game through commitBoard. False,
  // with the commit-failure alert shown, when the board was refused.
  struct PromotionOptions {
    std::string undoLabel;
    std::string message;
    std::optional<std::string> bypassForMatchId;
    std::optional<int> sourceCourtNumber;
    // The game as it goes on court, when the operator changed its players (same id).
    std::optional<domain::CourtMatch> game;
  };
  bool applyPromotion(int courtNumber, const std::string& matchId, const PromotionOptions& options);

  const std::optional<EndGamePrompt>& endGamePrompt() const { return prompt_; }
  void answerEndGamePrompt(EndGameAnswer answer);

 private:
  OperatorSession& session_;
  platform::Random& random_;
  std::optional<EndGamePrompt> prompt_;
};

}  // namespace plumora::app
