/*
 * Rules for the day's roster and the saved player profiles, each written as a function that
 * returns new records instead of changing its inputs. The shuttle functions total the counts and
 * recompute required counts and statuses. Registration builds participants through newParticipant,
 * which addSavedProfiles also uses for bulk addition. Profile matching compares lower-cased names,
 * and rememberParticipant, profileUsed and addSavedProfiles each put the most recently used
 * profiles first. The profile pointers returned point into the vector passed in, so they live only
 * as long as that vector stays unchanged.
 */
#include "domain/roster_rules.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "domain/ids.h"
#include "domain/text.h"

namespace plumora::domain {
namespace {

// Cap on the number of results from profileSuggestions.
constexpr std::size_t kMostSuggestions = 5;

}  // namespace

ShuttleFigures shuttleFigures(const std::vector<Participant>& roster) {
  ShuttleFigures figures;
  for (const auto& participant : roster) {
    // Exempt participants count toward neither total.
    if (participant.shuttleStatus == ShuttleStatus::Exempt) continue;
    figures.required += participant.shuttleRequired;
    figures.submitted += participant.shuttleSubmitted;
  }
  // Totals are compared, not each person: required 3 with 5 submitted plus required 2 with 0
  // submitted gives 5 required, 5 submitted and a shortage of 0.
  figures.shortage = std::max(0, figures.required - figures.submitted);
  return figures;
}

int clampShuttleCount(double value) {
  // NaN and infinities give 0.
  if (!std::isfinite(value)) return 0;
  // Values are rounded half away from zero before being limited: 2.5 gives 3, 15 gives 12 and -2
  // gives 0.
  return static_cast<int>(std::clamp(std::round(value), 0.0, static_cast<double>(kMaxShuttles)));
}

ShuttleStatus shuttleStatusFor(int submitted, int required) {
  return submitted >= required ? ShuttleStatus::Confirmed : ShuttleStatus::Pending;
}

std::vector<Participant> withShuttleRule(std::vector<Participant> roster, ShuttleRule rule) {
  for (auto& participant : roster) {
    participant.shuttleRequired = rule.forGender(participant.gender);
    // Exempt participants keep their status even though their required count changes.
    if (participant.shuttleStatus != ShuttleStatus::Exempt) {
      participant.shuttleStatus =
          shuttleStatusFor(participant.shuttleSubmitted, participant.shuttleRequired);
    }
  }
  return roster;
}

const Participant* participantNamed(const std::vector<Participant>& roster, std::string_view name) {
  // The match is exact and case-sensitive; with duplicate names the first in roster order is
  // returned.
  const auto found = std::find_if(roster.begin(), roster.end(),
                                  [&](const Participant& p) { return p.name == name; });
  return found == roster.end() ? nullptr : &*found;
}

Participant newParticipant(std::string id, std::string name, Gender gender, Grade grade, Millis now,
                           bool collectEvening, ShuttleRule rule) {
  Participant participant;
  participant.id = std::move(id);
  participant.name = std::move(name);
  participant.gender = gender;
  participant.grade = grade;
  participant.status = ParticipantStatus::Available;
  participant.joinedAt = now;
  participant.availableSince = now;
  // Outside a collect evening nobody owes shuttles, so the required count is 0 and the status is
  // exempt.
  participant.shuttleRequired = collectEvening ? rule.forGender(gender) : 0;
  participant.shuttleSubmitted = 0;
  participant.shuttleStatus = collectEvening ? ShuttleStatus::Pending : ShuttleStatus::Exempt;
  return participant;
}

std::vector<const SavedPlayerProfile*> selectableProfiles(
    const std::vector<SavedPlayerProfile>& profiles, const std::vector<Participant>& roster) {
  std::vector<const SavedPlayerProfile*> selectable;
  if (profiles.empty()) return selectable;
  std::unordered_set<std::string> rosterNames;
  // Both roster names and profile names are trimmed and lower-cased, so "Ana " on the roster hides
  // a profile named "ana".
  for (const auto& participant : roster) rosterNames.insert(lowerCased(trimmed(participant.name)));
  for (const auto& profile : profiles) {
    if (!rosterNames.contains(lowerCased(trimmed(profile.name)))) selectable.push_back(&profile);
  }
  return selectable;
}

std::vector<const SavedPlayerProfile*> profileSuggestions(
    const std::vector<SavedPlayerProfile>& profiles, const std::vector<Participant>& roster,
    std::string_view typed) {
  std::vector<const SavedPlayerProfile*> found;
  const std::string wanted = lowerCased(trimmed(typed));
  // Blank or all-space input gives no suggestions.
  if (wanted.empty()) return found;
  for (const auto& profile : profiles) {
    // The cap is checked before each profile, so at most five are returned.
    if (found.size() == kMostSuggestions) break;
    // Only the typed text is trimmed; the profile name is lower-cased as stored and may hold the
    // typed text anywhere.
    if (lowerCased(profile.name).find(wanted) == std::string::npos) continue;
    // Unlike selectableProfiles, this leaves out only profiles whose name equals a roster name
    // exactly, including case and spaces.
    if (participantNamed(roster, profile.name)) continue;
    found.push_back(&profile);
  }
  return found;
}

std::vector<SavedPlayerProfile> rememberParticipant(std::vector<SavedPlayerProfile> profiles,
                                                    const Participant& participant, Millis now,
                                                    platform::Random& random) {
  const std::string lower = lowerCased(participant.name);
  // Names are compared lower-cased but untrimmed, and only the first match is replaced.
  const auto same = std::find_if(profiles.begin(), profiles.end(), [&](const auto& profile) {
    return lowerCased(profile.name) == lower;
  });
  SavedPlayerProfile remembered;
  remembered.id = same != profiles.end() ? same->id : makeId("profile", now, random);
  remembered.name = participant.name;
  remembered.gender = participant.gender;
  remembered.grade = participant.grade;
  // A matched profile keeps its id and first-save time, while name, gender and grade are taken
  // from the participant.
  remembered.savedAt = same != profiles.end() ? same->savedAt : now;
  remembered.lastUsedAt = now;
  if (same != profiles.end()) profiles.erase(same);
  // The old entry is erased before the new one goes to the front, so the list never holds the name
  // twice.
  profiles.insert(profiles.begin(), std::move(remembered));
  return profiles;
}

std::vector<SavedPlayerProfile> profileUsed(std::vector<SavedPlayerProfile> profiles,
                                            std::string_view profileId, Millis now) {
  const auto found = std::find_if(profiles.begin(), profiles.end(),
                                  [&](const auto& profile) { return profile.id == profileId; });
  // An unknown id leaves the list as it was.
  if (found == profiles.end()) return profiles;
  SavedPlayerProfile used = *found;
  used.lastUsedAt = now;
  profiles.erase(found);
  profiles.insert(profiles.begin(), std::move(used));
  return profiles;
}

BulkAddition addSavedProfiles(const std::vector<SavedPlayerProfile>& profiles,
                              const std::vector<Participant>& roster,
                              const std::vector<std::string>& selectedIds, Millis now,
                              bool collectEvening, ShuttleRule rule, platform::Random& random) {
  BulkAddition result;
  result.profiles = profiles;
  std::set<std::string> added;
  std::set<std::string> namesTaken;
  // Profiles are taken in stored order, not in the order of selectedIds, and a selected id that is
  // not selectable is skipped.
  for (const SavedPlayerProfile* profile : selectableProfiles(profiles, roster)) {
    if (std::find(selectedIds.begin(), selectedIds.end(), profile->id) == selectedIds.end()) {
      continue;
    }
    // A second profile with the same trimmed, lower-cased name is skipped.
    if (!namesTaken.insert(lowerCased(trimmed(profile->name))).second) continue;
    // The index is the count added so far, so prefixes run saved-player-0, saved-player-1 and so
    // on in order of addition.
    const std::string prefix = "saved-player-" + std::to_string(result.added.size());
    result.added.push_back(newParticipant(makeId(prefix, now, random), profile->name,
                                          profile->gender, profile->grade, now, collectEvening,
                                          rule));
    added.insert(profile->id);
  }
  for (auto& profile : result.profiles) {
    if (added.contains(profile.id)) profile.lastUsedAt = now;
  }
  // Sorts by descending lastUsedAt; because the sort is stable, profiles with equal times keep
  // stored order, and profiles added now move ahead of those used earlier.
  std::stable_sort(result.profiles.begin(), result.profiles.end(),
                   [](const auto& a, const auto& b) { return a.lastUsedAt > b.lastUsedAt; });
  return result;
}

}  // namespace plumora::domain
