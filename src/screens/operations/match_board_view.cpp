/*
 * Presents the parts of the match board outside its court columns: the header buttons, the pin
 * guide, the court row label and the summary line. Each presenter reads the evening state. The
 * ones that need a board return null while state.matches is unset, so their templates can drop
 * them. The summary counts free and playing courts by game phase. It lists as waiting the
 * available roster members who are in no current game.
 */
#include "screens/operations/match_board_view.h"

#include <algorithm>
#include <set>

#include "domain/game_rules.h"

namespace plumora::screens {
namespace {

using domain::CourtPhase;
using domain::Json;
using domain::ParticipantStatus;

// Either a locked court or a locked player alone is enough to mark the guide as pinned.
bool anyPin(const app::EveningState& state) {
  return !state.lockedCourtNumbers.empty() || !state.lockedPlayerIds.empty();
}

std::set<std::string> playersOfCurrentGames(const app::EveningState& state) {
  std::set<std::string> ids;
  for (const auto& game : currentGamesOf(state)) {
    for (const auto& id : domain::playerIdsOf(game)) ids.insert(id);
  }
  return ids;
}

// Builds a comma-separated list of "name(grade)" entries in roster order. It takes only Available
// participants who are not playing in any current game. An empty result means nobody is waiting.
std::string waitingNames(const app::EveningState& state) {
  const auto busy = playersOfCurrentGames(state);
  std::string names;
  for (const auto& participant : state.roster) {
    if (participant.status != ParticipantStatus::Available || busy.contains(participant.id)) {
      continue;
    }
    names += (names.empty() ? "" : ", ") + participant.name + "(" +
             domain::gradeLabel(participant.grade) + ")";
  }
  return names;
}

}  // namespace

bool matchBoardShown(const app::EveningState& state, bool editorOpen) {
  // Court settings are required in every case. The board itself may still be absent while the
  // direct editor is open.
  return state.courtSettings && (state.matches || editorOpen);
}

Json presentBoardHeader(const app::EveningState&, const BoardScreenInputs& inputs) {
  const auto& matching = inputs.matching;
  const int startable = static_cast<int>(inputs.startableCourts.size());
  // Both the rematch and the round labels come from app::jobButtonLabel with the same matching job
  // state, so they change together while a job is busy.
  Json header = {{"startAllDisabled", startable == 0},
                 {"rematchLabel", app::jobButtonLabel(matching, "다시 매칭하기")},
                 {"roundLabel", app::jobButtonLabel(matching, "자동 대기게임 추가")},
                 {"busy", matching.busy}};
  // With no startable court, the start-all button is disabled and the count field is left out
  // rather than shown as zero.
  if (startable > 0) header["startable"] = std::to_string(startable);
  return header;
}

Json presentPinGuide(const app::EveningState& state, const BoardScreenInputs& inputs) {
  if (!state.matches) return nullptr;
  const bool pinned = anyPin(state);
  const std::string& message = inputs.matching.pinMessage;
  // When the matching state carries no pin message, a default prompt to press a pin button is
  // shown instead. The rematch button follows partialRematch availability, not the pin count.
  return {{"mark", pinned ? "✓" : "⌾"},
          {"pinned", pinned},
          {"counts", "코트 " + std::to_string(state.lockedCourtNumbers.size()) + " · 선수 " +
                         std::to_string(state.lockedPlayerIds.size()) + " 고정"},
          {"message",
           message.empty() ? "아래 코트 또는 선수의 ‘고정’ 버튼을 먼저 눌러 주세요." : message},
          {"rematchDisabled", !inputs.available.partialRematch}};
}

Json presentCourtRow(const app::EveningState& state) {
  if (!state.matches || !state.courtSettings) return nullptr;
  const auto count = state.matches->size();
  Json columns = Json::array();
  for (const auto& game : *state.matches) columns.push_back(std::to_string(game.courtNumber));
  // The label uses the configured court count. The layout and columns follow the games on the
  // board: 1 game gives single, 2 or 4 give pairs, and any other count, such as 3 or 5, gives
  // thirds.
  return {{"label", std::to_string(state.courtSettings->count) + "개 코트 매칭 결과"},
          {"layout", count == 1                   ? "single"
                     : (count == 2 || count == 4) ? "pairs"
                                                  : "thirds"},
          {"columns", std::move(columns)}};
}

Json presentMatchSummary(const app::EveningState& state, const EveningDerived& derived) {
  if (!state.matches) return nullptr;
  const auto& current = *state.matches;
  // Only games in the Wait phase count as free; every other phase counts as playing. With 4 games
  // of which 1 waits, the line reads 3 playing and 1 free.
  const auto free = std::count_if(current.begin(), current.end(), [](const auto& game) {
    return domain::courtPhase(game) == CourtPhase::Wait;
  });
  const auto playing = static_cast<std::ptrdiff_t>(current.size()) - free;
  Json summary = {{"line", std::to_string(playing) + "개 코트 진행 · " + std::to_string(free) +
                               "개 코트 대기 · " + std::to_string(derived.waitingGames) +
                               "개 대기게임 예정"}};
  // The waiting field is set only when at least one participant is waiting.
  if (auto names = waitingNames(state); !names.empty()) summary["waiting"] = std::move(names);
  return summary;
}

}  // namespace plumora::screens
