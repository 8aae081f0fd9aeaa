/*
 * Builds the StoredEvening from the working store, reading each key on its own so that a missing
 * or unreadable record falls back to a default or is dropped. The shuttle rule is read before the
 * roster, which needs it. The court settings come before the board steps, which run only once
 * those settings are accepted. History, saved profiles and raffle winners follow.
 */
#include "persistence/stored_evening.h"

#include <algorithm>

#include "domain/json_codec.h"
#include "domain/repair.h"
#include "persistence/storage_keys.h"

namespace plumora::persistence {

using domain::Json;

namespace {

// The stored JSON of a key; nothing when the key is missing or not JSON.
std::optional<Json> storedJson(const WorkingStore& store, std::string_view key) {
  const auto text = store.get(key);
  // Text that is not JSON gives nothing, the same as a missing key.
  return text ? domain::parseJson(text->str()) : std::nullopt;
}

OperatorView readView(const WorkingStore& store) {
  const auto word = store.get(keys::kAdminView);
  // Only the exact word for Operations selects it; a missing key or any other word, "manual"
  // included, opens on Players.
  return word && word->str() == storedForm(OperatorView::Operations) ? OperatorView::Operations
                                                                     : OperatorView::Players;
}

domain::ShuttleRule readShuttleRule(const WorkingStore& store) {
  const auto stored = storedJson(store, keys::kShuttleRule);
  const auto rule = stored ? domain::shuttleRuleFromJson(*stored) : std::nullopt;
  // A missing or unreadable rule becomes a default-constructed ShuttleRule.
  return rule.value_or(domain::ShuttleRule{});
}

template <typename Record>
std::vector<Record> readList(const std::optional<Json>& stored,
                             std::optional<Record> (*read)(const Json&)) {
  std::vector<Record> records;
  // Anything but an array gives an empty list; entries the reader rejects are left out and the
  // rest keep their stored order.
  if (!stored || !stored->is_array()) return records;
  for (const auto& entry : *stored) {
    if (auto record = read(entry)) records.push_back(std::move(*record));
  }
  return records;
}

void readHistory(const std::optional<Json>& stored, StoredEvening& evening) {
  if (!stored || !stored->is_array()) return;
  for (const auto& entry : *stored) {
    if (auto game = domain::completedGameFromJson(entry)) {
      evening.history.push_back(std::move(*game));
    } else {
      // The position counts readable games only: the stored list [good, bad, good] gives two games
      // and one entry with readableBefore 1.
      evening.unreadableHistory.push_back({evening.history.size(), entry});
    }
  }
}

std::optional<std::string> textEntry(const Json& entry) {
  return entry.is_string() ? std::optional(entry.get<std::string>()) : std::nullopt;
}

std::vector<domain::SavedPlayerProfile> readSavedProfiles(const WorkingStore& store,
                                                          domain::Millis now) {
  auto profiles = readList(storedJson(store, keys::kSavedProfiles), domain::savedProfileFromJson);
  std::erase_if(profiles, [now](const domain::SavedPlayerProfile& profile) {
    // The comparison is strict, so a profile last used exactly at the cutoff is kept.
    return profile.lastUsedAt < now - kSavedProfileLifetimeMs;
  });
  // Newest first; the stable sort keeps the stored order of profiles with equal timestamps.
  std::stable_sort(profiles.begin(), profiles.end(),
                   [](const auto& a, const auto& b) { return a.lastUsedAt > b.lastUsedAt; });
  return profiles;
}

bool hasOwnSessionId(const Json& settings) {
  const auto found = settings.is_object() ? settings.find("sessionId") : settings.end();
  // A sessionId that is not a string, or is empty, counts as absent.
  return found != settings.end() && found->is_string() && !found->get<std::string>().empty();
}

void runBoardSteps(StoredEvening& evening, const Json& storedSettings, WorkingStore& store,
                   const StartupBoardSteps& steps, domain::Millis now, platform::Random& random) {
  // Dereferencing courtSettings relies on the caller running this only after the settings were
  // accepted.
  StartupContext context{
      store, *evening.courtSettings, evening.roster, hasOwnSessionId(storedSettings), now, random};
  // Recovery runs first so the decision and the board read see the store as the recovery left it.
  if (steps.recoverTransaction) steps.recoverTransaction(context);
  if (steps.decidePreviousEvening) evening.decision = steps.decidePreviousEvening(context);
  if (steps.readStoredBoard) evening.storedBoard = steps.readStoredBoard(context);
}

}  // namespace

std::string_view storedForm(OperatorView view) {
  switch (view) {
    case OperatorView::Operations: return "operations";
    case OperatorView::Players: return "players";
    case OperatorView::Manual: return "manual";
  }
  // Reached only for a value outside the enumerators.
  return "players";
}

StoredEvening loadStoredEvening(WorkingStore& store, const StartupBoardSteps& boardSteps,
                                domain::Millis now, platform::Random& random) {
  StoredEvening evening;
  evening.storedView = readView(store);
  evening.shuttleRule = readShuttleRule(store);
  if (const auto roster = storedJson(store, keys::kPlayers)) {
    evening.roster = domain::readRoster(*roster, evening.shuttleRule, now);
  }
  if (const auto settings = storedJson(store, keys::kCourts)) {
    evening.courtSettings = domain::readCourtSettings(*settings, now, random);
    // With no accepted settings the decision stays Ready and the stored board stays empty.
    if (evening.courtSettings) runBoardSteps(evening, *settings, store, boardSteps, now, random);
  }
  readHistory(storedJson(store, keys::kGameHistory), evening);
  evening.savedProfiles = readSavedProfiles(store, now);
  evening.raffleWinners = readList(storedJson(store, keys::kRaffleWinners), textEntry);
  return evening;
}

}  // namespace plumora::persistence
