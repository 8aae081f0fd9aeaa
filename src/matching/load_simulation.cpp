/*
 * Runs automatic matching again and again on a generated virtual roster to see how the matcher
 * behaves over many rounds. Each runRound builds a MatchingRequest from the roster and the whole
 * game history, passes it to autoMatch, and turns the chosen slots into court games. It then
 * validates those games and updates the players' game and rest runs, the history, and the previous
 * groups for the next request. stopAt ends the run when the matcher returns no result. report
 * summarizes counts, repeats, timing and issues from this accumulated state, and runLoadSimulation
 * drives the rounds.
 */
#include "matching/load_simulation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "domain/game_rules.h"
#include "domain/ids.h"
#include "matching/auto_match.h"
#include "matching/pair_keys.h"
#include "matching/priority.h"
#include "matching/rounding.h"
#include "matching/rule_validation.h"

namespace plumora::matching {
namespace {

// Each consecutive rest counts as 18 minutes of waiting in the priority score, so three rests in a
// row give 54 minutes.
constexpr int kWaitMinutesPerRest = 18;
// Upper limit on the recent matches shown in a report. The court count or a short history can
// lower it further.
constexpr std::size_t kMostRecentMatches = 8;

std::vector<Lineup> lineupsOf(const std::vector<domain::CourtMatch>& games) {
  std::vector<Lineup> lineups;
  lineups.reserve(games.size());
  for (const auto& game : games) lineups.push_back(lineupOf(game));
  return lineups;
}

// Only completed games, the current game and rest runs, and a wait derived from the rests feed the
// score. The opportunity count is the games played.
MatchingPlayer matchingPlayerOf(const VirtualParticipant& p) {
  FairnessStats stats;
  stats.completedGames = p.games;
  stats.consecutiveGames = p.consecutiveGames;
  stats.consecutiveRests = p.consecutiveRests;
  stats.waitMinutes = p.consecutiveRests * kWaitMinutesPerRest;
  return MatchingPlayer{p.id, p.gender, p.grade, p.games, priorityScore(stats)};
}

// Counts every two-player team in the history by pairKey and returns the highest count. Teams of
// any other size are skipped, and an empty history gives 0.
int mostPartnerRepeats(const std::vector<domain::CourtMatch>& history) {
  std::unordered_map<std::string, int> together;
  int most = 0;
  for (const auto& game : history) {
    for (const auto* team : {&game.teamA, &game.teamB}) {
      if (team->size() != 2) continue;
      most = std::max(most, ++together[pairKey((*team)[0].id, (*team)[1].id)]);
    }
  }
  return most;
}

int mostQuartetRepeats(const std::vector<domain::CourtMatch>& history) {
  int most = 0;
  for (const auto& [key, count] : countQuartets(lineupsOf(history))) most = std::max(most, count);
  return most;
}

void fillGameCounts(SimulationReport& report, const std::vector<VirtualParticipant>& roster) {
  // An empty roster leaves the report's game counts at their defaults instead of dereferencing an
  // end iterator.
  if (roster.empty()) return;
  const auto [least, most] = std::minmax_element(
      roster.begin(), roster.end(), [](const auto& a, const auto& b) { return a.games < b.games; });
  report.gameCountMin = least->games;
  report.gameCountMax = most->games;
  report.gameCountSpread = most->games - least->games;
  double sum = 0;
  for (const auto& p : roster) sum += p.games;
  // For example, games of 3, 4, 4 and 5 give a minimum of 3, a maximum of 5, a spread of 2 and an
  // average of 4.
  report.gameCountAverage = sum / static_cast<double>(roster.size());
}

void fillRosterMakeUp(SimulationReport& report, const std::vector<VirtualParticipant>& roster) {
  for (const auto& p : roster) {
    (p.gender == domain::Gender::Man ? report.menCount : report.womenCount) += 1;
    // Grades index gradeCounts by their enum value, so that array must have a slot for every
    // grade.
    report.gradeCounts[static_cast<std::size_t>(p.grade)] += 1;
    report.maxConsecutiveRests = std::max(report.maxConsecutiveRests, p.maxConsecutiveRests);
  }
}

}  // namespace

// The range is checked on the rounded value, so a typed value is accepted whenever it rounds into
// 4 to 400.
std::optional<int> simulationParticipantCount(double typed) {
  if (!std::isfinite(typed)) return std::nullopt;
  const double count = roundHalfUp(typed);
  if (count < kMinSimulationParticipants || count > kMaxSimulationParticipants) return std::nullopt;
  return static_cast<int>(count);
}

std::string participantCountMessage() {
  return "참가 인원은 " + std::to_string(kMinSimulationParticipants) + "명부터 " +
         std::to_string(kMaxSimulationParticipants) + "명까지 입력해 주세요.";
}

// startedAt_ reads clock_ in the initializer list, which works because clock_ is declared before
// it. searchRandom_ takes the seed cut to 32 bits.
LoadSimulation::LoadSimulation(SimulationSetup setup, ElapsedClock clock)
    : setup_(std::move(setup)),
      clock_(std::move(clock)),
      startedAt_(clock_()),
      searchRandom_(static_cast<std::uint32_t>(setup_.seed)) {
  if (setup_.participantCount < kMinSimulationParticipants ||
      setup_.participantCount > kMaxSimulationParticipants) {
    throw std::invalid_argument(participantCountMessage());
  }
  // A negative round count becomes 0. Such a run is finished at once, and finishedAt_ is set right
  // away.
  setup_.rounds = std::max(setup_.rounds, 0);
  roster_ = makeVirtualRoster(setup_.participantCount, setup_.seed);
  if (finished()) finishedAt_ = clock_();
}

bool LoadSimulation::finished() const {
  return stoppedReason_.has_value() || completedRounds_ >= setup_.rounds;
}

void LoadSimulation::runRound(std::stop_token stop) {
  // If a stop is already raised, the method returns before any state changes.
  if (finished() || stop.stop_requested()) return;
  const int round = completedRounds_ + 1;
  const double roundStart = clock_();
  // Pair and quartet counts are rebuilt from the full history every round, so each round costs
  // more as the history grows.
  const auto lineups = lineupsOf(history_);
  PairCounts pairs = countPairings(lineups);
  QuartetCounts quartets = countQuartets(lineups);
  MatchingRequest request;
  request.players.reserve(roster_.size());
  for (const auto& p : roster_) request.players.push_back(matchingPlayerOf(p));
  request.courtCount = static_cast<int>(setup_.courtNumbers.size());
  request.previousGroups = previousGroups_;
  request.partnerCounts = std::move(pairs.partners);
  request.opponentCounts = std::move(pairs.opponents);
  // The quartet counts are copied rather than moved because validateRound below checks the new
  // games against these same pre-round counts.
  request.quartetCounts = quartets;
  request.attemptsPerPattern = kDefaultAttemptsPerPattern;

  const auto result = autoMatch(request, searchRandom_, stop);
  // A search cut short leaves no trace: no issue, no count and no history for this round.
  if (stop.stop_requested()) return;
  // No result ends the run, with a warning recorded for this round.
  if (!result) return stopAt(round);
  const auto games = gamesOf(*result, round);
  const auto issues = validateRound(round, games, quartets);
  issues_.insert(issues_.end(), issues.begin(), issues.end());
  count(games);
  history_.insert(history_.end(), games.begin(), games.end());
  // Only the last round's groups are kept, one list of player ids per game, for the next request.
  previousGroups_.clear();
  for (const auto& game : games) previousGroups_.push_back(domain::playerIdsOf(game));
  ++completedRounds_;
  // Only completed rounds are timed; a round that ends in stopAt is not timed.
  slowestRoundMs_ = std::max(slowestRoundMs_, clock_() - roundStart);
  if (finished()) finishedAt_ = clock_();
}

std::vector<domain::CourtMatch> LoadSimulation::gamesOf(const MatchingResult& result,
                                                        int round) const {
  // The pointers stay valid because this const method does not change roster_. byId.at throws
  // std::out_of_range if the result names an id that is not in the roster.
  std::unordered_map<std::string, const VirtualParticipant*> byId;
  for (const auto& p : roster_) byId.emplace(p.id, &p);
  const auto team = [&](const std::vector<std::string>& ids) {
    std::vector<domain::PlayerRef> players;
    for (const auto& id : ids) players.push_back(playerRefOf(*byId.at(id)));
    return players;
  };
  std::vector<domain::CourtMatch> games;
  const std::string roundId = "sim-round-" + std::to_string(round);
  // Slot k goes to court courtNumbers[k]. Slots beyond the court list are dropped, and an empty
  // slot leaves its court without a game.
  for (std::size_t k = 0; k < result.slots.size() && k < setup_.courtNumbers.size(); ++k) {
    if (!result.slots[k]) continue;
    domain::CourtMatch game;
    game.courtNumber = setup_.courtNumbers[k];
    game.roundId = roundId;
    game.id = domain::gameIdForCourt(roundId, game.courtNumber);
    game.status = domain::MatchStatus::Playing;
    game.gameType = result.slots[k]->gameType;
    game.teamA = team(result.slots[k]->teamAIds);
    game.teamB = team(result.slots[k]->teamBIds);
    games.push_back(std::move(game));
  }
  return games;
}

void LoadSimulation::count(const std::vector<domain::CourtMatch>& games) {
  std::unordered_map<std::string, bool> played;
  for (const auto& game : games) {
    for (const auto& id : domain::playerIdsOf(game)) played[id] = true;
  }
  for (auto& p : roster_) {
    // A player who played extends the game run and resets the rest run. A player who sat out does
    // the opposite, and maxConsecutiveRests keeps the longest rest run seen so far.
    if (played.count(p.id)) {
      p.games += 1;
      p.consecutiveGames += 1;
      p.consecutiveRests = 0;
    } else {
      p.consecutiveGames = 0;
      p.consecutiveRests += 1;
      p.maxConsecutiveRests = std::max(p.maxConsecutiveRests, p.consecutiveRests);
    }
  }
}

void LoadSimulation::stopAt(int round) {
  stoppedReason_ = std::to_string(round) +
                   "라운드에서 직전 경기 중복 방지 조건을 만족하는 조합을 찾지 못했습니다.";
  issues_.push_back(SimulationIssue{round, std::nullopt, IssueLevel::Warning, *stoppedReason_});
  // Fixing finishedAt_ here stops the elapsed time in report from growing after the run has ended.
  finishedAt_ = clock_();
}

SimulationReport LoadSimulation::report() const {
  SimulationReport report;
  report.participantCount = setup_.participantCount;
  report.courtCount = static_cast<int>(setup_.courtNumbers.size());
  report.requestedRounds = setup_.rounds;
  report.completedRounds = completedRounds_;
  report.totalGames = static_cast<int>(history_.size());
  // While the run is unfinished, elapsed time is measured up to the current clock reading.
  report.elapsedMs = finishedAt_.value_or(clock_()) - startedAt_;
  report.slowestRoundMs = slowestRoundMs_;
  fillGameCounts(report, roster_);
  fillRosterMakeUp(report, roster_);
  report.maxPartnerRepeats = mostPartnerRepeats(history_);
  report.maxQuartetRepeats = mostQuartetRepeats(history_);
  report.issues = issues_;
  report.players = roster_;
  // Players are ordered with the fewest games first, and ties put the longest rest run first. For
  // example, (3 games, 2 rests) comes before (3 games, 1 rest), which comes before (4 games, 5
  // rests). stable_sort keeps roster order among players who are equal on both.
  std::stable_sort(report.players.begin(), report.players.end(), [](const auto& a, const auto& b) {
    if (a.games != b.games) return a.games < b.games;
    return a.maxConsecutiveRests > b.maxConsecutiveRests;
  });
  const std::size_t recent =
      std::min({setup_.courtNumbers.size(), kMostRecentMatches, history_.size()});
  report.recentMatches.assign(history_.end() - static_cast<std::ptrdiff_t>(recent), history_.end());
  report.stoppedReason = stoppedReason_;
  return report;
}

SimulationReport runLoadSimulation(const SimulationSetup& setup, const ElapsedClock& clock,
                                   const SimulationProgress& progress, std::stop_token stop) {
  LoadSimulation run(setup, clock);
  while (!run.finished() && !stop.stop_requested()) {
    const int before = run.completedRounds();
    run.runRound(stop);
    // Progress is reported only when the round count actually rose, so a round cut short or ending
    // in stopAt is not reported.
    if (progress && run.completedRounds() > before) {
      progress(run.completedRounds(), run.requestedRounds());
    }
  }
  return run.report();
}

}  // namespace plumora::matching
