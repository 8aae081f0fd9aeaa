#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "domain/game_rules.h"
#include "domain/json_codec.h"
#include "domain/records.h"

// Readable failure output: records print as their JSON.
namespace plumora::domain {
inline void PrintTo(const Participant& value, std::ostream* os) { *os << toJson(value).dump(); }
inline void PrintTo(const CourtMatch& value, std::ostream* os) { *os << toJson(value).dump(); }
inline void PrintTo(const MatchBoard& value, std::ostream* os) { *os << toJson(value).dump(); }
inline void PrintTo(const CourtSettings& value, std::ostream* os) { *os << toJson(value).dump(); }
}  // namespace plumora::domain

// Fixed presents for tests, brought in with a using-declaration so that test files
// built together share one definition.
namespace plumora::testing::fixed_time {
// 2023-11-14 22:13:20 UTC.
inline constexpr domain::Millis kNow = 1'700'000'000'000;
}  // namespace plumora::testing::fixed_time
namespace plumora::testing::evening_time {
// Wednesday 2023-11-15, 19:05 in Seoul: an evening at the club.
inline constexpr domain::Millis kNow = 1'700'042'700'000;
}  // namespace plumora::testing::evening_time

// Small builders for tests: players and games with only the fields a rule reads.
namespace plumora::testing {

inline domain::Participant player(std::string id, domain::Gender gender,
                                  domain::Grade grade = domain::Grade::C) {
  domain::Participant p;
  p.id = id;
  p.name = "선수-" + id;
  p.gender = gender;
  p.grade = grade;
  return p;
}

inline domain::Participant man(std::string id, domain::Grade grade = domain::Grade::C) {
  return player(std::move(id), domain::Gender::Man, grade);
}

inline domain::Participant woman(std::string id, domain::Grade grade = domain::Grade::C) {
  return player(std::move(id), domain::Gender::Woman, grade);
}

// The participant with a shuttle contribution: how many are asked of them, how many
// they handed in, and the state of the check.
inline domain::Participant contributing(domain::Participant p, int required, int submitted,
                                        domain::ShuttleStatus status) {
  p.shuttleRequired = required;
  p.shuttleSubmitted = submitted;
  p.shuttleStatus = status;
  return p;
}

// Men m1..m{men}, then women w1..w{women}, all grade C and available.
inline std::vector<domain::Participant> menAndWomen(int men, int women) {
  std::vector<domain::Participant> people;
  for (int i = 1; i <= men; ++i) people.push_back(man("m" + std::to_string(i)));
  for (int i = 1; i <= women; ++i) people.push_back(woman("w" + std::to_string(i)));
  return people;
}

inline domain::CourtMatch game(std::string id, int court, std::vector<domain::Participant> teamA,
                               std::vector<domain::Participant> teamB) {
  domain::CourtMatch g;
  g.id = std::move(id);
  g.roundId = "round-test";
  g.courtNumber = court;
  g.status = domain::MatchStatus::Playing;
  g.teamA = std::move(teamA);
  g.teamB = std::move(teamB);
  std::vector<domain::Participant> all = g.teamA;
  all.insert(all.end(), g.teamB.begin(), g.teamB.end());
  g.gameType = domain::automaticGameType(all);
  return g;
}

// A mixed game whose four players are named after `tag`: a{tag}, b{tag}, c{tag}, d{tag}.
inline domain::CourtMatch mixedGame(std::string id, int court, const std::string& tag) {
  return game(std::move(id), court, {man("a" + tag), woman("b" + tag)},
              {man("c" + tag), woman("d" + tag)});
}

inline domain::CourtMatch directGame(std::string id, int court,
                                     std::vector<domain::Participant> teamA,
                                     std::vector<domain::Participant> teamB) {
  domain::CourtMatch g = game(std::move(id), court, std::move(teamA), std::move(teamB));
  g.origin = domain::MatchOrigin::Manual;
  g.gameType = domain::manualGameType(domain::playersOf(g));
  return g;
}

}  // namespace plumora::testing
