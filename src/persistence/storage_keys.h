#pragma once

// The working store's keys. Every key the mirror copies starts with kKeyPrefix.
namespace plumora::persistence::keys {

inline constexpr const char* kKeyPrefix = "plumora-";

inline constexpr const char* kPlayers = "plumora-players-v1";
inline constexpr const char* kCourts = "plumora-courts-v1";
inline constexpr const char* kCurrentMatch = "plumora-current-match-v1";
inline constexpr const char* kBoardTransaction = "plumora-match-board-transaction-v1";
inline constexpr const char* kGameHistory = "plumora-game-history-v1";
inline constexpr const char* kSavedProfiles = "plumora-saved-player-profiles-v1";
inline constexpr const char* kRaffleWinners = "plumora-raffle-winners-v1";
inline constexpr const char* kShuttleRule = "plumora-shuttle-rule-v1";
inline constexpr const char* kAdminBackup = "plumora-admin-backup-v1";
inline constexpr const char* kAdminView = "plumora-admin-view-v1";
inline constexpr const char* kDesktopDisplay = "plumora-desktop-display-v1";

}  // namespace plumora::persistence::keys
