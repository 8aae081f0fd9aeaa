#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/json_codec.h"
#include "domain/records.h"
#include "persistence/working_store.h"
#include "platform/random.h"

namespace plumora::persistence {

// The operator window's main view; stored as a bare word, not JSON, and only
// `operations` and `players` are ever stored.
enum class OperatorView { Operations, Players, Manual };
std::string_view storedForm(OperatorView view);

// Whether the operator is asked about an evening begun earlier.
enum class StartDecision { Prompt, Ready };

// What the board rules see while the stored evening is read, once the stored court
// settings have been accepted.
struct StartupContext {
  WorkingStore& store;
  const domain::CourtSettings& settings;
  const std::vector<domain::Participant>& roster;
  // The stored settings carried a non-empty sessionId of their own (a missing one
  // has been replaced by a legacy id in `settings`).
  bool settingsHadSessionId = false;
  domain::Millis now = 0;
  platform::Random& random;
};

// The stored board as the board rules took it.
struct StoredBoardRead {
  std::optional<domain::MatchBoard> board;
  // Some current game holds players or has ended, or some queue holds a game:
  // the operator window then opens on the board.
  bool hasContent = false;
};

// The steps of the start-up loading that need the board rules. Each runs only when
// the stored court settings were accepted, in this order; a step left empty does
// nothing (no recovery, decision `Ready`, no stored board).
struct StartupBoardSteps {
  // Resolves a leftover board transaction and deletes its record.
  std::function<void(StartupContext&)> recoverTransaction;
  std::function<StartDecision(StartupContext&)> decidePreviousEvening;
  std::function<StoredBoardRead(StartupContext&)> readStoredBoard;
};

// An entry of the stored game history that this program cannot read. It stays in the
// stored list where it stood, so no write of the history erases it; the statistics
// never see it.
struct UnreadableHistoryEntry {
  // How many readable games came before it in the stored list.
  std::size_t readableBefore = 0;
  domain::Json entry;

  bool operator==(const UnreadableHistoryEntry&) const = default;
};

// Everything the operator window keeps, read once at start.
struct StoredEvening {
  OperatorView storedView = OperatorView::Players;
  domain::ShuttleRule shuttleRule;
  std::vector<domain::Participant> roster;
  std::optional<domain::CourtSettings> courtSettings;
  StartDecision decision = StartDecision::Ready;
  StoredBoardRead storedBoard;
  std::vector<domain::CompletedGame> history;
  std::vector<UnreadableHistoryEntry> unreadableHistory;
  std::vector<domain::SavedPlayerProfile> savedProfiles;
  std::vector<std::string> raffleWinners;

  // The view the operator window opens on.
  OperatorView mainView() const {
    return storedBoard.hasContent ? OperatorView::Operations : storedView;
  }
};

// A saved profile is forgotten this long after it was last used.
inline constexpr domain::Millis kSavedProfileLifetimeMs = 15'552'000'000;  // 180 days

// Reads every stored record of the evening, repairing what can be repaired and
// treating what cannot be read as absent; one unreadable record never stops the
// others. Only the board steps write (the transaction recovery).
StoredEvening loadStoredEvening(WorkingStore& store, const StartupBoardSteps& boardSteps,
                                domain::Millis now, platform::Random& random);

}  // namespace plumora::persistence
