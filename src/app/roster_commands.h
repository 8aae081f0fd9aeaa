#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/operator_session.h"

namespace plumora::app {

// The roster's commands: registration, shuttlecocks, status, removal and the saved
// profiles. Each changes the session's records (undo points included) and tells the
// caller what happened; the words of the form message are the screen's.

bool isCollectEvening(const EveningState& state);

struct RegistrationDraft {
  std::string name;  // as typed
  domain::Gender gender = domain::Gender::Man;
  domain::Grade grade = domain::Grade::C;
};

enum class RegistrationRefusal { EmptyName, DuplicateName };

// The participant the form would register (nothing is added yet), or why not.
std::variant<Participant, RegistrationRefusal> prepareRegistration(OperatorSession& session,
                                                                   const RegistrationDraft& draft);

// Adds the prepared participant with the shuttle choice of the check-in (`exempt`
// on a personal evening) and, when asked, remembers them on this device.
Participant finishRegistration(OperatorSession& session, Participant participant,
                               domain::ShuttleStatus choice, bool remember);

// The profile moved to the front of the saved list as used now; nothing when unknown.
std::optional<SavedPlayerProfile> useSavedProfile(OperatorSession& session,
                                                  const std::string& profileId);

// Adds the selected profiles that are selectable; how many were added.
std::size_t addSavedProfilesToRoster(OperatorSession& session,
                                     const std::vector<std::string>& selectedIds);

// The deleted profile; nothing when unknown.
std::optional<SavedPlayerProfile> deleteSavedProfile(OperatorSession& session,
                                                     const std::string& profileId);
void deleteAllSavedProfiles(OperatorSession& session);

// The new rule, counts rounded and limited to 0-12, applied to every participant.
ShuttleRule applyShuttleRule(OperatorSession& session, double male, double female);

// A participant's hand-in: a count (limited to 0-12), or exempt when none is given.
// The participant afterwards; nothing when unknown or when nothing changes.
std::optional<Participant> changeContribution(OperatorSession& session,
                                              const std::string& participantId,
                                              std::optional<int> count);

// The participant afterwards; nothing when unknown or already of that status. Setting
// someone away lets the board's games that have not started go of them.
std::optional<Participant> changeStatus(OperatorSession& session, const std::string& participantId,
                                        domain::ParticipantStatus status);

// The removed participant; nothing when unknown. Every game holding them lets them
// go; completed games and raffle winners keep them.
std::optional<Participant> removeParticipant(OperatorSession& session,
                                             const std::string& participantId);

// Empties the roster, the board, the pins and the raffle winners; history and saved
// profiles stay.
void clearRoster(OperatorSession& session);

}  // namespace plumora::app
