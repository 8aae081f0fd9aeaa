/*
 * Builds the JSON for the board's dashboard: the action buttons with the summary tiles and
 * quick-schedule controls, the per-court overview tiles, the attention cards and the action
 * notice. The buttons read BoardScreenInputs for matching availability, the busy flag and the
 * startable courts. The counts come from the evening state and its derived values. runningCourts
 * is public, and the summary tiles use it too.
 */
#include "screens/operations/dashboard_view.h"

#include <algorithm>

#include "app/matching_state.h"
#include "screens/direct_editor/direct_editor_rules.h"
#include "screens/frame/frame_view.h"
#include "screens/operations/board_names.h"

namespace plumora::screens {
namespace {

using domain::CourtPhase;
using domain::Json;

// A count of 2 gives "전체 코트 시작 2"; a count of 0 or less leaves the label bare.
std::string withCount(std::string label, int count) {
  return count > 0 ? label + " " + std::to_string(count) : label;
}

Json summaryTiles(const app::EveningState& state, const EveningDerived& derived,
                  const BoardScreenInputs& inputs) {
  // The tile lambda takes std::size_t, so the int counts are cast before they are passed in.
  const auto tile = [](const char* label, std::size_t value, const char* unit) {
    return Json{{"label", label}, {"value", std::to_string(value)}, {"unit", unit}};
  };
  return Json::array({
      tile("오늘 참가", state.roster.size(), "명"),
      tile("경기 중", static_cast<std::size_t>(runningCourts(state)), "코트"),
      tile("시작 대기", inputs.startableCourts.size(), "코트"),
      tile("대기게임", static_cast<std::size_t>(derived.waitingGames), "예정"),
  });
}

Json quickSchedule(const app::EveningState& state, const BoardScreenInputs& inputs) {
  const auto& matching = inputs.matching;
  const bool canMatch = inputs.available.automaticMatching;
  // Rounds cannot change while a job is busy, and adding a round also needs state.matches to test
  // true.
  return {{"rounds", presentRounds(matching.waitingRounds)},
          {"roundsDisabled", matching.busy},
          {"scheduleLabel", app::jobButtonLabel(matching, "전체 자동 편성")},
          {"scheduleDisabled", !canMatch},
          {"roundLabel", app::jobButtonLabel(matching, "대기게임 추가")},
          {"roundDisabled", !canMatch || !state.matches}};
}

std::string_view overviewWord(CourtPhase phase) {
  switch (phase) {
    case CourtPhase::Done: return "종료";
    case CourtPhase::Playing: return "경기 중";
    case CourtPhase::Ready: return "준비";
    case CourtPhase::Wait: break;
  }
  return "비어 있음";
}

// Ready and Wait share the "ready" look; only the word tells them apart.
std::string_view overviewLook(CourtPhase phase) {
  if (phase == CourtPhase::Playing) return "playing";
  if (phase == CourtPhase::Done) return "ended";
  return "ready";
}

}  // namespace

// Counts current games that have a start time and no end time; ready and finished games are not
// counted.
int runningCourts(const app::EveningState& state) {
  const auto& current = currentGamesOf(state);
  return static_cast<int>(std::count_if(current.begin(), current.end(), [](const auto& game) {
    return game.startedAt && !game.endedAt;
  }));
}

Json presentDashboard(const app::EveningState& state, const EveningDerived& derived,
                      const BoardScreenInputs& inputs) {
  // Direct games stay disabled while the roster is smaller than kFewestForDirectGames.
  const int startable = static_cast<int>(inputs.startableCourts.size());
  return {{"startAllLabel", withCount("전체 코트 시작", startable)},
          {"startAllDisabled", startable == 0},
          {"matchLabel", app::jobButtonLabel(inputs.matching, "현재 경기 자동 매칭")},
          {"matchDisabled", !inputs.available.automaticMatching},
          {"directDisabled", state.roster.size() < kFewestForDirectGames},
          {"tiles", summaryTiles(state, derived, inputs)},
          {"schedule", quickSchedule(state, inputs)}};
}

Json presentCourtOverview(const app::EveningState& state) {
  Json tiles = Json::array();
  // Without court settings the overview is an empty tile list.
  if (!state.courtSettings) return {{"tiles", tiles}};
  for (const int court : state.courtSettings->numbers) {
    const domain::CourtMatch* game = app::currentGameOn(state, court);
    // A court with no current game counts as Wait, and a court with no queue entry shows 0 waiting
    // games.
    const CourtPhase phase = game ? domain::courtPhase(*game) : CourtPhase::Wait;
    const auto queue = state.queues.find(court);
    const std::size_t waiting = queue == state.queues.end() ? 0 : queue->second.size();
    const bool holdsGame = phase != CourtPhase::Wait;
    tiles.push_back({{"courtNumber", std::to_string(court)},
                     {"word", overviewWord(phase)},
                     {"look", overviewLook(phase)},
                     {"names", holdsGame ? joinedPlayerNames(*game) : "현재 배정 없음"},
                     {"next", "다음 대기 " + std::to_string(waiting) + "게임"}});
  }
  return {{"tiles", std::move(tiles)}};
}

Json presentAttention(const EveningDerived& derived) {
  Json rest;
  // With no one needing rest protection, the card shows the calm message; otherwise it names each
  // player and sets the alert flag.
  if (derived.restProtection.empty()) {
    rest = {{"headline", "연속 휴식 이상 없음"}, {"line", "현재 대기 순서가 안정적이에요."}};
  } else {
    std::string names;
    for (const auto& standing : derived.restProtection) {
      names += (names.empty() ? "" : " · ") + standing.player.name;
    }
    rest = {{"headline", std::to_string(derived.restProtection.size()) + "명 휴식 보호 필요"},
            {"line", names},
            {"alert", true}};
  }
  // The assign card names the first entry of the first-care list, matching rank 1 in the sidebar.
  const std::string first = derived.firstCareList.empty()
                                ? "현재 대기자 없음"
                                : derived.firstCareList.front().player.name + "님 우선 확인";
  return {
      {"rest", std::move(rest)},
      {"assign",
       {{"headline", first}, {"line", "왼쪽 ‘먼저 챙길 사람’에서 다음 배정 순서를 확인하세요."}}}};
}

Json presentActionNotice(const std::string& notice) {
  // An empty notice becomes null, so no notice is rendered.
  if (notice.empty()) return nullptr;
  return {{"text", notice}};
}

}  // namespace plumora::screens
