/*
 * Carries out MatchingCommands' pin commands: pinning whole courts or single players of current
 * games, clearing all pins, and a partial rematch that keeps what is pinned. Each toggle first
 * passes a can-toggle check and works on copies of the pin lists from the session state. It then
 * hands the new lists and a notice to setPins, which replaces both inside one session command. The
 * rematch builds its input from the roster, court numbers, current games, queues, pins and the job
 * runner's history, and commits the resulting board with empty queues.
 */
#include <algorithm>

#include "app/matching_commands.h"
#include "app/notice_text.h"
#include "app/operator_session.h"
#include "domain/game_rules.h"
#include "matching/partial_rematch.h"

namespace plumora::app {
namespace {

// The undo label of the rematch commit. The next string is the notice shown when no board
// satisfies the pins.
constexpr const char* kPartialRematchLabel = "고정 후 부분 재매칭";
constexpr const char* kNoPartialRematch =
    "현재 고정 조건으로는 복식 규칙에 맞는 조합을 만들 수 없어요. 고정을 하나씩 풀어 주세요.";

template <typename T, typename V>
bool contains(const std::vector<T>& list, const V& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Removes every equal element, so a duplicated id goes in one call.
template <typename T, typename V>
void erase(std::vector<T>& list, const V& value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

void MatchingCommands::setPins(std::vector<int> courts, std::vector<std::string> players,
                               std::string message) {
  session_.run([&] {
    session_.replacePins(std::move(courts), std::move(players));
    pinMessage_ = std::move(message);
  });
}

void MatchingCommands::toggleCourtPin(int courtNumber) {
  const auto& state = session_.state();
  // The game on this court is dereferenced below without a check, so this rule must pass only when
  // the court has a current game.
  if (!canToggleCourtPin(state, courtNumber)) return;
  auto courts = state.lockedCourtNumbers;
  auto players = state.lockedPlayerIds;
  const std::string court = courtText(courtNumber);
  std::string message;
  if (contains(courts, courtNumber)) {
    erase(courts, courtNumber);
    message = court + " 고정을 해제했어요.";
  } else {
    courts.push_back(courtNumber);
    message = court + "의 네 선수를 모두 고정했어요.";
  }
  // A pinned court keeps all four anyway.
  for (const auto& id : domain::playerIdsOf(*currentGameOn(state, courtNumber))) erase(players, id);
  // Player pins on this court are dropped both ways. When pinning, the court pin already covers
  // them; when unpinning, the court comes back with no player pinned.
  setPins(std::move(courts), std::move(players), std::move(message));
}

void MatchingCommands::togglePlayerPin(int courtNumber, const std::string& playerId) {
  const auto& state = session_.state();
  // Both the court's game and the found player are dereferenced without checks, so this rule must
  // ensure the player is one of that game's four.
  if (!canTogglePlayerPin(state, courtNumber, playerId)) return;
  const auto four = domain::playersOf(*currentGameOn(state, courtNumber));
  const auto player =
      std::find_if(four.begin(), four.end(), [&](const auto& p) { return p.id == playerId; });
  // An empty name is replaced by a generic word in the notice.
  const std::string name = player->name.empty() ? "선수" : player->name;
  auto players = state.lockedPlayerIds;
  std::string message;
  if (contains(players, playerId)) {
    erase(players, playerId);
    message = name + " 선수 고정을 해제했어요.";
  } else {
    players.push_back(playerId);
    message = name + " 선수를 이 자리와 팀에 고정했어요.";
  }
  // Court pins are passed on unchanged; only the player list differs.
  setPins(state.lockedCourtNumbers, std::move(players), std::move(message));
}

void MatchingCommands::clearAllPins() {
  // Does nothing unless available() allows clearing.
  if (!available().clearPins) return;
  setPins({}, {}, "모든 고정을 해제했어요.");
}

void MatchingCommands::pinnedPartialRematch() {
  if (!available().partialRematch) return;
  session_.run([&] {
    const auto& state = session_.state();
    // The pins are copied, so the counts in the final notice are the ones the search kept,
    // whatever the commit later does to the session's pins.
    const domain::Pins pins{state.lockedCourtNumbers, state.lockedPlayerIds};
    // Dereferences courtSettings and the current games, so the partialRematch flag must imply that
    // both exist.
    const matching::PartialRematchInput input{state.roster,
                                              state.courtSettings->numbers,
                                              *state.matches,
                                              state.queues,
                                              pins,
                                              jobs_.history(),
                                              scheduler_.now()};
    auto board = matching::pinnedPartialRematch(input, random_);
    // When no board satisfies the pins, only a notice is shown and nothing is committed.
    if (!board) return session_.showNotice(kNoPartialRematch);
    // The queues are replaced by empty ones, as the notice says. If the commit is refused, the
    // command ends without closing editors or showing a notice.
    if (!commit(std::move(board), emptyQueues(), kPartialRematchLabel)) return;
    callHook(hooks_.closeEditor);
    callHook(hooks_.closeEditTarget);
    session_.showNotice("코트 " + std::to_string(pins.lockedCourtNumbers.size()) + "개와 선수 " +
                        std::to_string(pins.lockedPlayerIds.size()) +
                        "명을 유지하고 나머지를 다시 매칭했어요. 대기게임은 새 현재 경기에 맞춰 "
                        "비웠어요.");
  });
}

}  // namespace plumora::app
