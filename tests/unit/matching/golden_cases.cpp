/*
 * Builds the golden cases deterministically from their numbers alone. goldenMatchCase seeds a Dice
 * from the case number and draws a search seed. It then either fills one of the fixed edge cases,
 * or draws a pool, a court count, a history with partner, opponent and quartet counts and previous
 * groups, and sometimes an attempt limit, adding each choice to the label. goldenSimulationCases
 * lists fixed simulator setups, simulateArgs turns one into flags, and digestOf hashes request
 * text. Every draw comes from the one Dice in a fixed order, so adding, removing or reordering a
 * draw shifts every later value and changes the recorded outputs.
 */
#include "golden_cases.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "builders.h"
#include "matching/pair_counts.h"
#include "matching/pair_keys.h"
#include "matching/priority.h"
#include "platform/random.h"

namespace plumora::testing {
namespace {

using matching::MatchingPlayer;
using matching::MatchingRequest;

// The cases' own dice; the search draws from a generator of its own.
class Dice {
 public:
  // Mulberry32 gives the same sequence for the same seed, which is what makes each case
  // reproducible.
  explicit Dice(std::uint32_t seed) : random_(seed) {}
  double unit() { return random_.next(); }
  // A whole number from `least` to `most`, both included.
  int between(int least, int most) {
    // Scales a unit draw onto most - least + 1 equal slots. For between(1, 3), a draw of 0.7 gives
    // floor(2.1) = 2, so the result is 3. The result stays in range only while unit() stays below
    // 1.
    return least + static_cast<int>(std::floor(unit() * (most - least + 1)));
  }
  bool chance(double p) { return unit() < p; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    // items must not be empty: for an empty vector between(0, -1) yields 0, and items[0] is read.
    return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
  }
  template <typename T>
  void shuffle(std::vector<T>& items) {
    // Walks from the last item down, swapping each with one at or before it, so every order is
    // reachable; a vector of 0 or 1 items is left as is.
    for (std::size_t i = items.size(); i-- > 1;) {
      std::swap(items[i], items[static_cast<std::size_t>(between(0, static_cast<int>(i)))]);
    }
  }

