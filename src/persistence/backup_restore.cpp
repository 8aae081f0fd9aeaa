/*
 * Rebuilds a running evening from a backup snapshot. A participant found in both keeps their
 * running shuttle fields under the snapshot's identity and status; one found only in the backup
 * comes in as a new arrival. Every player copy in games, queues and history is then replaced with
 * the restored roster's record, so all copies agree. The board is serialised and read back through
 * readStoredBoard against the restored court settings. If that read fails, the whole restore is
 * refused with a message, and history scores are dropped.
 */
#include "persistence/backup_restore.h"

#include <unordered_map>

#include "domain/board_rules.h"
#include "domain/ids.h"
#include "domain/stored_board.h"
#include "domain/text.h"
#include "persistence/evening_writes.h"

namespace plumora::persistence {

using domain::CompletedGame;
using domain::CourtMatch;
using domain::Participant;

namespace {

constexpr const char* kUnreadableBackupBoard =
    "백업의 경기판 정보를 현재 코트 설정에 맞게 읽지 못했어요.";

// A participant who comes back with a restore but is not on today's roster hands in
// shuttlecocks as a new arrival would.
Participant asNewArrival(Participant player, domain::ShuttleMode mode,
                         const domain::ShuttleRule& rule) {
  // In personal mode nothing is required. Otherwise the rule's count for the gender applies: a
  // count of 2 gives Pending and a count of 0 gives Exempt.
  player.name = domain::trimmed(player.name);
  player.shuttleRequired =
      mode == domain::ShuttleMode::Personal ? 0 : rule.forGender(player.gender);
  player.shuttleSubmitted = 0;
  player.shuttleStatus =
      player.shuttleRequired > 0 ? domain::ShuttleStatus::Pending : domain::ShuttleStatus::Exempt;
  return player;
}

// The snapshot's members laid over the running participant: the shuttle fields stay.
Participant laidOver(Participant running, const Participant& saved) {
  // Takes the seven fields that sameParticipant compares; everything else comes from the running
  // record.
  running.id = saved.id;
  running.name = saved.name;
  running.gender = saved.gender;
  running.grade = saved.grade;
  running.status = saved.status;
  running.joinedAt = saved.joinedAt;
  running.availableSince = saved.availableSince;
  return running;
}

// Holds pointers into the roster it is built from, so that vector must not change while the
// resolver is in use.
class RestoredPlayerResolver {
 public:
  RestoredPlayerResolver(const std::vector<Participant>& roster, domain::ShuttleMode mode,
                         domain::ShuttleRule rule)
      : mode_(mode), rule_(rule) {
    // On a duplicate id, emplace keeps the first participant.
    for (const auto& participant : roster) byId_.emplace(participant.id, &participant);
  }

  Participant resolve(const Participant& copy) const {
    const auto found = byId_.find(copy.id);
    // A player in a game but missing from the restored roster is turned into a new arrival for
    // that game only; they are not added to the roster.
    return found != byId_.end() ? *found->second : asNewArrival(copy, mode_, rule_);
  }

  void resolveTeams(std::vector<Participant>& teamA, std::vector<Participant>& teamB) const {
    for (auto* team : {&teamA, &teamB}) {
      for (auto& player : *team) player = resolve(player);
    }
  }

 private:
  std::unordered_map<std::string, const Participant*> byId_;
  domain::ShuttleMode mode_;
  domain::ShuttleRule rule_;
};

std::vector<Participant> restoredRoster(const OperationsSnapshot& snapshot,
                                        const RunningEvening& running, domain::ShuttleMode mode) {
  std::unordered_map<std::string, const Participant*> runningById;
  for (const auto& participant : running.roster) runningById.emplace(participant.id, &participant);
  std::vector<Participant> roster;
  roster.reserve(snapshot.players.size());
  for (const auto& saved : snapshot.players) {
    const auto found = runningById.find(saved.id);
    roster.push_back(found != runningById.end() ? laidOver(*found->second, saved)
                                                : asNewArrival(saved, mode, running.shuttleRule));
  }
  return roster;
}

domain::CourtSettings restoredSettings(const OperationsSnapshot& snapshot,
                                       const RunningEvening& running, domain::Millis now,
                                       platform::Random& random) {
  // restoreEvening refuses the restore before this point when both settings are missing, so
  // running.courtSettings exists here.
  if (!snapshot.courtSettings) return *running.courtSettings;
  domain::CourtSettings settings = *snapshot.courtSettings;
  // A snapshot whose settings had no session id takes the running one, or a new id when there are
  // no running settings.
  if (!snapshot.settingsHadSessionId) {
    settings.sessionId = running.courtSettings ? running.courtSettings->sessionId
                                               : domain::makeId("session", now, random);
  }
  return settings;
}

std::string restoreRefusalMessage(const std::vector<CourtMatch>& matches,
                                  const domain::CourtQueues& queues) {
  const auto validation = domain::validateBoard(&matches, queues);
  // Falls back to the general message when validation finds no specific issue.
  return validation.issues.empty() ? kUnreadableBackupBoard
                                   : domain::issueMessage(validation.issues.front());
}

}  // namespace

std::variant<RestoredEvening, RestoreRefusal> restoreEvening(const OperationsSnapshot& snapshot,
                                                             const RunningEvening& running,
                                                             domain::Millis now,
                                                             platform::Random& random) {
  // A refusal here happens before anything is built.
  if (!snapshot.boardReadable || (!snapshot.courtSettings && !running.courtSettings)) {
    return RestoreRefusal{kUnreadableBackupBoard};
  }
  RestoredEvening evening;
  evening.courtSettings = restoredSettings(snapshot, running, now, random);
  // True only when the backup carried its own settings, not when the running ones were used.
  evening.settingsRestored = snapshot.courtSettings.has_value();
  // The mode of the restored settings decides what new arrivals owe in shuttles.
  const domain::ShuttleMode mode = evening.courtSettings.shuttleMode;
  evening.roster = restoredRoster(snapshot, running, mode);
  // Built after the roster and pointing into evening.roster, which stays unchanged from here on.
  const RestoredPlayerResolver players(evening.roster, mode, running.shuttleRule);

  // With no matches in the snapshot, matches and queues stay as RestoredEvening leaves them.
  if (snapshot.matches) {
    // The snapshot's games are placed against the restored court numbers.
    domain::MatchBoard board{evening.courtSettings.numbers, *snapshot.matches,
                             snapshot.courtQueues};
    for (auto& game : board.matches) players.resolveTeams(game.teamA, game.teamB);
    for (auto& [court, queue] : board.queues) {
      for (auto& game : queue) players.resolveTeams(game.teamA, game.teamB);
    }
    // The round trip through stored text puts the restored board through the same reading as a
    // stored board. On failure, the validation message for these games is returned.
    auto taken = domain::readStoredBoard(storedText(domain::toJson(board)), evening.courtSettings,
                                         now, random);
    if (!taken) return RestoreRefusal{restoreRefusalMessage(board.matches, board.queues)};
    evening.matches = std::move(taken->matches);
    evening.queues = std::move(taken->queues);
  }

  evening.completedGames = snapshot.completedGames;
  for (CompletedGame& game : evening.completedGames) {
    players.resolveTeams(game.teamA, game.teamB);
    // History comes back without scores.
    game.scoreA.reset();
    game.scoreB.reset();
  }
  evening.unreadableHistory = snapshot.unreadableHistory;
  evening.lockedCourtNumbers = snapshot.lockedCourtNumbers;
  evening.lockedPlayerIds = snapshot.lockedPlayerIds;
  return evening;
}

}  // namespace plumora::persistence
