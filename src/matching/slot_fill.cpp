/*
 * Fills the empty slots of one game with participants. prepareFill reads the board around the
 * target to gather the kept players, the eligible candidates, the pair counts and the candidates'
 * priorities. runFill hands these to exhaustiveFill together with a validity test and a score. The
 * score weights first-care rank far above the arrangement cost and the candidates' urgency.
 * fillSlotsOrRelax prepares once and runs the strict rules before the relaxed ones, so a relaxed
 * answer is used only when no strict one exists.
 */
#include "matching/slot_fill.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "domain/game_rules.h"
#include "matching/board_groups.h"
#include "matching/cost_formulas.h"
#include "matching/match_context.h"
#include "matching/pair_keys.h"

namespace plumora::matching {
namespace {

using domain::CourtMatch;
using domain::Participant;
using IdSet = std::unordered_set<std::string>;

// With four empty slots and 12 candidates, the search visits at most 12·11·10·9 = 11880 ordered
// arrangements. With two empty slots and 18 candidates it visits 18·17 = 306.
constexpr std::size_t kTwoEmptyLimit = 18;
constexpr std::size_t kManyEmptyLimit = 12;
// The rank term outweighs every other term of a fill's score.
constexpr double kRankWeight = 100000;
// Sharing this many players with a neighbouring game repeats it.
constexpr int kRepeatedPlayers = 3;

// Only games in Playing status count as neighbour groups for the repeat rule.
bool holdsGame(const CourtMatch& game) { return game.status == domain::MatchStatus::Playing; }

// Null when the court has no queue or its queue is shorter than index + 1.
const CourtMatch* gameAt(const domain::CourtQueues& queues, int court, std::size_t index) {
  const auto found = queues.find(court);
  if (found == queues.end() || index >= found->second.size()) return nullptr;
  return &found->second[index];
}

// The games at one index of every queue (every other queue when `skipCourt` is set).
std::vector<const CourtMatch*> gamesAtIndex(const domain::CourtQueues& queues, std::size_t index,
                                            std::optional<int> skipCourt = std::nullopt) {
  std::vector<const CourtMatch*> games;
  for (const auto& [court, queue] : queues) {
    // Comparing court with an empty optional is never true, so without skipCourt every long enough
    // queue contributes a game.
    if (court == skipCourt || index >= queue.size()) continue;
    games.push_back(&queue[index]);
  }
  return games;
}

// alongside holds the ids of the games at the same queue index on the other courts. context holds
// every other game on the board and feeds the pair counts and priorities.
struct Neighbours {
  IdSet alongside;
  std::vector<std::vector<std::string>> groups;  // before and after, games holding players only
  std::vector<CourtMatch> context;
};

bool isTargetCurrent(const CourtMatch& game, const FillTarget& target) {
  return target.currentGame && game.courtNumber == target.courtNumber;
}

Neighbours neighboursOf(const FillBoard& board, const FillTarget& target) {
  Neighbours n;
  const int c = target.courtNumber;
  const std::size_t q = target.queueIndex;
  for (const CourtMatch* game : gamesAtIndex(board.queues, q, c)) {
    for (auto& id : domain::playerIdsOf(*game)) n.alongside.insert(std::move(id));
  }
  // Only a waiting target removes its own queued game from context. With a current-game target,
  // the game queued at this index of its court is a different game and stays.
  const CourtMatch* self = target.currentGame ? nullptr : gameAt(board.queues, c, q);
  // The court's current game is left out of context only when that current game is the target
  // itself.
  for (const auto& game : board.current) {
    if (!isTargetCurrent(game, target)) n.context.push_back(game);
  }
  for (const auto& [court, queue] : board.queues) {
    for (const auto& game : queue) {
      if (&game != self) n.context.push_back(game);
    }
  }
  const auto addGroup = [&](const CourtMatch& game) {
    if (holdsGame(game)) n.groups.push_back(domain::playerIdsOf(game));
  };
  // Before queue index 0 come the current games. Before index q > 0 come the waiting games at q -
  // 1 on every court, the target's own court included.
  if (q == 0) {
    for (const auto& game : board.current) {
      if (!isTargetCurrent(game, target)) addGroup(game);
    }
  } else {
    for (const CourtMatch* game : gamesAtIndex(board.queues, q - 1)) addGroup(*game);
  }
  for (const CourtMatch* game : gamesAtIndex(board.queues, q + 1)) addGroup(*game);
  return n;
}

bool isMan(const Participant* p) { return p->gender == domain::Gender::Man; }

// mens, womens, or mixed with one man and one woman on each team.
bool keepsGameTypeRules(const SlotPlayers& four) {
  // Zero or four men makes a womens or mens game. Two men pass only when each team has one: man,
  // woman, woman, man passes, and man, man, woman, woman fails. One or three men always fails.
  const auto men = std::count_if(four.begin(), four.end(), isMan);
  if (men == 0 || men == 4) return true;
  return men == 2 && isMan(four[0]) != isMan(four[1]) && isMan(four[2]) != isMan(four[3]);
}

// Each player's neighbouring groups, as indices, so that an arrangement is checked
// without comparing texts.
class RepeatCheck {
 public:
  // groupsOf_ maps each id to the indices of the groups that list it, in ascending order.
  explicit RepeatCheck(const std::vector<std::vector<std::string>>& groups)
      : groupCount_(groups.size()) {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (const auto& id : groups[g]) groupsOf_[id].push_back(g);
    }
  }

