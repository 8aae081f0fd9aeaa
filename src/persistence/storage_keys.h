#pragma once

#include <string_view>

namespace plumora::persistence {

// The application's database, named as the SQL service names it.
inline constexpr std::string_view kDatabase = "sqlite:plumora.db";

// The working-store keys of the evening.
namespace keys {
// Only keys with this prefix are mirrored to the database.
inline constexpr std::string_view kKeyPrefix = "plumora-";

inline constexpr std::string_view kPlayers = "plumora-players-v1";
inline constexpr std::string_view kCourts = "plumora-courts-v1";
inline constexpr std::string_view kCurrentMatch = "plumora-current-match-v1";
inline constexpr std::string_view kBoardTransaction = "plumora-match-board-transaction-v1";
inline constexpr std::string_view kGameHistory = "plumora-game-history-v1";
inline constexpr std::string_view kSavedProfiles = "plumora-saved-player-profiles-v1";
inline constexpr std::string_view kRaffleWinners = "plumora-raffle-winners-v1";
inline constexpr std::string_view kShuttleRule = "plumora-shuttle-rule-v1";
inline constexpr std::string_view kAdminBackup = "plumora-admin-backup-v1";
inline constexpr std::string_view kAdminView = "plumora-admin-view-v1";
inline constexpr std::string_view kDesktopDisplay = "plumora-desktop-display-v1";

// Removed together when a new evening starts.
inline constexpr std::string_view kEveningKeys[] = {kPlayers,     kCourts,    kCurrentMatch,
                                                    kAdminBackup, kAdminView, kBoardTransaction};
}  // namespace keys

}  // namespace plumora::persistence
