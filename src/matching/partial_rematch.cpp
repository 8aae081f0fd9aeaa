/*
 * Rebuilds the current games around the pins in one PartialRematch object. The constructor settles
 * which courts stay as they are, which playing games keep some players, which courts are free and
 * who is in the pool. run then makes many randomised tries: each orders the pool afresh, refills
 * the pinned games in random order, fills the free courts from whoever remains, and records Drafts
 * with a summed cost. materialise turns the cheapest try whose games all pass isValidMatch into a
 * board. Four works out a group's grade weights and pair counts once, so its arrangements only
 * index tables.
 */
#include "matching/partial_rematch.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <set>
#include <span>

#include "domain/game_rules.h"
#include "domain/ids.h"
#include "matching/board_groups.h"
#include "matching/cost_formulas.h"
#include "matching/match_context.h"
#include "matching/pair_keys.h"
#include "matching/patterns.h"
#include "matching/shuffle.h"

namespace plumora::matching {
namespace {

using domain::CourtMatch;
using domain::GameType;
using domain::Gender;
using domain::Participant;

constexpr double kPoolTieBreakerRange = 20;
// One earlier meeting of the same four adds this much, which ranks tries by repeated fours first
// as long as the grade and pair costs stay below it.
constexpr double kRepeatedFourCost = 1000000000;

using People = std::array<const Participant*, 4>;

// A participant who may be chosen, with the priority the pool is ordered by.
struct Candidate {
  const Participant* player;
  double priority;  // without tie-breaker
};

// One new game of a try: its court, type and players in slot order.
struct Draft {
  int court = 0;
  GameType type = GameType::Mixed;
  People slots{};
};

// Four people of one new game and everything pricing them needs, worked out once:
// the arrangements tried afterwards only look numbers up.
struct Four {
  People people{};
  // Indexed by person 0..3. Both pair tables are symmetric and their diagonal stays 0.
  std::array<int, 4> weights{};
  std::array<std::array<double, 4>, 4> partner{};
  std::array<std::array<double, 4>, 4> opponent{};
  std::vector<std::string> ids;
  int men = 0;

  // Each of the six pairs is looked up once; pairKey makes the key independent of order.
  Four(const People& four, const PairCounts& pairs) : people(four) {
    for (std::size_t i = 0; i < 4; ++i) {
      weights[i] = domain::gradeWeight(four[i]->grade);
      ids.push_back(four[i]->id);
      men += four[i]->gender == Gender::Man ? 1 : 0;
      for (std::size_t j = i + 1; j < 4; ++j) {
        const auto key = pairKey(four[i]->id, four[j]->id);
        partner[i][j] = partner[j][i] = countOf(pairs.partners, key);
        opponent[i][j] = opponent[j][i] = countOf(pairs.opponents, key);
      }
    }
  }

  // mens, womens or mixed by the number of men, as for an automatic game.
  std::optional<GameType> type() const {
    if (men == 4) return GameType::Mens;
    if (men == 0) return GameType::Womens;
    if (men == 2) return GameType::Mixed;
    // One or three men fit no type; callers compare this with the type they need, so such a four
    // is refused.
    return std::nullopt;
  }

  // gameCost of people a0 + a1 against b0 + b1.
  double cost(formulas::SplitOption split) const {
    // Wraps a table as an (i, j) callable, the form the formulas take.
    const auto lookUp = [](const auto& table) {
      return [&table](int i, int j) { return table[i][j]; };
    };
    return formulas::groupCostOfWeights(weights) +
           formulas::splitCost(weights, split, lookUp(partner), lookUp(opponent));
  }

