/*
 * Builds one fixed club evening for benchmarks: a roster, court numbers 1 to kCourts, court
 * settings, a history of completed games laid out in rounds, and a board of current and queued
 * games. NDEBUG picks the size, so Release builds get the large set and other builds the small
 * one. history() and board() index into the vector that roster() returns and wrap around
 * kParticipants, so that roster must come first. kNow is worked out from the history, so it falls
 * just after the last recorded game.
 */
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "domain/records.h"
#include "platform/random.h"

// A large club evening for benchmarks: 400 participants, 20 courts and 10 000 completed
// games in Release; a small one in the sanitized test build, whose smoke run only
// checks that each benchmark works.
namespace plumora::testing::large {

#ifdef NDEBUG
inline constexpr int kParticipants = 400;
inline constexpr int kCourts = 20;
inline constexpr int kHistory = 10'000;
#else
inline constexpr int kParticipants = 40;
inline constexpr int kCourts = 4;
inline constexpr int kHistory = 200;
#endif
inline constexpr domain::Millis kStart = 1'700'000'000'000;
// kHistory divides evenly by kCourts in both builds. In Release that gives 500 rounds, so kNow is
// kStart + 30 000 000 ms. The last round, 499, ends at kStart + 29 940 000 ms, which leaves kNow
// one minute later.
inline constexpr domain::Millis kNow = kStart + kHistory / kCourts * 60'000;

inline std::vector<domain::Participant> roster() {
  // The fixed seed gives the same sequence of draws on every run, so genders and grades repeat
  // from one benchmark run to the next.
  platform::Mulberry32 random(20240612);
  std::vector<domain::Participant> people;
  for (int n = 0; n < kParticipants; ++n) {
    domain::Participant p;
    p.id = "1700000000000-" + std::to_string(n) + "k3j9x2q";
    p.name = "참가자" + std::to_string(n);
    p.gender = random.next() < 0.5 ? domain::Gender::Man : domain::Gender::Woman;
    // While next() is in [0, 1), floor(next() * 6) gives an index from 0 to 5 into kAllGrades.
    p.grade = domain::kAllGrades[static_cast<std::size_t>(std::floor(random.next() * 6))];
    // Everyone joins and becomes available at kStart, so nobody's join time orders them apart.
    p.joinedAt = p.availableSince = kStart;
    people.push_back(p);
  }
  return people;
}

inline std::vector<int> courtNumbers() {
  std::vector<int> numbers;
  for (int c = 1; c <= kCourts; ++c) numbers.push_back(c);
  return numbers;
}

inline domain::CourtSettings settings() {
  // The timestamp is one millisecond before kStart, so it comes before every participant's
  // joinedAt.
  return domain::CourtSettings{kCourts, courtNumbers(), domain::ShuttleMode::Collect, kStart - 1,
                               "session-bench"};
}

// Rounds of 20 games; each round takes 80 different participants.
inline std::vector<domain::CompletedGame> history(const std::vector<domain::Participant>& people) {
  std::vector<domain::CompletedGame> games;
  for (int g = 0; g < kHistory; ++g) {
    const int round = g / kCourts;
    // Each round takes 4 * kCourts consecutive roster slots, and each court takes 4 of them. In
    // Release, g = 45 is round 2 on slot 5, so first = 160 + 20 = 180 and the players are 180 to
    // 183. Round 5 starts at 400, which wraps to 0.
    const int first = round * 4 * kCourts + (g % kCourts) * 4;
    const auto at = [&](int k) {
      return people[static_cast<std::size_t>((first + k) % kParticipants)];
    };
    domain::CompletedGame game;
    game.id = "history-" + std::to_string(g);
    game.roundId = "round-" + std::to_string(round);
    game.matchId = game.roundId + "-court-" + std::to_string(1 + g % kCourts);
    game.courtNumber = 1 + g % kCourts;
    game.gameType = domain::GameType::Mixed;
    game.teamA = {at(0), at(1)};
    game.teamB = {at(2), at(3)};
    // Each game lasts 15 minutes, but rounds end one minute apart, so the games of neighbouring
    // rounds overlap in time. Round 0 starts before kStart.
    game.startedAt = kStart + round * 60'000 - 900'000;
    game.endedAt = game.completedAt = kStart + round * 60'000;
    games.push_back(std::move(game));
  }
  return games;
}

// A READY game on every court and `waiting` games behind each, players taken in turn.
inline std::pair<std::vector<domain::CourtMatch>, domain::CourtQueues> board(
    const std::vector<domain::Participant>& people, int waiting) {
  std::vector<domain::CourtMatch> current;
  domain::CourtQueues queues;
  int next = 0;
  // The lambda captures `next` by reference, so every game it makes takes the next four players in
  // turn from one shared counter.
  const auto game = [&](const std::string& id, int court) {
    domain::CourtMatch g;
    g.id = id;
    g.roundId = id + "-round";
    g.courtNumber = court;
    g.status = domain::MatchStatus::Playing;
    g.gameType = domain::GameType::Mixed;
    for (int k = 0; k < 4; ++k) {
      (k < 2 ? g.teamA : g.teamB)
          .push_back(people[static_cast<std::size_t>(next++ % kParticipants)]);
    }
    return g;
  };
  // The current games use the first 4 * kCourts players and the queued games follow after them.
  // With waiting = 4 in Release, 20 * 4 * 5 = 400 players fill the roster exactly; any larger
  // `waiting` starts reusing players.
  for (int c = 1; c <= kCourts; ++c) current.push_back(game("current-" + std::to_string(c), c));
  for (int c = 1; c <= kCourts; ++c) {
    for (int k = 0; k < waiting; ++k)
      queues[c].push_back(game("queued-" + std::to_string(c * 10 + k), c));
  }
  return {current, queues};
}

}  // namespace plumora::testing::large
