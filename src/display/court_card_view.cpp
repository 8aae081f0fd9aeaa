/*
 * Builds the JSON for one court card on the participant board. The card's look, status word and
 * elapsed time come from the current game's phase. The first game in the queue fills the next
 * section, and the games after it fill the later rows. A court with no queue is treated as having
 * an empty one, so every section reads the same queue.
 */
#include "display/court_card_view.h"

#include <string>

#include "display/player_view.h"
#include "domain/time_format.h"

namespace plumora::display {

using domain::Json;

namespace {

// Used when input.queue is null, so every section below sees an empty queue.
const std::vector<ShownGame> kNoQueue;

// Any phase other than Wait counts as holding the court.
bool holdsGame(const ShownGame* current) {
  return current && courtPhase(*current) != domain::CourtPhase::Wait;
}

bool hasEnded(const ShownGame* current) {
  return current && courtPhase(*current) == domain::CourtPhase::Done;
}

// The current game's type is used first, then the next game's; with neither, the fixed
// ready-for-doubles word is shown.
std::string typeWord(const ShownGame* current, const ShownGame* next) {
  if (current && current->gameType) return std::string(domain::gameTypeLabel(current->gameType));
  if (next && next->gameType) return std::string(domain::gameTypeLabel(next->gameType));
  return "복식 준비";
}

std::string elapsedText(const ShownGame* current, domain::Millis now) {
  // A court holding no game, or a held game with no start time, shows "--:--".
  if (!holdsGame(current) || !current->startedAt) return "--:--";
  return domain::formatElapsed(domain::elapsedOf(current->startedAt, current->endedAt, now));
}

Json currentSection(const ShownGame* current) {
  Json section = Json::object();
  section["holdsGame"] = holdsGame(current);
  // Without a held game, the section carries only holdsGame=false.
  if (!holdsGame(current)) return section;
  section["typeLabel"] = domain::gameTypeLabel(current->gameType);
  section["matchup"] = presentMatchup(*current);
  return section;
}

// Where the next game's players find no room, the card shows how many games wait.
Json nextSection(const std::vector<ShownGame>& queue) {
  const ShownGame* next = queue.empty() ? nullptr : &queue.front();
  Json section = Json::object();
  section["hasGame"] = next != nullptr;
  if (!next) return section;
  section["matchup"] = presentMatchup(*next);
  // The count includes the next game itself: a queue of three gives waiting 3.
  section["waiting"] = queue.size();
  if (next->gameType) section["typeLabel"] = domain::gameTypeLabel(next->gameType);
  return section;
}

Json laterRow(const ShownGame& game, std::size_t order) {
  Json players = Json::array();
  for (const auto* team : {&game.teamA, &game.teamB}) {
    for (const auto& player : *team) players.push_back(presentPlayer(player));
  }
  Json row = Json::object();
  row["order"] = order;
  row["typeLabel"] = domain::gameTypeLabel(game.gameType);
  row["players"] = std::move(players);
  return row;
}

Json laterSection(const std::vector<ShownGame>& queue) {
  Json rows = Json::array();
  // Rows start at the second queued game, and order counts from 1 at the front of the queue, so
  // queue[1] is row order 2.
  for (std::size_t i = 1; i < queue.size(); ++i) rows.push_back(laterRow(queue[i], i + 1));
  const std::size_t count = queue.empty() ? 0 : queue.size() - 1;
  Json section = Json::object();
  section["count"] = count;
  section["rows"] = std::move(rows);
  section["empty"] = count == 0;
  return section;
}

}  // namespace

// Only the Playing phase counts; a done game on the court does not.
bool courtIsPlaying(const ShownGame* current) {
  return current && courtPhase(*current) == domain::CourtPhase::Playing;
}

Json presentCourtCard(const CourtCardInput& input, domain::Millis now) {
  const auto& queue = input.queue ? *input.queue : kNoQueue;
  const ShownGame* next = queue.empty() ? nullptr : &queue.front();
  const bool playing = courtIsPlaying(input.current);
  const bool ended = hasEnded(input.current);
  const std::string number = std::to_string(input.courtNumber);
  // look and status share one choice: playing first, then ended, otherwise ready. A game still in
  // its wait phase therefore shows as ready.
  return {
      {"courtNumber", input.courtNumber},
      {"ariaLabel", number + "번 코트 카드 강조하기"},
      {"look", playing ? "playing"
               : ended ? "ended"
                       : "ready"},
      {"highlighted", input.highlighted},
      {"typeWord", typeWord(input.current, next)},
      {"status", playing ? "경기 중"
                 : ended ? "종료"
                         : "준비"},
      {"elapsed", elapsedText(input.current, now)},
      {"current", currentSection(input.current)},
      {"next", nextSection(queue)},
      {"later", laterSection(queue)},
  };
}

}  // namespace plumora::display
