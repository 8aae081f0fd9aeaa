#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "app/evening_state.h"
#include "board/direct_games.h"
#include "platform/random.h"

namespace plumora::app {

class OperatorSession;

// The operator's commands on the waiting queues: move and delete a waiting game, and
// save the direct-game editor's choice as waiting games or as current games. Each
// commits through commitBoard with its undo point and reports in the action notice;
// a refused save changes nothing and says why. Writes no storage; effects run in the
// session.
class QueueCommands {
 public:
  QueueCommands(OperatorSession& session, platform::Random& random);

  // `direction` -1 moves the game up ("↑"), +1 down ("↓").
  void moveWaitingGame(int courtNumber, std::size_t index, int direction);
  void deleteWaitingGame(int courtNumber, std::size_t index);
  // The adjustment inbox's "추천 자동 적용" for the `needed` game at the place, which
  // must still hold the game of the id the inbox showed.
  void autoFillFromInbox(int courtNumber, std::size_t index, const std::string& matchId);
  // True when saved: the editor then closes and the board is shown.
  bool saveDirectGames(const board::DirectSelection& selection, board::DirectSaveMode mode);

  // What the board screen does once direct games are saved.
  void setEditorClosed(std::function<void()> closeEditor) { closeEditor_ = std::move(closeEditor); }

 private:
  bool commit(board::BoardValue board, const std::string& undoLabel);
  void showRefusal(const board::DirectSaveRefusal& refusal);

  OperatorSession& session_;
  platform::Random& random_;
  std::function<void()> closeEditor_;
};

}  // namespace plumora::app
