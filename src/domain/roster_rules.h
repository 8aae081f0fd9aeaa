#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/records.h"
#include "platform/random.h"

namespace plumora::domain {

// The roster's rules of registration, shuttlecocks and saved profiles. Pure: every
// function takes records and gives new ones.

// Shuttlecocks of the participants who are not exempt. One participant's surplus
// offsets another's shortfall.
struct ShuttleFigures {
  int required = 0;
  int submitted = 0;
  int shortage = 0;

  bool operator==(const ShuttleFigures&) const = default;
};
ShuttleFigures shuttleFigures(const std::vector<Participant>& roster);

// A typed count rounded and limited to 0-12; an empty or unreadable entry is 0.
int clampShuttleCount(double value);
// `confirmed` once the submitted count reaches the required one, else `pending`.
ShuttleStatus shuttleStatusFor(int submitted, int required);
// Every participant's required count follows the rule; the status of those who are
// not exempt follows their submitted count.
std::vector<Participant> withShuttleRule(std::vector<Participant> roster, ShuttleRule rule);

// The participant whose name is exactly `name`, or null.
const Participant* participantNamed(const std::vector<Participant>& roster, std::string_view name);

// A new participant as registration builds it: available from `now`; on a collect
// evening required by the rule and pending, otherwise 0 and exempt; nothing submitted.
Participant newParticipant(std::string id, std::string name, Gender gender, Grade grade, Millis now,
                           bool collectEvening, ShuttleRule rule);

// Saved profiles whose name (trimmed, in any letter case) is no roster name.
std::vector<const SavedPlayerProfile*> selectableProfiles(
    const std::vector<SavedPlayerProfile>& profiles, const std::vector<Participant>& roster);
// Up to five profiles whose name holds the typed text in any letter case and is not
// exactly a roster name, in stored order; none while the text is blank.
std::vector<const SavedPlayerProfile*> profileSuggestions(
    const std::vector<SavedPlayerProfile>& profiles, const std::vector<Participant>& roster,
    std::string_view typed);

// The list with the participant remembered first: the profile of the same name (in
// any letter case) keeps its id and first save; otherwise a new profile.
std::vector<SavedPlayerProfile> rememberParticipant(std::vector<SavedPlayerProfile> profiles,
                                                    const Participant& participant, Millis now,
                                                    platform::Random& random);
// The list with the profile moved to the front, used at `now`.
std::vector<SavedPlayerProfile> profileUsed(std::vector<SavedPlayerProfile> profiles,
                                            std::string_view profileId, Millis now);

// Today's participants made from saved profiles at one time: ids with the prefix
// saved-player-{index}, no shuttle check-in.
struct BulkAddition {
  std::vector<Participant> added;
  // The profiles, the added ones used at that time, newest use first.
  std::vector<SavedPlayerProfile> profiles;
};
// Only selectable profiles are taken, and of two with the same name only the first.
BulkAddition addSavedProfiles(const std::vector<SavedPlayerProfile>& profiles,
                              const std::vector<Participant>& roster,
                              const std::vector<std::string>& selectedIds, Millis now,
                              bool collectEvening, ShuttleRule rule, platform::Random& random);

}  // namespace plumora::domain
