#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "domain/records.h"
#include "support/players.h"

// A club that has played for months: a roster and a long game history, and a folder of
// its own for the database. For benchmarks.
namespace plumora::testing {

inline constexpr domain::Millis kLongEveningStart = 1'700'000'000'000;

inline domain::Participant clubMember(int n) {
  domain::Participant p;
  p.id = "1700000000000-" + std::to_string(n) + "k3j9x2q";
  p.name = "참가자" + std::to_string(n);
  p.gender = n % 2 ? domain::Gender::Woman : domain::Gender::Man;
  p.grade = domain::kAllGrades[n % 6];
  p.joinedAt = kLongEveningStart;
  p.availableSince = kLongEveningStart + n;
  p.shuttleRequired = 3;
  p.shuttleSubmitted = 3;
  p.shuttleStatus = domain::ShuttleStatus::Confirmed;
  return p;
}

// `games` four-player mixed games of 40 members, oldest first.
inline std::vector<domain::CompletedGame> longHistory(int games) {
  std::vector<domain::CompletedGame> list;
  for (int g = 0; g < games; ++g) {
    domain::CompletedGame game;
    game.id = "history-" + std::to_string(kLongEveningStart + g) + "-a1b2c3";
    game.matchId = "round-" + std::to_string(kLongEveningStart + g) + "-d4e5f6-court-1";
    game.roundId = "round-" + std::to_string(kLongEveningStart + g) + "-d4e5f6";
    game.courtNumber = 1 + g % 6;
    game.gameType = domain::GameType::Mixed;
    game.teamA = {clubMember(g % 40), clubMember((g + 1) % 40)};
    game.teamB = {clubMember((g + 2) % 40), clubMember((g + 3) % 40)};
    game.startedAt = kLongEveningStart + g * 60'000;
    game.endedAt = game.completedAt = game.startedAt + 900'000;
    list.push_back(std::move(game));
  }
  return list;
}

// A board of `courts` courts, each with a game and three waiting games; the game on
// court 1 is told apart by `serial`.
inline domain::MatchBoard busyBoard(int courts, int serial) {
  domain::MatchBoard board;
  for (int court = 1; court <= courts; ++court) {
    board.courtNumbers.push_back(court);
    const std::string tag = std::to_string(court) + "-" + std::to_string(court == 1 ? serial : 0);
    domain::CourtMatch game = mixedGame("g" + tag, court, tag);
    game.startedAt = kLongEveningStart - 60'000;
    board.matches.push_back(game);
    for (int waiting = 1; waiting <= 3; ++waiting) {
      domain::CourtMatch next = mixedGame("w" + tag + std::to_string(waiting), court,
                                          tag + "w" + std::to_string(waiting));
      next.status = domain::MatchStatus::Waiting;
      board.queues[court].push_back(next);
    }
  }
  return board;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "plumora-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace plumora::testing
