/*
 * Turns stored JSON back into roster and court-settings records, mending what it can and refusing
 * what it cannot. repairParticipant first checks the fields a person cannot lack, then fills each
 * remaining field from its stored value or a default. readRoster runs it over an array and drops
 * the entries it refuses. readCourtSettings rejects the whole record unless count and numbers
 * agree, then defaults the rest. `now` and `random` are used only to fill missing values.
 */
#include "domain/repair.h"

#include <algorithm>
#include <climits>

#include "domain/ids.h"
#include "domain/json_fields.h"

namespace plumora::domain {

using namespace fields;

namespace {

// Strips bytes that std::isspace accepts from both ends; a name made only of such bytes becomes
// empty, which repairParticipant treats as no name.
std::string trimmed(const std::string& text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  const auto first = std::find_if(text.begin(), text.end(), notSpace);
  const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

// Stored counts outside 0 to 12 are pulled to the nearer end: 20 becomes 12 and -3 becomes 0.
int clampShuttles(std::int64_t count) {
  return static_cast<int>(std::clamp<std::int64_t>(count, 0, kMaxShuttles));
}

}  // namespace

std::optional<Participant> repairParticipant(const Json& entry, const ShuttleRule& rule,
                                             Millis now) {
  const auto id = text(entry, "id");
  const auto name = text(entry, "name");
  const auto genderWord = text(entry, "gender");
  const auto gender = genderWord ? parseGender(*genderWord) : std::nullopt;
  // A participant lacking any of these is dropped rather than mended.
  if (!id || !name || trimmed(*name).empty() || !gender) return std::nullopt;

  Participant p;
  p.id = *id;
  p.name = trimmed(*name);
  p.gender = *gender;
  const auto grade = text(entry, "grade");
  p.grade = (grade ? parseGrade(*grade) : std::nullopt).value_or(Grade::E);
  const auto status = text(entry, "status");
  p.status = (status ? parseParticipantStatus(*status) : std::nullopt)
                 .value_or(ParticipantStatus::Available);
  const auto joinedAt = number(entry, "joinedAt");
  p.joinedAt = joinedAt.value_or(0);
  // A missing availableSince falls back to joinedAt, and to `now` only when joinedAt is missing
  // too; joinedAt itself falls back to 0.
  p.availableSince = number(entry, "availableSince").value_or(joinedAt ? *joinedAt : now);
  const auto required = integer(entry, "shuttleRequired");
  // Without a stored count the rule decides, so a woman under the default rule needs 2.
  p.shuttleRequired = required ? clampShuttles(*required) : rule.forGender(p.gender);
  const auto submitted = integer(entry, "shuttleSubmitted");
  p.shuttleSubmitted = submitted ? clampShuttles(*submitted) : 0;
  const auto shuttleStatus = text(entry, "shuttleStatus");
  // A missing or unknown status is derived from the counts: with 2 required and nothing submitted
  // it is Pending.
  p.shuttleStatus = (shuttleStatus ? parseShuttleStatus(*shuttleStatus) : std::nullopt)
                        .value_or(p.shuttleSubmitted >= p.shuttleRequired ? ShuttleStatus::Confirmed
                                                                          : ShuttleStatus::Pending);
  return p;
}

std::vector<Participant> readRoster(const Json& stored, const ShuttleRule& rule, Millis now) {
  std::vector<Participant> roster;
  if (!stored.is_array()) return roster;
  for (const auto& entry : stored) {
    if (auto participant = repairParticipant(entry, rule, now)) {
      roster.push_back(std::move(*participant));
    }
  }
  return roster;
}

std::vector<Participant> readRosterText(std::string_view storedText, const ShuttleRule& rule,
                                        Millis now) {
  const auto stored = parseJson(storedText);
  return stored ? readRoster(*stored, rule, now) : std::vector<Participant>{};
}

std::optional<CourtSettings> readCourtSettings(const Json& stored, Millis now,
                                               platform::Random& random) {
  const auto count = integer(stored, "count");
  const Json* numbers = member(stored, "numbers");
  // Count and list must agree, so count 3 with numbers [1, 2] is rejected here.
  if (!count || *count <= 0 || *count > kMaxCourts || !numbers || !numbers->is_array() ||
      static_cast<std::int64_t>(numbers->size()) != *count) {
    return std::nullopt;
  }
  CourtSettings settings;
  settings.count = static_cast<int>(*count);
  for (const auto& entry : *numbers) {
    const auto n = integer(entry);
    // Each entry must be a whole number that fits an int; one bad entry rejects the settings as a
    // whole.
    if (!n || *n < INT_MIN || *n > INT_MAX) return std::nullopt;
    settings.numbers.push_back(static_cast<int>(*n));
  }
  settings.shuttleMode =
      text(stored, "shuttleMode") == "personal" ? ShuttleMode::Personal : ShuttleMode::Collect;
  settings.sessionStartedAt = number(stored, "sessionStartedAt").value_or(0);
  const auto sessionId = text(stored, "sessionId");
  settings.sessionId =
      sessionId && !sessionId->empty() ? *sessionId : makeId("legacy-session", now, random);
  return settings;
}

}  // namespace plumora::domain
