/*
 * Builds the JSON for one court's list of waiting games. presentCourtQueue walks the queue in
 * order and pairs each game with the court facts' mark at the same index, using it only when that
 * mark's matchId equals the game's id. item() then builds the game's names, badges and buttons.
 * The add button's label comes from the matching state, and the promote button appears only when
 * the facts say to show it.
 */
#include "screens/operations/court_queue_view.h"

#include <algorithm>

#include "domain/enums.h"
#include "screens/operations/board_names.h"

namespace plumora::screens {
namespace {

using domain::CourtMatch;
using domain::Json;

// Without facts the game has no badges; a tooltip is added only when it is not empty.
Json badges(const board::WaitingGameFacts* facts) {
  Json list = Json::array();
  if (!facts) return list;
  for (const auto& badge : board::waitingGameBadges(*facts)) {
    Json view = {{"text", badge.text}};
    if (!badge.tooltip.empty()) view["tooltip"] = badge.tooltip;
    list.push_back(std::move(view));
  }
  return list;
}

std::string replacementNames(const CourtMatch& game) {
  std::string names;
  // Empty when the game records no replacements, so item() leaves out the "replaced" field.
  if (!game.adjustmentPlayerNames) return names;
  for (const auto& name : *game.adjustmentPlayerNames) names += (names.empty() ? "" : ", ") + name;
  return names;
}

Json item(const CourtMatch& game, const board::WaitingGameFacts* facts, int courtNumber,
          std::size_t index, std::size_t count) {
  // `index` is zero-based and `position` one-based. In a queue of 3, index 0 disables "up", and
  // index 2 (position 3) disables "down".
  const std::size_t position = index + 1;
  const std::string court = std::to_string(courtNumber);
  std::string names = joinedPlayerNames(game);
  // A game still short of players gets " · 공석" after its names.
  if (game.isNeeded()) names += " · 공석";
  Json view = {
      {"index", std::to_string(index)},
      {"position", std::to_string(position)},
      {"typeLabel", domain::gameTypeLabel(game.gameType)},
      {"badges", badges(facts)},
      {"names", std::move(names)},
      {"needed", game.isNeeded()},
      {"upDisabled", index == 0},
      {"downDisabled", position == count},
      {"upLabel", court + "번 코트 대기게임을 위로 이동"},
      {"downLabel", court + "번 코트 대기게임을 아래로 이동"},
      {"deleteLabel", court + "번 코트 " + std::to_string(position) + "번째 대기게임 삭제"}};
  if (auto replaced = replacementNames(game); !replaced.empty()) {
    view["replaced"] = "대체: " + replaced;
  }
  return view;
}

}  // namespace

Json presentCourtQueue(int courtNumber, const std::vector<CourtMatch>& queue,
                       const board::CourtFacts& facts, const app::MatchingState& matching,
                       bool canAddWaitingGame) {
  const std::string court = std::to_string(courtNumber);
  Json items = Json::array();
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // The marks are used only when they line up with the same game; a shorter or reordered facts
    // queue gives that game no badges.
    const auto* marks =
        i < facts.queue.size() && facts.queue[i].matchId == queue[i].id ? &facts.queue[i] : nullptr;
    items.push_back(item(queue[i], marks, courtNumber, i, queue.size()));
  }
  Json view = {{"courtNumber", court},
               {"ariaLabel", court + "번 코트 대기게임"},
               {"count", std::to_string(queue.size())},
               {"empty", queue.empty()},
               {"items", std::move(items)},
               {"add",
                {{"ariaLabel", court + "번 코트에 자동 대기게임 추가"},
                 {"label", app::courtWaitingGameLabel(matching, courtNumber)},
                 {"disabled", !canAddWaitingGame}}}};
  // "promote" appears only when the facts show it, disabled unless promotion is enabled.
  if (facts.promoteShown) view["promote"] = {{"disabled", !facts.promoteEnabled}};
  return view;
}

}  // namespace plumora::screens
