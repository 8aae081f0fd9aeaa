/*
 * Computes the values the operator screens show from the evening state: board and roster counts,
 * board facts, and the clock-bound standings and lists. deriveEvening runs the counts first, then
 * board facts and the typical game length from the history, and ends with followClock, which can
 * also run alone when only the clock or revision moves. followClock reads derived.typicalGameMs,
 * so that value must already come from the same history.
 */
#include "screens/evening_derived.h"

#include "matching/history_stats.h"
#include "matching/patterns.h"

namespace plumora::screens {
namespace {

using domain::CourtPhase;
using domain::ParticipantStatus;

// Uses the enum's underlying value as the index into the six entries of grades.
std::size_t gradeIndex(domain::Grade grade) { return static_cast<std::size_t>(grade); }

void countBoard(const app::EveningState& state, EveningDerived& derived) {
  for (const auto& [court, queue] : state.queues) {
    // Queued games of every court count; one queued game is enough for the board to have content.
    derived.waitingGames += static_cast<int>(queue.size());
  }
  derived.boardHasContent = derived.waitingGames > 0;
  for (const auto& game : currentGamesOf(state)) {
    const CourtPhase phase = domain::courtPhase(game);
    // Players in either team count; an ended game gives the board content even with no players.
    const bool holdsPlayers = !game.teamA.empty() || !game.teamB.empty();
    // Counted by phase alone, whether or not the game holds players.
    if (phase == CourtPhase::Ready || phase == CourtPhase::Playing) ++derived.readyOrPlayingCourts;
    if (holdsPlayers && !game.endedAt) ++derived.liveCurrentGames;
    if (holdsPlayers || game.endedAt) derived.boardHasContent = true;
  }
}

void countRoster(const app::EveningState& state, EveningDerived& derived) {
  for (const auto& participant : state.roster) {
    GradeCounts& grade = derived.grades[gradeIndex(participant.grade)];
    // Anyone whose gender is not Man is counted among women.
    const bool man = participant.gender == domain::Gender::Man;
    (man ? grade.men : grade.women) += 1;
    if (participant.status == ParticipantStatus::Available) {
      (man ? derived.availableMen : derived.availableWomen) += 1;
    }
  }
  derived.shuttle = domain::shuttleFigures(state.roster);
  // Without court settings the court count is zero.
  const int courts = state.courtSettings ? state.courtSettings->count : 0;
  derived.fillableCourts =
      matching::fillableCourtCount(derived.availableMen, derived.availableWomen, courts);
}

}  // namespace

const std::vector<domain::CourtMatch>& currentGamesOf(const app::EveningState& state) {
  static const std::vector<domain::CourtMatch> kNone;
  return state.matches ? *state.matches : kNone;
}

EveningDerived deriveEvening(const app::EveningState& state, domain::Millis now,
                             std::uint64_t revision) {
  // Builds a fresh history index from every completed game on each call; callers deriving often
  // keep one and use the other overload.
  return deriveEvening(state, matching::HistoryIndex(state.completedGames, state.courtSettings),
                       now, revision);
}

EveningDerived deriveEvening(const app::EveningState& state, const matching::HistoryIndex& history,
                             domain::Millis now, std::uint64_t revision) {
  EveningDerived derived;
  countBoard(state, derived);
  countRoster(state, derived);
  derived.board = board::boardFacts(board::BoardValue{state.matches, state.queues}, state.roster);
  derived.typicalGameMs = history.typicalGameMs();
  followClock(derived, state, history, now, revision);
  return derived;
}

void followClock(EveningDerived& derived, const app::EveningState& state,
                 const matching::HistoryIndex& history, domain::Millis now,
                 std::uint64_t revision) {
  // Lists are rebuilt, not patched; rosterCounters is cleared first so it stays one entry per
  // standing.
  derived.revision = revision;
  derived.now = now;
  const auto& current = currentGamesOf(state);
  derived.standings = matching::buildStandings(state.roster, history, state.queues, now);
  derived.rosterCounters.clear();
  derived.rosterCounters.reserve(derived.standings.size());
  for (const auto& standing : derived.standings) {
    derived.rosterCounters.push_back(matching::rosterCardCounters(standing, current));
  }
  // Editor candidates point into this vector, so they must be rebuilt after every followClock.
  derived.firstCareOrder = matching::firstCareOrder(derived.standings);
  derived.firstCareList = matching::firstCareList(derived.firstCareOrder, current);
  derived.restProtection = matching::restProtectionList(derived.standings);
  std::vector<matching::HistoryStats> stats;
  stats.reserve(derived.standings.size());
  // The wait forecast takes the stats copied out of the standings, in roster order.
  for (const auto& standing : derived.standings) stats.push_back(standing.stats);
  derived.waitForecast = matching::waitForecast(state.roster, stats, derived.typicalGameMs, current,
                                                state.queues, now);
}

}  // namespace plumora::screens
