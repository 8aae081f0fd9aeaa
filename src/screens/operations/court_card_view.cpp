/*
 * Builds the JSON for one court card on the match board. presentBoardCourtCard derives the court
 * phase from the game, then combines the header badges, the court pin and the phase block from
 * presentCourtPhase. Unless the court waits, it also adds both teams of player rows. A started
 * game, playing or done, locks the pins: the court pin is pressed and disabled, and so is each
 * player pin. Player rows also read the pinned ids and the direct-reservation map, so reserved
 * players get a badge.
 */
#include "screens/operations/court_card_view.h"

#include <algorithm>

#include "domain/enums.h"
#include "domain/time_format.h"

namespace plumora::screens {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;
using domain::Json;

// Wait breaks out of the switch, so it and any value outside the listed cases get "WAIT";
// phaseName below does the same with "wait".
std::string_view statusWord(CourtPhase phase) {
  switch (phase) {
    case CourtPhase::Ready: return "READY";
    case CourtPhase::Playing: return "PLAYING";
    case CourtPhase::Done: return "DONE";
    case CourtPhase::Wait: break;
  }
  return "WAIT";
}

std::string_view phaseName(CourtPhase phase) {
  switch (phase) {
    case CourtPhase::Ready: return "ready";
    case CourtPhase::Playing: return "playing";
    case CourtPhase::Done: return "done";
    case CourtPhase::Wait: break;
  }
  return "wait";
}

// Start, end and elapsed time; elapsedOf is given the card's clock, so the elapsed value is
// measured against it.
Json times(const CourtMatch& game, domain::Millis clock) {
  return Json::array({
      {{"label", "시작"}, {"value", domain::formatClock(game.startedAt)}},
      {{"label", "종료"}, {"value", domain::formatClock(game.endedAt)}},
      {{"label", "소요"}, {"value", domain::formatElapsed(domain::elapsedOf(game, clock))}},
  });
}

// A waiting court has no pin. A started game shows a locked, pressed pin. A ready game's pin
// toggles with `pinned`.
Json courtPin(CourtPhase phase, bool pinned) {
  if (phase == CourtPhase::Wait) return nullptr;
  const bool started = phase == CourtPhase::Playing || phase == CourtPhase::Done;
  if (started) {
    return {{"icon", "✓"}, {"label", "진행 중 고정"}, {"pressed", true}, {"disabled", true}};
  }
  return {{"icon", pinned ? "✓" : "+"},
          {"label", pinned ? "고정 해제" : "코트 고정"},
          {"pressed", pinned},
          {"disabled", false}};
}

Json playerRow(const domain::Participant& player, bool started, bool courtPinned,
               const std::vector<std::string>& pinnedPlayers,
               const std::map<std::string, int>& reservedCourtOf) {
  const bool pinned =
      std::find(pinnedPlayers.begin(), pinnedPlayers.end(), player.id) != pinnedPlayers.end();
  Json row = {{"id", player.id},
              {"name", player.name},
              {"gender", domain::storedForm(player.gender)},
              {"genderLook", domain::genderColour(player.gender)},
              {"grade", domain::gradeLabel(player.grade)},
              {"pin",
               {{"text", pinned ? "✓ 고정됨" : "+ 고정"},
                {"ariaLabel", player.name + (pinned ? " 선수 해제" : " 선수 고정")},
                {"disabled", started || courtPinned},
                {"pressed", pinned || courtPinned || started}}}};
  // A player reserved for court 3 gets "⏳ 다음 · C3" with the tooltip "3번 코트 직접 대진 예약".
  if (const auto found = reservedCourtOf.find(player.id); found != reservedCourtOf.end()) {
    const std::string court = std::to_string(found->second);
    row["reserved"] = {{"text", "⏳ 다음 · C" + court},
                       {"tooltip", court + "번 코트 직접 대진 예약"}};
  }
  return row;
}

Json team(const std::vector<domain::Participant>& players, bool started, bool courtPinned,
          const std::vector<std::string>& pinnedPlayers,
          const std::map<std::string, int>& reservedCourtOf) {
  Json rows = Json::array();
  for (const auto& player : players) {
    rows.push_back(playerRow(player, started, courtPinned, pinnedPlayers, reservedCourtOf));
  }
  return rows;
}

}  // namespace

Json presentCourtPhase(const CourtMatch& game, domain::Millis clock) {
  const CourtPhase phase = domain::courtPhase(game);
  const std::string court = std::to_string(game.courtNumber);
  Json block = {{"courtNumber", court},
                {"status", statusWord(phase)},
                {"phase", phaseName(phase)},
                {"ariaLabel", court + "번 코트 경기 시간"}};
  // A free court gets the body that asks for four participants and no times, and returns early.
  if (phase == CourtPhase::Wait) {
    block["free"] = {{"title", "참가자 대기 중"},
                     {"line", "남복 · 여복 · 혼복 참가자 4명이 필요해요"}};
    return block;
  }
  block["times"] = times(game, clock);
  // Done gets neither flag, so the template can offer different buttons for ready and playing
  // courts.
  if (phase == CourtPhase::Ready) block["ready"] = true;
  if (phase == CourtPhase::Playing) block["playing"] = true;
  return block;
}

Json presentBoardCourtCard(const CourtMatch& game, const std::vector<std::string>& pinnedPlayers,
                           const std::map<std::string, int>& reservedCourtOf,
                           const CourtCardContext& context) {
  const CourtPhase phase = domain::courtPhase(game);
  // `started` locks the pins, and `holdsGame` also covers Ready, so a ready game shows its teams
  // with pins still editable.
  const bool started = phase == CourtPhase::Playing || phase == CourtPhase::Done;
  const bool holdsGame = phase != CourtPhase::Wait;
  Json card = {{"courtNumber", std::to_string(game.courtNumber)},
               {"pinnedLook", context.courtPinned || started},
               {"highlighted", context.highlighted},
               {"phase", presentCourtPhase(game, context.clock)},
               {"courtPin", courtPin(phase, context.courtPinned)}};
  // The type, direct and bypass badges are set only when the game carries them.
  if (game.gameType) card["typeLabel"] = domain::gameTypeLabel(game.gameType);
  if (game.isManual()) card["direct"] = true;
  if (game.bypassForMatchId) card["bypass"] = true;
  if (holdsGame) {
    card["teams"] = {
        {"a", team(game.teamA, started, context.courtPinned, pinnedPlayers, reservedCourtOf)},
        {"b", team(game.teamB, started, context.courtPinned, pinnedPlayers, reservedCourtOf)}};
  }
  return card;
}

}  // namespace plumora::screens
