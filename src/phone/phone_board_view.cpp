/*
 * Builds the one JSON value the phone page reads: an entry for each court in courtNumbers with its
 * current and waiting games, a summary of counts, and an entry for each roster participant with
 * their standing from standingOf and the finished games they played. Players appear only as name,
 * gender label and grade label, with the participant's id added in the players list.
 */
#include "phone/phone_board_view.h"

#include <algorithm>

#include "domain/enums.h"

namespace plumora::phone {
namespace {

using domain::Json;

Json playerView(const domain::PlayerRef& player) {
  return {{"name", player.name},
          {"gender", player.gender == domain::Gender::Man ? "남" : "여"},
          {"grade", domain::gradeLabel(player.grade)}};
}

Json teamView(const std::vector<domain::PlayerRef>& team) {
  Json out = Json::array();
  for (const auto& player : team) out.push_back(playerView(player));
  return out;
}

Json gameView(const domain::CourtMatch& game) {
  return {{"type", std::string(domain::gameTypeLabel(game.gameType))},
          {"teamA", teamView(game.teamA)},
          {"teamB", teamView(game.teamB)}};
}

Json optionalTime(const std::optional<domain::Millis>& time) {
  return time ? Json(*time) : Json(nullptr);
}

const char* phaseName(domain::CourtPhase phase) {
  switch (phase) {
    case domain::CourtPhase::Playing: return "playing";
    case domain::CourtPhase::Ready: return "ready";
    case domain::CourtPhase::Done: return "done";
    // Wait falls through to the shared return below.
    case domain::CourtPhase::Wait: break;
  }
  return "wait";
}

const char* phaseLabel(domain::CourtPhase phase) {
  switch (phase) {
    case domain::CourtPhase::Playing: return "경기 중";
    case domain::CourtPhase::Done: return "종료";
    // Ready and Wait both show as 준비.
    default: return "준비";
  }
}

Json courtView(int court, const PhoneBoardInput& input) {
  const auto& matches = input.board.matches;
  // Only a game with status Playing is the court's current game, and the first in matches wins;
  // with none, the phase is Wait and current, startedAt and endedAt are null.
  const auto current = std::find_if(matches.begin(), matches.end(), [&](const auto& game) {
    return game.courtNumber == court && game.status == domain::MatchStatus::Playing;
  });
  const domain::CourtPhase phase =
      current == matches.end() ? domain::CourtPhase::Wait : domain::courtPhase(*current);
  Json view = {{"number", court}, {"phase", phaseName(phase)}, {"phaseLabel", phaseLabel(phase)}};
  view["current"] = current == matches.end() ? Json(nullptr) : gameView(*current);
  view["startedAt"] = current == matches.end() ? Json(nullptr) : optionalTime(current->startedAt);
  view["endedAt"] = current == matches.end() ? Json(nullptr) : optionalTime(current->endedAt);
  Json queue = Json::array();
  if (const auto it = input.board.queues.find(court); it != input.board.queues.end()) {
    for (const auto& game : it->second) queue.push_back(gameView(game));
  }
  view["queue"] = std::move(queue);
  return view;
}

Json summaryView(const PhoneBoardInput& input) {
  int playing = 0;
  for (const auto& game : input.board.matches) {
    if (domain::courtPhase(game) == domain::CourtPhase::Playing) ++playing;
  }
  std::size_t waiting = 0;
  for (const auto& [court, queue] : input.board.queues) waiting += queue.size();
  const int courts = static_cast<int>(input.board.courtNumbers.size());
  // ready counts courts without a Playing game: 4 listed courts and 3 playing games give 1;
  // waiting counts games across every queue in the map.
  return {{"playing", playing}, {"ready", courts - playing}, {"waiting", waiting}};
}

bool played(const domain::CompletedGame& game, const std::string& id) {
  const auto is = [&](const auto& player) { return player.id == id; };
  return std::any_of(game.teamA.begin(), game.teamA.end(), is) ||
         std::any_of(game.teamB.begin(), game.teamB.end(), is);
}

Json gamesOf(const domain::Participant& participant, const PhoneBoardInput& input) {
  Json games = Json::array();
  // gamesToday's order is kept, so each player's games run oldest first.
  for (const auto& game : input.gamesToday) {
    if (!played(game, participant.id)) continue;
    games.push_back({{"court", game.courtNumber},
                     {"type", std::string(domain::gameTypeLabel(game.gameType))},
                     {"startedAt", game.startedAt},
                     {"endedAt", game.endedAt},
                     {"teamA", teamView(game.teamA)},
                     {"teamB", teamView(game.teamB)}});
  }
  return games;
}

Json standingView(const Standing& standing) {
  // Indexed by the StandingKind value, so the names must stay in the enum's declaration order:
  // Playing is 0, NotScheduled is 6.
  static constexpr const char* kKinds[] = {"playing", "ready", "next",         "waiting",
                                           "resting", "left",  "not-scheduled"};
  return {{"kind", kKinds[static_cast<int>(standing.kind)]},
          {"court", standing.court},
          {"position", standing.position},
          {"title", standing.title},
          {"detail", standing.detail}};
}

}  // namespace

Json presentPhoneBoard(const PhoneBoardInput& input) {
  Json courts = Json::array();
  for (const int court : input.board.courtNumbers) courts.push_back(courtView(court, input));
  Json players = Json::array();
  for (const auto& participant : input.roster) {
    Json player = playerView(participant);
    player["id"] = participant.id;
    // Each standing comes from the same board and forecast as the courts list, so both describe
    // one moment.
    player["standing"] = standingView(standingOf(participant, input.board, input.forecast));
    player["games"] = gamesOf(participant, input);
    players.push_back(std::move(player));
  }
  // open is true in every value built here; the page learns of closing through the event stream
  // instead.
  return {{"open", true},
          {"now", input.now},
          {"summary", summaryView(input)},
          {"courts", std::move(courts)},
          {"players", std::move(players)}};
}

}  // namespace plumora::phone