  std::pair<formulas::SplitOption, double> bestSplit(bool mixed) const {
    const auto lookUp = [](const auto& table) {
      return [&table](int i, int j) { return table[i][j]; };
    };
    auto [split, teamCost] = formulas::bestSplit(weights, mixed, lookUp(partner), lookUp(opponent));
    // Adds the group cost so the figure is comparable with cost().
    return {split, formulas::groupCostOfWeights(weights) + teamCost};
  }
};

class PartialRematch {
 public:
  // fixed_ collects the pinned courts and every court whose game has started.
  PartialRematch(const PartialRematchInput& input, platform::Random& random)
      : input_(input),
        random_(random),
        context_(contextGames(input.matches, input.queues)),
        previous_(currentGroups(input.matches)),
        pairs_(matchPairCounts(input.history, context_)),
        quartets_(matchQuartetCounts(input.history, context_)) {
    const std::set<std::string> pinnedPlayers(input.pins.lockedPlayerIds.begin(),
                                              input.pins.lockedPlayerIds.end());
    fixed_.insert(input.pins.lockedCourtNumbers.begin(), input.pins.lockedCourtNumbers.end());
    for (const auto& game : input.matches) {
      if (game.startedAt) fixed_.insert(game.courtNumber);
    }
    std::set<std::string> unavailable;  // in a game on a fixed court, or kept
    std::set<int> pinnedGameCourts;
    for (const auto& game : input.matches) {
      const auto ids = domain::playerIdsOf(game);
      if (fixed_.count(game.courtNumber)) {
        unavailable.insert(ids.begin(), ids.end());
      } else if (game.status == domain::MatchStatus::Playing) {
        PinnedGame pinned{&game, {}};
        const auto players = domain::playersOf(game);
        for (std::size_t i = 0; i < players.size() && i < 4; ++i) {
          if (!pinnedPlayers.count(players[i].id)) continue;
          pinned.kept[i] = keptRecord(game, i);
          unavailable.insert(players[i].id);
        }
        // A game holding no pinned player is not kept, and its court is treated as free.
        if (std::any_of(pinned.kept.begin(), pinned.kept.end(), [](auto p) { return p; })) {
          pinnedGames_.push_back(pinned);
          pinnedGameCourts.insert(game.courtNumber);
        }
      }
    }
    for (const int court : input.courtNumbers) {
      // freeCourts_ follows the configured order of input.courtNumbers.
      if (!fixed_.count(court) && !pinnedGameCourts.count(court)) freeCourts_.push_back(court);
    }
    const MatchingPriorities priorities(input.roster, input.history, context_, input.now);
    for (const auto& p : input.roster) {
      // Only available participants who are neither on a fixed court nor kept enter the pool.
      if (p.status != domain::ParticipantStatus::Available || unavailable.count(p.id)) continue;
      pool_.push_back(Candidate{&p, priorities.of(p).priority});
    }
    // The pointers are taken after pool_ is complete, so no later push moves the candidates under
    // them.
    for (const auto& c : pool_) poolEntries_.push_back(&c);
    // Drawn once, so every try's board shares this round id.
    roundId_ = domain::makeId("partial-round", input.now, random);
  }

  std::optional<std::vector<CourtMatch>> run() {
    std::optional<std::vector<CourtMatch>> best;
    double bestCost = std::numeric_limits<double>::infinity();
    for (int r = 0; r < kPartialRematchRepetitions; ++r) {
      drafts_.clear();
      double cost = 0;
      if (!repetition(cost)) continue;
      // Courts in play cost the same in every try, so only the new games are summed.
      if (best && cost >= bestCost) continue;
      auto board = materialise();
      // A board failing the doubles rules is dropped even when cheaper, and the previous best
      // stays.
      if (!std::all_of(board.begin(), board.end(), domain::isValidMatch)) continue;
      best = std::move(board);
      bestCost = cost;
    }
    // None when no repetition gave a valid board.
    return best;
  }

 private:
  struct PinnedGame {
    const CourtMatch* game;
    People kept{};  // by slot; null where the slot is chosen anew
  };

  // A kept player as the roster has them now, or the game's copy when gone.
  const Participant* keptRecord(const CourtMatch& game, std::size_t slot) const {
    // Slots 0 and 1 are team A, 2 and 3 team B.
    const domain::PlayerRef& copy = slot < 2 ? game.teamA[slot] : game.teamB[slot - 2];
    const Participant* present = findParticipant(input_.roster, copy.id);
    return present ? present : &copy;
  }

