#pragma once

#include "console_fixture.h"

// An evening on three courts where court 1 has ended and its next game cannot go on
// court: it holds m5, who plays on court 2. A ready game waits behind it, and court
// 2's first waiting game is a direct game short of two players (the inbox's).
namespace plumora::screens::testing {

inline domain::Participant rosterPerson(const std::vector<domain::Participant>& roster,
                                        const std::string& id) {
  for (const auto& p : roster) {
    if (p.id == id) return p;
  }
  return {};
}

inline domain::CourtMatch gameOfIds(const std::vector<domain::Participant>& roster, std::string id,
                                    int court, const std::vector<std::string>& ids) {
  std::vector<domain::Participant> a, b;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    (i < 2 ? a : b).push_back(rosterPerson(roster, ids[i]));
  }
  return plumora::testing::game(std::move(id), court, std::move(a), std::move(b));
}

inline void storeBlockedEvening(ConsoleHarness& console) {
  console.storeEvening({1, 2, 3});
  auto roster = plumora::testing::menAndWomen(16, 4);
  for (auto& p : roster) p.joinedAt = p.availableSince = ConsoleHarness::kNow - 1'800'000;
  Json players = Json::array();
  for (const auto& p : roster) players.push_back(domain::toJson(p));
  console.storeJson(keys::kPlayers, players);

  auto done = gameOfIds(roster, "g1", 1, {"m1", "m2", "m3", "m4"});
  done.startedAt = ConsoleHarness::kNow - 1'200'000;
  done.endedAt = ConsoleHarness::kNow - 60'000;
  done.awaitingNextPromotion = true;
  auto playing2 = gameOfIds(roster, "g2", 2, {"m5", "m6", "m7", "m8"});
  playing2.startedAt = ConsoleHarness::kNow - 600'000;
  auto playing3 = gameOfIds(roster, "g3", 3, {"m9", "m10", "m11", "m12"});
  playing3.startedAt = ConsoleHarness::kNow - 900'000;
  auto short2 = gameOfIds(roster, "short", 2, {"w1", "w2"});
  short2.origin = domain::MatchOrigin::Manual;
  short2.adjustmentStatus = domain::AdjustmentStatus::Needed;
  short2.adjustmentPlayerNames = std::vector<std::string>{};
  short2.gameType.reset();
  const domain::CourtQueues queues{{1,
                                    {gameOfIds(roster, "blocked", 1, {"m5", "m13", "m14", "m15"}),
                                     gameOfIds(roster, "ready", 1, {"m16", "m1", "m2", "m3"})}},
                                   {2, {short2}},
                                   {3, {}}};
  console.storeJson(keys::kCurrentMatch, domain::toJson(domain::MatchBoard{
                                             {1, 2, 3}, {done, playing2, playing3}, queues}));
}

}  // namespace plumora::screens::testing