  // Every slot must be filled, since each p is dereferenced. fillFrom calls valid only once every
  // slot holds a player.
  bool repeats(const SlotPlayers& four) const {
    if (groupCount_ == 0) return false;
    std::unordered_map<std::size_t, int> shared;
    for (const Participant* p : four) {
      const auto found = groupsOf_.find(p->id);
      if (found == groupsOf_.end()) continue;
      for (const std::size_t g : found->second) {
        // Counts, per neighbouring group, how many of the four belong to it and stops at the
        // third. For example, three players from the game just before makes the arrangement a
        // repeat.
        if (++shared[g] >= kRepeatedPlayers) return true;
      }
    }
    return false;
  }

 private:
  std::size_t groupCount_;
  std::unordered_map<std::string, std::vector<std::size_t>> groupsOf_;
};

// gameCost of slots 1-2 against slots 3-4.
double arrangementCost(const SlotPlayers& four, const PairCounts& counts) {
  std::array<int, kSlots> weights{};
  for (std::size_t i = 0; i < kSlots; ++i) weights[i] = domain::gradeWeight(four[i]->grade);
  // Builds readers that take two slot indices and return the partner or opponent count for those
  // two players' pair key.
  const auto lookup = [&four](const PairCountMap& map) {
    return [&four, &map](int i, int j) { return countOf(map, pairKey(four[i]->id, four[j]->id)); };
  };
  return formulas::groupCostOfWeights(weights) +
         formulas::splitCost(weights, formulas::kSplitOptions[0], lookup(counts.partners),
                             lookup(counts.opponents));
}

// Depth-first search over the empty slots, in the order given by empty. slots and chosen are
// restored after each candidate, so they are unchanged when the call returns. A complete
// arrangement replaces best only when it is valid and scores strictly lower.
void fillFrom(
    std::size_t position, const std::vector<std::size_t>& empty, SlotPlayers& slots,
    std::vector<const Participant*>& chosen, const std::vector<const Participant*>& candidates,
    const std::function<bool(const SlotPlayers&)>& valid,
    const std::function<double(const SlotPlayers&, std::span<const Participant* const>)>& score,
    std::optional<SlotPlayers>& best, double& bestScore) {
  if (position == empty.size()) {
    if (!valid(slots)) return;
    const double value = score(slots, chosen);
    // The !best test covers the first valid arrangement, because bestScore has no meaning until
    // best is set.
    if (!best || value < bestScore) {
      best = slots;
      bestScore = value;
    }
    return;
  }
  const std::size_t slot = empty[position];
  for (const Participant* candidate : candidates) {
    // A candidate already placed in any slot, whether kept or chosen earlier, is skipped by id, so
    // no player appears twice in one game.
    const bool taken = std::any_of(slots.begin(), slots.end(), [&](const Participant* p) {
      return p != nullptr && p->id == candidate->id;
    });
    if (taken) continue;
    slots[slot] = candidate;
    chosen.push_back(candidate);
    fillFrom(position + 1, empty, slots, chosen, candidates, valid, score, best, bestScore);
    chosen.pop_back();
    slots[slot] = nullptr;
  }
}

// Everything a fill reads besides its rules, so that the strict and the relaxed try
// share it.
struct FillSetup {
  SlotPlayers kept{};
  std::vector<const Participant*> candidates;
  std::size_t limit = 0;
  PairCounts counts;
  std::unordered_map<const Participant*, double> priorityOf;
  const Participant* firstRank = nullptr;
  RepeatCheck repeatCheck;
};

// None when the kept players can never be completed into a game.
std::optional<FillSetup> prepareFill(const FillEvening& evening, const FillBoard& board,
                                     const FillTarget& target, const SlotIds& slots,
                                     const std::set<std::string>& excluded) {
  SlotPlayers kept{};
  IdSet keptIds;
  std::size_t emptyCount = 0;
  for (std::size_t i = 0; i < kSlots; ++i) {
    // An empty id marks an empty slot. A kept id that the roster does not know, or that is given
    // twice, ends the fill with none.
    if (slots[i].empty()) {
      ++emptyCount;
      continue;
    }
    kept[i] = findParticipant(evening.roster, slots[i]);
    if (kept[i] == nullptr || !keptIds.insert(slots[i]).second) return std::nullopt;
  }

  const Neighbours n = neighboursOf(board, target);
  // A kept player who also plays alongside can never be completed into a game.
  for (const auto& id : keptIds) {
    if (n.alongside.count(id) > 0) return std::nullopt;
  }
  const auto onCourt = onCourtIds(board.current);
  std::vector<const Participant*> candidates;
  // Candidates are taken in first-care order, because the score ranks them by their position in
  // firstCare. Unavailable players, players on court, kept players, players in a game alongside
  // and excluded players are skipped.
  for (const Participant& p : evening.firstCare) {
    if (p.status != domain::ParticipantStatus::Available || onCourt.count(p.id) > 0 ||
        keptIds.count(p.id) > 0 || n.alongside.count(p.id) > 0 || excluded.count(p.id) > 0) {
      continue;
    }
    candidates.push_back(&p);
  }
  const std::size_t limit = candidateLimit(emptyCount, candidates.size());

  PairCounts counts = matchPairCounts(evening.history, n.context);
  const MatchingPriorities priorities(evening.roster, evening.history, n.context, evening.now);
  std::unordered_map<const Participant*, double> priorityOf;
  // Priorities are computed only for the first limit candidates, because exhaustiveFill tries no
  // others. The at() call in the score would throw for any other candidate.
  for (std::size_t i = 0; i < limit; ++i) {
    priorityOf[candidates[i]] = priorities.of(*candidates[i]).priority;
  }
  // firstRank is firstCare.data(), so a candidate's rank is its index in firstCare. The setup
  // holds pointers into evening.firstCare and the roster, so both must outlive it.
  return FillSetup{kept,
                   std::move(candidates),
                   limit,
                   std::move(counts),
                   std::move(priorityOf),
                   evening.firstCare.data(),
                   RepeatCheck(n.groups)};
}

std::optional<FourPlayers> runFill(const FillSetup& setup, const FillRules& rules) {
  const auto valid = [&](const SlotPlayers& four) {
    // The game-type rule applies in both modes when it is set. Relaxing drops only the repeat
    // check.
    if (rules.gameTypeRules && !keepsGameTypeRules(four)) return false;
    return rules.relaxed || !setup.repeatCheck.repeats(four);
  };
  const auto score = [&](const SlotPlayers& four, std::span<const Participant* const> chosen) {
    double rankSum = 0;
    double urgency = 0;
    // Only newly chosen candidates add to rankSum and urgency, while kept players enter only
    // through arrangementCost. Choosing firstCare[0] and firstCare[3] gives rankSum 3, and each
    // extra step of rank adds 100000.
    for (const Participant* p : chosen) {
      rankSum += static_cast<double>(p - setup.firstRank);
      urgency += setup.priorityOf.at(p);
    }
    return rankSum * kRankWeight + arrangementCost(four, setup.counts) + urgency;
  };
  const auto best = exhaustiveFill(setup.kept, setup.candidates, setup.limit, valid, score);
  if (!best) return std::nullopt;
  FourPlayers four;
  // Copies each participant out of its pointer, so the answer does not point into the roster.
  for (std::size_t i = 0; i < kSlots; ++i) four[i] = *(*best)[i];
  return four;
}

}  // namespace

