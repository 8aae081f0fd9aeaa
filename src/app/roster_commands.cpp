/*
 * Turns the operator's roster actions into session changes. Each command reads the session state,
 * checks its input and applies the change inside session.run. Roster changes set an undo point
 * first; saved-profile and shuttle-rule edits do not. Registration takes two steps:
 * prepareRegistration checks and builds the participant, and finishRegistration sets its shuttle
 * state and adds it. Changing status away from available, and removing a participant, also release
 * them from games and pins through releaseFromBoard.
 */
#include "app/roster_commands.h"

#include <algorithm>

#include "board/roster_changes.h"
#include "domain/ids.h"
#include "domain/roster_rules.h"
#include "domain/text.h"

namespace plumora::app {
namespace {

using domain::ParticipantStatus;

std::vector<Participant>::const_iterator findById(const std::vector<Participant>& roster,
                                                  const std::string& id) {
  return std::find_if(roster.begin(), roster.end(),
                      [&](const Participant& participant) { return participant.id == id; });
}

// The board and the pins once the participant is gone from the games.
void releaseFromBoard(OperatorSession& session, const std::string& participantId,
                      board::RosterChange change) {
  const EveningState& state = session.state();
  // When boardAfterRosterChange gives nothing, the board is left as it is, and the pins are judged
  // against the unchanged board.
  const BoardValue before{state.matches, state.queues};
  auto next = board::boardAfterRosterChange(before, participantId, change);
  const BoardValue& after = next ? *next : before;
  const domain::Pins pins{state.lockedCourtNumbers, state.lockedPlayerIds};
  // The pins are reworked from the boards before and after, and written back only when they
  // differ, so an unaffected pin set causes no write.
  auto kept = board::pinsAfterRosterChange(pins, before, after, participantId);
  if (next) session.replaceBoard(std::move(next->matches), std::move(next->queues));
  if (kept != pins) {
    session.replacePins(std::move(kept.lockedCourtNumbers), std::move(kept.lockedPlayerIds));
  }
}

// The roster with the participant of the same id replaced, after the undo point.
void replaceParticipant(OperatorSession& session, const std::string& undoLabel,
                        const Participant& changed) {
  // The undo point comes before the replacement, so undo brings back the earlier record.
  session.rememberUndo(undoLabel);
  auto next = session.state().roster;
  // Every entry with the id is replaced. An id that is not present changes nothing but still takes
  // an undo point.
  for (auto& participant : next) {
    if (participant.id == changed.id) participant = changed;
  }
  session.replaceRoster(std::move(next));
}

}  // namespace

bool isCollectEvening(const EveningState& state) {
  // False while no court settings exist.
  return state.courtSettings && state.courtSettings->shuttleMode == domain::ShuttleMode::Collect;
}

std::variant<Participant, RegistrationRefusal> prepareRegistration(OperatorSession& session,
                                                                   const RegistrationDraft& draft) {
  // The name is trimmed first, so a name of only spaces counts as empty and duplicates are matched
  // on the trimmed name.
  std::string name = domain::trimmed(draft.name);
  if (name.empty()) return RegistrationRefusal::EmptyName;
  const EveningState& state = session.state();
  if (domain::participantNamed(state.roster, name)) return RegistrationRefusal::DuplicateName;
  const auto now = session.now();
  // The id comes from the time and the session's random source; nothing is added to the roster
  // here.
  return domain::newParticipant(domain::makeRegistrationId(now, session.random()), std::move(name),
                                draft.gender, draft.grade, now, isCollectEvening(state),
                                state.shuttleRule);
}

Participant finishRegistration(OperatorSession& session, Participant participant,
                               domain::ShuttleStatus choice, bool remember) {
  // Confirmed sets the submitted count to the required one (required 2 gives 2); any other choice
  // records 0.
  participant.shuttleSubmitted =
      choice == domain::ShuttleStatus::Confirmed ? participant.shuttleRequired : 0;
  participant.shuttleStatus = choice;
  session.run([&] {
    session.rememberUndo("참가자 등록");
    auto roster = session.state().roster;
    roster.push_back(participant);
    session.replaceRoster(std::move(roster));
    // With remember, rememberParticipant updates the saved profiles in the same run, so both
    // changes land together.
    if (remember) {
      session.replaceSavedProfiles(domain::rememberParticipant(
          session.state().savedProfiles, participant, session.now(), session.random()));
    }
  });
  return participant;
}

std::optional<SavedPlayerProfile> useSavedProfile(OperatorSession& session,
                                                  const std::string& profileId) {
  const auto& profiles = session.state().savedProfiles;
  const auto found = std::find_if(profiles.begin(), profiles.end(),
                                  [&](const auto& profile) { return profile.id == profileId; });
  if (found == profiles.end()) return std::nullopt;
  // Copied before the list is replaced inside run.
  SavedPlayerProfile profile = *found;
  session.run([&] {
    session.replaceSavedProfiles(domain::profileUsed(profiles, profileId, session.now()));
  });
  return profile;
}

std::size_t addSavedProfilesToRoster(OperatorSession& session,
                                     const std::vector<std::string>& selectedIds) {
  const EveningState& state = session.state();
  auto addition =
      domain::addSavedProfiles(state.savedProfiles, state.roster, selectedIds, session.now(),
                               isCollectEvening(state), state.shuttleRule, session.random());
  // Nothing added means no undo point and no change at all.
  if (addition.added.empty()) return 0;
  const std::size_t count = addition.added.size();
  session.run([&] {
    session.rememberUndo("저장 참가자 일괄 등록");
    auto roster = session.state().roster;
    roster.insert(roster.end(), addition.added.begin(), addition.added.end());
    session.replaceRoster(std::move(roster));
    session.replaceSavedProfiles(std::move(addition.profiles));
  });
  return count;
}

std::optional<SavedPlayerProfile> deleteSavedProfile(OperatorSession& session,
                                                     const std::string& profileId) {
  auto profiles = session.state().savedProfiles;
  const auto found = std::find_if(profiles.begin(), profiles.end(),
                                  [&](const auto& profile) { return profile.id == profileId; });
  // An unknown id gives nothing and leaves the profiles untouched.
  if (found == profiles.end()) return std::nullopt;
  SavedPlayerProfile deleted = *found;
  profiles.erase(found);
  session.run([&] { session.replaceSavedProfiles(std::move(profiles)); });
  return deleted;
}

void deleteAllSavedProfiles(OperatorSession& session) {
  session.run([&] { session.replaceSavedProfiles({}); });
}

ShuttleRule applyShuttleRule(OperatorSession& session, double male, double female) {
  // Both counts are clamped, and the whole roster is rebuilt by withShuttleRule in the same run.
  const ShuttleRule rule{domain::clampShuttleCount(male), domain::clampShuttleCount(female)};
  session.run([&] {
    session.replaceShuttleRule(rule);
    session.replaceRoster(domain::withShuttleRule(session.state().roster, rule));
  });
  return rule;
}

std::optional<Participant> changeContribution(OperatorSession& session,
                                              const std::string& participantId,
                                              std::optional<int> count) {
  const auto& roster = session.state().roster;
  const auto found = findById(roster, participantId);
  if (found == roster.end()) return std::nullopt;
  Participant changed = *found;
  if (count) {
    // The count is clamped into 0..kMaxShuttles: 99 becomes kMaxShuttles and -1 becomes 0. The
    // status then follows from submitted against required. No count means exempt.
    changed.shuttleSubmitted = std::clamp(*count, 0, domain::kMaxShuttles);
    changed.shuttleStatus =
        domain::shuttleStatusFor(changed.shuttleSubmitted, changed.shuttleRequired);
  } else {
    changed.shuttleStatus = domain::ShuttleStatus::Exempt;
  }
  // An edit that leaves the record equal returns nothing and takes no undo point.
  if (changed == *found) return std::nullopt;
  session.run([&] { replaceParticipant(session, "셔틀콕 제출 상태 변경", changed); });
  return changed;
}

std::optional<Participant> changeStatus(OperatorSession& session, const std::string& participantId,
                                        ParticipantStatus status) {
  const auto& roster = session.state().roster;
  const auto found = findById(roster, participantId);
  if (found == roster.end() || found->status == status) return std::nullopt;
  Participant changed = *found;
  changed.status = status;
  // Returning to available restarts availableSince at now.
  if (status == ParticipantStatus::Available) changed.availableSince = session.now();
  // The roster change and the board release share one run.
  session.run([&] {
    replaceParticipant(session, "참가 상태 변경", changed);
    // The caller's id may live in the roster just replaced: the copy's id stays.
    if (status != ParticipantStatus::Available) {
      releaseFromBoard(session, changed.id, board::RosterChange::SetAway);
    }
  });
  return changed;
}

std::optional<Participant> removeParticipant(OperatorSession& session,
                                             const std::string& participantId) {
  const auto& roster = session.state().roster;
  const auto found = findById(roster, participantId);
  if (found == roster.end()) return std::nullopt;
  Participant removed = *found;
  // The index is taken before run, since roster refers to state that the run replaces.
  const auto index = found - roster.begin();
  session.run([&] {
    session.rememberUndo("참가자 제외");
    auto next = session.state().roster;
    next.erase(next.begin() + index);
    session.replaceRoster(std::move(next));
    releaseFromBoard(session, removed.id, board::RosterChange::Removed);
  });
  return removed;
}

void clearRoster(OperatorSession& session) {
  session.run([&] {
    session.rememberUndo("참가자 전체 비우기");
    session.replaceRoster({});
    // Clearing also empties the board, the pins and the raffle winners, all after the one undo
    // point.
    session.replaceBoard(std::nullopt, {});
    session.replacePins({}, {});
    session.replaceRaffleWinners({});
  });
}

}  // namespace plumora::app