  // Ascending by priority plus a fresh tie-breaker of up to 20 points.
  std::vector<const Candidate*> ordered(const std::vector<const Candidate*>& candidates) {
    std::vector<std::pair<double, const Candidate*>> keyed;
    keyed.reserve(candidates.size());
    for (const Candidate* c : candidates) {
      // Each call draws new keys, so each try, and each gender list within a try, gets its own
      // order.
      keyed.emplace_back(c->priority + random_.next() * kPoolTieBreakerRange, c);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Candidate*> order;
    order.reserve(keyed.size());
    for (const auto& [key, c] : keyed) order.push_back(c);
    return order;
  }

  bool repetition(double& cost) {
    // Pinned games are refilled before the free courts, taking from the front of this order;
    // shuffling them stops any one pinned game from always choosing first.
    std::vector<const Candidate*> remaining = ordered(poolEntries_);
    std::vector<std::size_t> gameOrder(pinnedGames_.size());
    std::iota(gameOrder.begin(), gameOrder.end(), 0);
    shuffleInPlace(std::span(gameOrder), random_);
    for (const std::size_t g : gameOrder) {
      if (!refill(pinnedGames_[g], remaining, cost)) return false;
    }
    return fillFreeCourts(remaining, cost);
  }

  // Takes the first `count` participants of the gender from the front of `remaining`.
  static bool take(std::vector<const Candidate*>& remaining, Gender gender, int count,
                   std::vector<const Participant*>& taken) {
    // Scans from the front, skipping the other gender, and erases each taken player so no later
    // game reuses them. After a false return the try is abandoned, and `remaining` goes with it.
    for (auto it = remaining.begin(); it != remaining.end() && count > 0;) {
      if ((*it)->player->gender != gender) {
        ++it;
        continue;
      }
      taken.push_back((*it)->player);
      it = remaining.erase(it);
      --count;
    }
    return count == 0;
  }

  bool refill(const PinnedGame& pinned, std::vector<const Candidate*>& remaining, double& cost) {
    const CourtMatch& game = *pinned.game;
    // A game without a type cannot be refilled, which fails this try.
    if (!game.gameType) return false;
    const GameType type = *game.gameType;
    // A men's game needs 4 men, a mixed game 2 and 2, a women's game 4 women.
    int menNeeded = type == GameType::Mens ? 4 : type == GameType::Mixed ? 2 : 0;
    int womenNeeded = 4 - menNeeded;
    int kept = 0;
    for (const Participant* p : pinned.kept) {
      if (!p) continue;
      ++kept;
      (p->gender == Gender::Man ? menNeeded : womenNeeded) -= 1;
    }
    // Too many kept players of one gender make the game's type impossible.
    if (menNeeded < 0 || womenNeeded < 0) return false;
    std::vector<const Participant*> taken;
    if (!take(remaining, Gender::Man, menNeeded, taken) ||
        !take(remaining, Gender::Woman, womenNeeded, taken)) {
      return false;
    }
    // People 0..3: the kept ones in slot order, then the taken ones.
    People people{};
    // With players kept in slots 1 and 2, people 0 and 1 are those two, slotOf is {-1, 0, 1, -1},
    // and the taken ones become people 2 and 3.
    std::array<int, 4> slotOf{};  // person in each slot; -1 where a taken one goes
    std::size_t next = 0;
    for (std::size_t slot = 0; slot < 4; ++slot) {
      slotOf[slot] = pinned.kept[slot] ? static_cast<int>(next) : -1;
      if (pinned.kept[slot]) people[next++] = pinned.kept[slot];
    }
    std::vector<int> takenPeople;
    for (const Participant* p : taken) {
      takenPeople.push_back(static_cast<int>(next));
      people[next++] = p;
    }
    const Four four(people, pairs_);
    // Who the four are settles the type, the repeats and the overlap; only the
    // arrangement is left to the tries.
    if (four.type() != type) return false;
    // Three kept players already share three ids with this court's current game, so the overlap
    // check runs only when fewer are kept.
    if (kept < 3 && overlapsPrevious(four.ids, previous_)) return false;
    const double repeats = quartetRepeats(four.ids, quartets_);
    // A four that met twice or more is refused; one earlier meeting is allowed but priced with
    // kRepeatedFourCost.
    if (repeats >= 2) return false;

    std::optional<formulas::SplitOption> best;
    double bestCost = std::numeric_limits<double>::infinity();
    // Tries only shuffle the taken people among the open slots; kept players never leave their
    // slot or team.
    for (int t = 0; t < kPlacementTries; ++t) {
      shuffleInPlace(std::span(takenPeople), random_);
      std::array<int, 4> arrangement = slotOf;
      std::size_t fill = 0;
      for (int& person : arrangement) {
        if (person < 0) person = takenPeople[fill++];
      }
      const auto gender = [&](int slot) { return people[arrangement[slot]]->gender; };
      // In a mixed game each team needs one man and one woman, and other arrangements are skipped.
      if (type == GameType::Mixed && (gender(0) == gender(1) || gender(2) == gender(3))) continue;
      const formulas::SplitOption split{arrangement[0], arrangement[1], arrangement[2],
                                        arrangement[3]};
      const double placed = repeats * kRepeatedFourCost + four.cost(split);
      if (!best || placed < bestCost) {
        best = split;
        bestCost = placed;
      }
    }
    // Every try was skipped, as when two kept men sit on one team of a mixed game.
    if (!best) return false;
    drafts_.push_back(
        Draft{game.courtNumber,
              type,
              {people[best->a0], people[best->a1], people[best->b0], people[best->b1]}});
    // The repeat price and the best arrangement's cost add to the try's total.
    cost += bestCost;
    return true;
  }

  bool fillFreeCourts(const std::vector<const Candidate*>& remaining, double& cost) {
    std::vector<const Candidate*> men;
    std::vector<const Candidate*> women;
    for (const Candidate* c : remaining) {
      (c->player->gender == Gender::Man ? men : women).push_back(c);
    }
    auto patterns = enumeratePatterns(static_cast<int>(men.size()), static_cast<int>(women.size()),
                                      static_cast<int>(freeCourts_.size()));
    // Shuffling before the stable sort by total picks at random among the patterns that fill the
    // most courts.
    shuffleInPlace(std::span(patterns), random_);
    std::stable_sort(patterns.begin(), patterns.end(),
                     [](const auto& a, const auto& b) { return a.total > b.total; });
    // No staffable pattern, or no free court, leaves those courts without drafts; the try still
    // succeeds and materialise writes free-court records.
    if (patterns.empty()) return true;
    const CourtPattern& pattern = patterns.front();
    const auto menOrder = ordered(men);
    const auto womenOrder = ordered(women);
    std::vector<GameType> types;
    types.insert(types.end(), static_cast<std::size_t>(pattern.mens), GameType::Mens);
    types.insert(types.end(), static_cast<std::size_t>(pattern.womens), GameType::Womens);
    types.insert(types.end(), static_cast<std::size_t>(pattern.mixed), GameType::Mixed);
    // Shuffled so which free court gets which type varies from try to try.
    shuffleInPlace(std::span(types), random_);
    std::size_t man = 0;
    std::size_t woman = 0;
    for (std::size_t k = 0; k < types.size(); ++k) {
      const GameType type = types[k];
      People group{};
      std::size_t filled = 0;
      // Cursors are shared across games, so each gender is taken in key order over all new games.
      const auto takeFrom = [&](const std::vector<const Candidate*>& order, std::size_t& at,
                                std::size_t count) {
        for (std::size_t i = 0; i < count && at < order.size(); ++i) {
          group[filled++] = order[at++]->player;
        }
      };
      if (type == GameType::Mens) takeFrom(menOrder, man, 4);
      if (type == GameType::Womens) takeFrom(womenOrder, woman, 4);
      if (type == GameType::Mixed) {
        takeFrom(menOrder, man, 2);
        takeFrom(womenOrder, woman, 2);
      }
      if (filled < 4) return false;
      const Four four(group, pairs_);
      // An overlap or a repeat here fails the whole try, not just this court.
      if (overlapsPrevious(four.ids, previous_)) return false;
      const double repeats = quartetRepeats(four.ids, quartets_);
      if (repeats >= 2) return false;
      const auto [split, gameCost] = four.bestSplit(type == GameType::Mixed);
      drafts_.push_back(
          Draft{freeCourts_[k],
                type,
                {group[split.a0], group[split.a1], group[split.b0], group[split.b1]}});
      cost += repeats * kRepeatedFourCost + gameCost;
    }
    return true;
  }

  // The try's board: courts in play as they are, every other court its new game or,
  // where the players ran out, a free-court record.
  std::vector<CourtMatch> materialise() const {
    // One record per current match, in that order. Every court that is not fixed, pinned or free,
    // gets a new id from roundId_ and its court number.
    std::vector<CourtMatch> board;
    for (const auto& current : input_.matches) {
      if (fixed_.count(current.courtNumber)) {
        board.push_back(current);
        continue;
      }
      const int court = current.courtNumber;
      const auto draft = std::find_if(drafts_.begin(), drafts_.end(),
                                      [court](const Draft& d) { return d.court == court; });
      CourtMatch game = domain::freeCourt(domain::gameIdForCourt(roundId_, court), court);
      game.roundId = roundId_;
      // A court with no draft stays a free-court record.
      if (draft != drafts_.end()) {
        game.status = domain::MatchStatus::Playing;
        game.gameType = draft->type;
        game.teamA = {*draft->slots[0], *draft->slots[1]};
        game.teamB = {*draft->slots[2], *draft->slots[3]};
      }
      board.push_back(std::move(game));
    }
    return board;
  }

  const PartialRematchInput& input_;
  platform::Random& random_;
  std::vector<CourtMatch> context_;
  Groups previous_;
  PairCounts pairs_;
  QuartetCounts quartets_;
  std::set<int> fixed_;
  std::vector<PinnedGame> pinnedGames_;
  std::vector<int> freeCourts_;
  std::vector<Candidate> pool_;
  std::vector<const Candidate*> poolEntries_;  // pool order
  std::string roundId_;
  std::vector<Draft> drafts_;  // of the present try
};

}  // namespace

std::optional<std::vector<CourtMatch>> pinnedPartialRematch(const PartialRematchInput& input,
                                                            platform::Random& random) {
  return PartialRematch(input, random).run();
}

}  // namespace plumora::matching
