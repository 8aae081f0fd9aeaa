#include "screens/operations/court_queue_view.h"

#include <algorithm>

#include "domain/enums.h"
#include "screens/operations/board_names.h"

namespace plumora::screens {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;
using domain::Json;

constexpr int kPlayersPerGame = 4;

Json badge(std::string text, std::string tooltip = {}) {
  Json view = {{"text", std::move(text)}};
  if (!tooltip.empty()) view["tooltip"] = std::move(tooltip);
  return view;
}

Json badges(const CourtMatch& game, std::size_t position) {
  Json list = Json::array();
  if (game.isManual()) {
    list.push_back(badge("✦ 직접"));
    if (position == 1 && !game.isNeeded()) {
      list.push_back(badge("⏳ 예약", "첫 순번 직접대진: 네 선수가 새 자동게임에서 보호됩니다"));
    } else if (position > 1) {
      list.push_back(badge("◌ 예약 전", "표시된 순번이 될 때 예약이 활성화됩니다"));
    }
  }
  if (game.adjustmentStatus == domain::AdjustmentStatus::AutoFilled) {
    const auto& names = game.adjustmentPlayerNames;
    const std::size_t count = names ? names->size() : 1;
    list.push_back(badge("↻ 보충 " + std::to_string(count)));
  }
  if (game.isNeeded()) {
    const int players = static_cast<int>(game.teamA.size() + game.teamB.size());
    list.push_back(badge("⚠ " + std::to_string(std::max(1, kPlayersPerGame - players)) + "명"));
  }
  return list;
}

std::string replacementNames(const CourtMatch& game) {
  std::string names;
  if (!game.adjustmentPlayerNames) return names;
  for (const auto& name : *game.adjustmentPlayerNames) names += (names.empty() ? "" : ", ") + name;
  return names;
}

Json item(const CourtMatch& game, int courtNumber, std::size_t index, std::size_t count) {
  const std::size_t position = index + 1;
  const std::string court = std::to_string(courtNumber);
  std::string names = joinedPlayerNames(game);
  if (game.isNeeded()) names += " · 공석";
  Json view = {
      {"index", std::to_string(index)},
      {"position", std::to_string(position)},
      {"matchId", game.id},
      {"typeLabel", domain::gameTypeLabel(game.gameType)},
      {"badges", badges(game, position)},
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

Json presentCourtQueue(const CourtMatch& current, const std::vector<CourtMatch>& queue,
                       const app::MatchingState& matching, bool canAddWaitingGame) {
  const int courtNumber = current.courtNumber;
  const std::string court = std::to_string(courtNumber);
  const CourtPhase phase = domain::courtPhase(current);
  Json items = Json::array();
  for (std::size_t i = 0; i < queue.size(); ++i) {
    items.push_back(item(queue[i], courtNumber, i, queue.size()));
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
  if (!queue.empty()) {
    view["promote"] = {{"disabled", phase == CourtPhase::Ready || phase == CourtPhase::Playing}};
  }
  return view;
}

}  // namespace plumora::screens