 private:
  platform::Mulberry32 random_;
};

// goldenMatchCase casts a draw from 0 to 6 to this enum, so the seven modes must keep their
// positions.
enum class PriorityMode { Zero, Simulator, Uniform, Fractional, Tenths, Program, Extreme };

const char* nameOf(PriorityMode mode) {
  switch (mode) {
    case PriorityMode::Zero: return "all-zero priorities";
    case PriorityMode::Simulator: return "simulator priorities";
    case PriorityMode::Uniform: return "whole priorities 0-1000";
    case PriorityMode::Fractional: return "fractional priorities";
    case PriorityMode::Tenths: return "tenths priorities";
    case PriorityMode::Program: return "program priorities with tie-breakers";
    case PriorityMode::Extreme: return "extreme priorities";
  }
  return "";
}

// About 12% of cases get 0 to 12 players, 25% get 13 to 40, 25% get 41 to 120, 20% get 121 to 250,
// 10% get 251 to 399, and the last 8% exactly 400.
int playerCountFor(Dice& dice) {
  const double bucket = dice.unit();
  if (bucket < 0.12) return dice.between(0, 12);
  if (bucket < 0.37) return dice.between(13, 40);
  if (bucket < 0.62) return dice.between(41, 120);
  if (bucket < 0.82) return dice.between(121, 250);
  if (bucket < 0.92) return dice.between(251, 399);
  return 400;
}

// Style 0 gives short ids. The others give long numeric ids, non-ASCII ids and ids holding the
// pair-key separator.
std::string idFor(int style, int i) {
  switch (style) {
    case 0: return "p" + std::to_string(i);
    case 1: return "sim-1700000000000-" + std::to_string(i);
    case 2: return "선수" + std::to_string(i);
    default: return "club::" + std::to_string(i);  // ids may hold the key separator
  }
}

// games is the player's opportunityCount, so it can be negative when poolFor subtracts 3.
double priorityFor(PriorityMode mode, Dice& dice, std::int64_t games) {
  switch (mode) {
    case PriorityMode::Zero: return 0;
    case PriorityMode::Simulator: {
      matching::FairnessStats s;
      s.completedGames = static_cast<int>(games);
      s.consecutiveGames = dice.chance(0.5) ? 0 : dice.between(1, 3);
      // Rests are drawn only for a player with no current run of games, so a player never has both
      // a run of games and a run of rests.
      s.consecutiveRests = s.consecutiveGames ? 0 : dice.between(0, 3);
      s.waitMinutes = s.consecutiveRests * 18;
      return matching::priorityScore(s);
    }
    // Whole numbers from 0 to 1000, since floor of a draw times 1001 tops out at 1000.
    case PriorityMode::Uniform: return std::floor(dice.unit() * 1001);
    case PriorityMode::Fractional: return dice.unit() * 2000 - 500;
    case PriorityMode::Tenths: return dice.between(0, 40) * 0.1;
    case PriorityMode::Program: {
      matching::FairnessStats s;
      s.completedGames = static_cast<int>(games);
      s.scheduledGames = dice.between(0, 2);
      s.consecutiveGames = dice.chance(0.6) ? 0 : dice.between(1, 2);
      s.consecutiveRests = s.consecutiveGames ? 0 : dice.between(0, 3);
      s.waitMinutes = dice.between(0, 150) + s.consecutiveRests * 15;
      // A tie-breaker below 0.001 separates equal scores without outweighing any whole-number
      // difference.
      s.randomTieBreaker = dice.unit() * 0.001;
      return matching::priorityScore(s);
    }
    case PriorityMode::Extreme: {
      // Each value is used as is or tripled, so 1e300 becomes 3e300, which still fits in a double.
      const std::vector<double> values{1e300, -1e300, 1e15,   -1e15,
                                       0,     0.5,    1e-300, 9007199254740993.0};
      return dice.pick(values) * (dice.chance(0.5) ? 1 : 3);
    }
  }
  return 0;
}

std::vector<MatchingPlayer> poolFor(Dice& dice, int count, PriorityMode mode, int idStyle) {
  // 0.5 is listed three times, so an even split is drawn a third of the time, and all-women or
  // all-men pools each a ninth.
  const double manShare = dice.pick(std::vector<double>{0, 0.1, 0.3, 0.5, 0.5, 0.5, 0.7, 0.9, 1});
  const int gradeSpan = dice.pick(std::vector<int>{1, 2, 3, 6, 6, 6});
  // gradeFrom + gradeSpan - 1 never exceeds 5: a span of 3 starts at 0 to 3, so a start of 3 gives
  // grade indexes 3 to 5.
  const int gradeFrom = dice.between(0, 6 - gradeSpan);
  const int mostGames = dice.pick(std::vector<int>{0, 0, 1, 3, 6, 12});
  const bool negativeCounts = dice.chance(0.04);
  std::vector<MatchingPlayer> players;
  for (int i = 1; i <= count; ++i) {
    MatchingPlayer p;
    p.id = idFor(idStyle, i);
    p.gender = dice.unit() < manShare ? domain::Gender::Man : domain::Gender::Woman;
    p.grade =
        domain::kAllGrades[static_cast<std::size_t>(gradeFrom + dice.between(0, gradeSpan - 1))];
    // In about 4% of pools every count is shifted down by 3, giving counts from -3.
    p.opportunityCount = dice.between(0, mostGames) - (negativeCounts ? 3 : 0);
    p.priority = priorityFor(mode, dice, p.opportunityCount);
    players.push_back(p);
  }
  return players;
}

// Past rounds of random fours, oldest first, with a few ids no longer in the pool.
std::vector<matching::Lineup> historyFor(Dice& dice, const std::vector<MatchingPlayer>& players,
                                         int rounds, int courts) {
  // The three left- ids are added to the shuffle, so past games can name players no longer in the
  // pool.
  std::vector<std::string> ids;
  for (const auto& p : players) ids.push_back(p.id);
  for (int i = 0; i < 3; ++i) ids.push_back("left-" + std::to_string(i));
  std::vector<matching::Lineup> games;
  for (int r = 0; r < rounds; ++r) {
    dice.shuffle(ids);
    // A round fills at most as many courts as there are complete fours: 10 ids on 5 courts give 2
    // games.
    const int games_this_round = std::min(courts, static_cast<int>(ids.size()) / 4);
    for (int g = 0; g < games_this_round; ++g) {
      const auto at = ids.begin() + 4 * g;
      games.push_back(
          matching::Lineup{"round-" + std::to_string(r), {at[0], at[1]}, {at[2], at[3]}});
    }
    // Sometimes a round also gets a lineup of one player against an empty side, so the counts are
    // built from an incomplete game too.
    if (dice.chance(0.1))
      games.push_back(matching::Lineup{"round-" + std::to_string(r), {ids[0]}, {}});
  }
  return games;
}

// Fours that met once or twice, drawn among the most urgent players so that they bite.
void addRepeatedFours(Dice& dice, MatchingRequest& request, int howMany) {
  // Pointers into request.players stay valid because the vector is not changed while urgent is in
  // use.
  std::vector<const MatchingPlayer*> urgent;
  for (const auto& p : request.players) urgent.push_back(&p);
  std::stable_sort(urgent.begin(), urgent.end(),
                   [](const auto* a, const auto* b) { return a->priority < b->priority; });
  // Keeps at most twelve players, in ascending priority with ties in pool order, since stable_sort
  // keeps equal items in place.
  urgent.resize(std::min<std::size_t>(urgent.size(), 12));
  if (urgent.size() < 4) return;
  for (int i = 0; i < howMany; ++i) {
    dice.shuffle(urgent);
    const auto key =
        matching::quartetKey({urgent[0]->id, urgent[1]->id, urgent[2]->id, urgent[3]->id});
    // Each count is 1 or 2; drawing the same four again overwrites its count and does not add to
    // it.
    request.quartetCounts[*key] = dice.between(1, 2);
  }
}

void addPreviousGroups(Dice& dice, MatchingRequest& request,
                       const std::vector<matching::Lineup>& history) {
  // In about 70% of cases with history, the previous groups are the games of the last round id,
  // each as one list of both sides.
  if (!history.empty() && dice.chance(0.7)) {
    const std::string last = history.back().roundId;
    for (const auto& game : history) {
      if (game.roundId != last) continue;
      std::vector<std::string> group = game.teamA;
      group.insert(group.end(), game.teamB.begin(), game.teamB.end());
      request.previousGroups.push_back(group);
    }
    return;
  }
  const int groups = dice.between(0, 4);
  for (int g = 0; g < groups && !request.players.empty(); ++g) {
    std::vector<std::string> group;
    const int size = dice.pick(std::vector<int>{3, 4, 4, 4, 5});
    // Picks with replacement, so a group can name the same player twice; with an extra unknown id
    // it can hold up to six.
    for (int i = 0; i < size; ++i) group.push_back(dice.pick(request.players).id);
    if (dice.chance(0.2)) group.push_back("someone-else");
    request.previousGroups.push_back(group);
  }
}

void addHistory(Dice& dice, MatchingRequest& request, std::string& label) {
  // 0 appears twice among seven choices, so about two cases in seven have no history.
  const int rounds = dice.pick(std::vector<int>{0, 0, 1, 3, 8, 40, 40});
  if (rounds > 0) {
    const auto history = historyFor(dice, request.players, rounds, dice.between(1, 20));
    auto pairs = matching::countPairings(history);
    request.partnerCounts = std::move(pairs.partners);
    request.opponentCounts = std::move(pairs.opponents);
    request.quartetCounts = matching::countQuartets(history);
    addPreviousGroups(dice, request, history);
    label += ", " + std::to_string(rounds) + (rounds == 1 ? " round" : " rounds") + " of history";
  } else {
    addPreviousGroups(dice, request, {});
  }
  if (dice.chance(0.25)) {
    addRepeatedFours(dice, request, dice.between(1, 30));
    label += ", repeated fours";
  }
  // The negative count goes only into a non-empty partner map.
  if (dice.chance(0.05) && !request.partnerCounts.empty()) {
    request.partnerCounts.begin()->second = -250.5;
    label += ", a negative count";
  }
}

// A few requests that sit on an edge of the rules rather than at random.
bool edgeCase(int number, GoldenMatchCase& c) {
  // Only numbers 1 to 7 are edge cases; the Dice has already drawn their seed, so these still get
  // varied seeds.
  switch (number) {
    case 1:
      c.label = "empty pool";
      c.request.courtCount = 2;
      return true;
    case 2:
      c.label = "no courts";
      c.request = requestOf(pool(8, 8), 0);
      return true;
    case 3:
      c.label = "three men and a woman";
      c.request = requestOf(pool(3, 1), 3);
      return true;
    case 4:
      c.label = "the only four met twice";
      c.request = requestOf(pool(2, 2), 1);
      c.request.quartetCounts["m1::m2::w1::w2"] = 2;
      return true;
    case 5:
      c.label = "the only four met once";
      c.request = requestOf(pool(2, 2), 1);
      c.request.quartetCounts["m1::m2::w1::w2"] = 1;
      return true;
    case 6:
      c.label = "a previous game holds three of the four";
      c.request = requestOf(pool(2, 2), 1);
      c.request.previousGroups = {{"m1", "w2", "m2", "x"}};
      return true;
    case 7:
      c.label = "one attempt per pattern, 400 players on 20 courts";
      c.request = requestOf(pool(200, 200), 20);
      c.request.attemptsPerPattern = 1;
      return true;
    default: return false;
  }
}

}  // namespace

// The case number times the multiplier wraps modulo 2^32 as an unsigned value, which spreads
// nearby numbers to distant seeds.
GoldenMatchCase goldenMatchCase(int number) {
  GoldenMatchCase c;
  c.number = number;
  Dice dice(static_cast<std::uint32_t>(number) * 2654435761u);
  // About 10% of seeds are negative, from -1 to -1000000; the rest are whole numbers from 0 up to
  // just below 2^32.
  c.seed = dice.chance(0.1) ? -static_cast<std::int64_t>(dice.between(1, 1000000))
                            : static_cast<std::int64_t>(dice.unit() * 4294967296.0);
  if (edgeCase(number, c)) return c;
  const int count = playerCountFor(dice);
  const auto mode = static_cast<PriorityMode>(dice.between(0, 6));
  const int idStyle = dice.chance(0.85) ? 0 : dice.between(1, 3);
  c.request.players = poolFor(dice, count, mode, idStyle);
  // About 3% of drawn cases have no courts; the rest have 1 to 20.
  c.request.courtCount = dice.chance(0.03) ? 0 : dice.between(1, 20);
  c.label = std::to_string(count) + " players, " + std::to_string(c.request.courtCount) +
            " courts, " + nameOf(mode);
  addHistory(dice, c.request, c.label);
  if (dice.chance(0.12)) {
    // 1000 attempts are offered only to pools of at most 40 players.
    c.request.attemptsPerPattern = count <= 40 ? dice.pick(std::vector<int>{1, 7, 50, 1000})
                                               : dice.pick(std::vector<int>{1, 7, 50});
    c.label += ", " + std::to_string(*c.request.attemptsPerPattern) + " attempts";
  }
  return c;
}

std::vector<GoldenSimulationCase> goldenSimulationCases() {
  struct Row {
    int participants;
    std::vector<int> courts;
    int rounds;
    std::int64_t seed;
  };
  // Each row gives participants, court numbers, rounds and seed. Seeds include negative ones and
  // one above 2^32, to test how they are narrowed.
  const std::vector<Row> rows{
      {4, {1}, 50, 11},
      {8, {1}, 50, 1700000000000},
      {8, {2, 1}, 50, 3},
      {12, {1, 2, 3}, 50, 42},
      {16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 50, 5},
      {20, {1, 2, 3, 4}, 50, -77},
      {24, {3, 5, 7}, 50, 1234},
      {33, {1, 2, 3, 4, 5, 6, 7, 8}, 50, 4294967297},
      {40, {2, 4, 6, 8, 10, 12}, 50, 99},
      {60, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 50, 2024},
      {80, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 30, 8},
      {100, {1, 2, 3, 4, 5}, 50, 1700000000123},
      {150, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 8, 17},
      {150, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 8, 20},
      {160, {1, 2, 3, 4}, 50, 160},
      {200, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, 200},
      {250, {5, 6, 7, 8, 9, 10, 11, 12}, 15, 250},
      {400, {1, 2, 3, 4}, 50, 1700000000000},
      {400, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, 409},
      {400, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 5, 420},
  };
  std::vector<GoldenSimulationCase> cases;
  for (const auto& row : rows) {
    GoldenSimulationCase c;
    // Numbers follow row order from 1, so inserting a row renumbers every row after it.
    c.number = static_cast<int>(cases.size()) + 1;
    c.setup = matching::SimulationSetup{row.participants, row.courts, row.rounds, row.seed};
    cases.push_back(c);
  }
  return cases;
}

std::string simulateArgs(const GoldenSimulationCase& c) {
  std::string courts;
  // Court numbers are joined with commas, so {2, 1} becomes "2,1".
  for (const int n : c.setup.courtNumbers)
    courts += (courts.empty() ? "" : ",") + std::to_string(n);
  return "simulate --participants " + std::to_string(c.setup.participantCount) + " --courts " +
         courts + " --rounds " + std::to_string(c.setup.rounds) + " --seed " +
         std::to_string(c.setup.seed);
}

std::string digestOf(const std::string& text) {
  // Each byte is XORed in before the multiply, the FNV-1a order; the hash wraps modulo 2^64.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  }
  // 16 zero-padded hex digits plus the terminating null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

}  // namespace plumora::testing
