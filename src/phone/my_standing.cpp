/*
 * Decides what one participant sees under 내 경기: onCourt looks for a Playing or Ready game of
 * theirs on a listed court, inLine finds their earliest place in any court's line of waiting
 * games, and standingOf tries these in that order before falling back to their own status. The
 * wait forecast only fills in the detail; it never changes which kind is chosen.
 */
#include "phone/my_standing.h"

#include <algorithm>

namespace plumora::phone {
namespace {

bool holds(const domain::CourtMatch& game, const std::string& id) {
  const auto is = [&](const domain::PlayerRef& player) { return player.id == id; };
  return std::any_of(game.teamA.begin(), game.teamA.end(), is) ||
         std::any_of(game.teamB.begin(), game.teamB.end(), is);
}

std::string courtText(int court) { return std::to_string(court) + "번 코트"; }

const matching::WaitForecastEntry* forecastOf(
    const std::vector<matching::WaitForecastEntry>& forecast, const std::string& id) {
  const auto it = std::find_if(forecast.begin(), forecast.end(),
                               [&](const auto& entry) { return entry.player.id == id; });
  return it == forecast.end() ? nullptr : &*it;
}

std::optional<Standing> onCourt(const std::string& id, const BoardRecords& board) {
  for (const int court : board.courtNumbers) {
    for (const auto& game : board.matches) {
      // Courts are walked in courtNumbers order, so a participant in games on two courts gets the
      // first listed one; a game whose phase is neither Playing nor Ready is passed over.
      if (game.courtNumber != court || !holds(game, id)) continue;
      switch (domain::courtPhase(game)) {
        case domain::CourtPhase::Playing:
          return Standing{StandingKind::Playing, court, 0, courtText(court) + "에서 경기 중이에요",
                          "경기가 끝나면 다음 순서를 알려 드릴게요."};
        case domain::CourtPhase::Ready:
          return Standing{StandingKind::Ready, court, 0,
                          courtText(court) + " 경기 준비 — 코트로 와 주세요", "곧 시작해요."};
        default: break;
      }
    }
  }
  return std::nullopt;
}

std::optional<Standing> inLine(const std::string& id, const BoardRecords& board) {
  std::optional<Standing> best;
  for (const int court : board.courtNumbers) {
    const auto queue = board.queues.find(court);
    if (queue == board.queues.end()) continue;
    for (std::size_t i = 0; i < queue->second.size(); ++i) {
      if (!holds(queue->second[i], id)) continue;
      const int position = static_cast<int>(i) + 1;
      // Only a strictly smaller place replaces the best, so a tie keeps the earlier-listed court:
      // place 3 on court 1 and place 2 on court 4 give Waiting, court 4, position 2.
      if (!best || position < best->position) {
        best = position == 1
                   ? Standing{StandingKind::Next, court, 1, courtText(court) + " 다음 경기예요", ""}
                   : Standing{
                         StandingKind::Waiting, court, position,
                         courtText(court) + " " + std::to_string(position) + "번째 대기게임이에요",
                         ""};
      }
      // Only the participant's first game in each court's line counts.
      break;
    }
  }
  return best;
}

}  // namespace

Standing standingOf(const domain::Participant& participant, const BoardRecords& board,
                    const std::vector<matching::WaitForecastEntry>& forecast) {
  if (auto playing = onCourt(participant.id, board)) return *playing;
  const auto* expected = forecastOf(forecast, participant.id);
  if (auto waiting = inLine(participant.id, board)) {
    if (expected != nullptr && expected->scheduled) waiting->detail = expected->detail;
    return *waiting;
  }
  // Status is read only after court and line, so a resting participant still in a game is shown in
  // that game.
  switch (participant.status) {
    case domain::ParticipantStatus::Resting:
      return {StandingKind::Resting, 0, 0, "휴식 중이에요",
              "다시 참여하려면 운영자에게 말해 주세요."};
    case domain::ParticipantStatus::Left:
      return {StandingKind::Left, 0, 0, "귀가로 표시되어 있어요", "오늘 함께해 주셔서 고마워요."};
    case domain::ParticipantStatus::Available: break;
  }
  Standing standing{StandingKind::NotScheduled, 0, 0, "아직 배정된 경기가 없어요", ""};
  if (expected != nullptr) standing.detail = expected->label + " · " + expected->detail;
  return standing;
}

}  // namespace plumora::phone