std::optional<SlotPlayers> exhaustiveFill(
    const SlotPlayers& slots, const std::vector<const Participant*>& candidates, std::size_t limit,
    const std::function<bool(const SlotPlayers&)>& valid,
    const std::function<double(const SlotPlayers&, std::span<const Participant* const>)>& score) {
  std::vector<std::size_t> empty;
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (slots[i] == nullptr) empty.push_back(i);
  }
  // With every slot already filled there is nothing to search, and the slots are returned only
  // when they pass valid.
  if (empty.empty()) return valid(slots) ? std::optional(slots) : std::nullopt;
  // Only the first min(limit, candidates.size()) candidates are searched, so a limit larger than
  // the list is harmless.
  const std::vector<const Participant*> tried(
      candidates.begin(),
      candidates.begin() + static_cast<std::ptrdiff_t>(std::min(limit, candidates.size())));
  SlotPlayers working = slots;
  std::vector<const Participant*> chosen;
  std::optional<SlotPlayers> best;
  // This starting value is never compared, because fillFrom checks best before it reads bestScore.
  double bestScore = 0;
  fillFrom(0, empty, working, chosen, tried, valid, score, best, bestScore);
  return best;
}

std::size_t candidateLimit(std::size_t emptySlots, std::size_t candidates) {
  // Examples: 0 or 1 empty slot tries all candidates, 2 empty slots with 30 candidates tries 18,
  // and 3 empty slots with 5 candidates tries 5.
  if (emptySlots <= 1) return candidates;
  return std::min(emptySlots == 2 ? kTwoEmptyLimit : kManyEmptyLimit, candidates);
}

std::optional<FourPlayers> fillSlots(const FillEvening& evening, const FillBoard& board,
                                     const FillTarget& target, const SlotIds& slots,
                                     const std::set<std::string>& excluded,
                                     const FillRules& rules) {
  const auto setup = prepareFill(evening, board, target, slots, excluded);
  if (!setup) return std::nullopt;
  return runFill(*setup, rules);
}

std::optional<FourPlayers> fillSlotsOrRelax(const FillEvening& evening, const FillBoard& board,
                                            const FillTarget& target, const SlotIds& slots,
                                            const std::set<std::string>& excluded,
                                            bool gameTypeRules) {
  const auto setup = prepareFill(evening, board, target, slots, excluded);
  if (!setup) return std::nullopt;
  // The same setup serves both tries, so the board is read once. The relaxed try runs only when
  // the strict one finds nobody.
  if (auto strict = runFill(*setup, {false, gameTypeRules})) return strict;
  return runFill(*setup, {true, gameTypeRules});
}

}  // namespace plumora::matching
