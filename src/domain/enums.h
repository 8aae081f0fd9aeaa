#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plumora::domain {

enum class Gender { Man, Woman };
enum class Grade { S, A, B, C, D, E };
enum class ParticipantStatus { Available, Resting, Left };
enum class ShuttleMode { Collect, Personal };
enum class ShuttleStatus { Confirmed, Pending, Exempt };
enum class GameType { Mens, Womens, Mixed, Custom };
enum class MatchStatus { Playing, Waiting };
enum class MatchOrigin { Manual, Automatic };
enum class AdjustmentStatus { AutoFilled, Needed };

inline constexpr Grade kAllGrades[] = {Grade::S, Grade::A, Grade::B, Grade::C, Grade::D, Grade::E};

// Stored forms: the exact words kept in storage and JSON.
std::string_view storedForm(Gender value);
std::string_view storedForm(Grade value);
std::string_view storedForm(ParticipantStatus value);
std::string_view storedForm(ShuttleMode value);
std::string_view storedForm(ShuttleStatus value);
std::string_view storedForm(GameType value);
std::string_view storedForm(MatchStatus value);
std::string_view storedForm(MatchOrigin value);
std::string_view storedForm(AdjustmentStatus value);

// Each parser accepts exactly the stored form and nothing else.
std::optional<Gender> parseGender(std::string_view text);
std::optional<Grade> parseGrade(std::string_view text);
std::optional<ParticipantStatus> parseParticipantStatus(std::string_view text);
std::optional<ShuttleMode> parseShuttleMode(std::string_view text);
std::optional<ShuttleStatus> parseShuttleStatus(std::string_view text);
std::optional<GameType> parseGameType(std::string_view text);
std::optional<MatchStatus> parseMatchStatus(std::string_view text);
std::optional<MatchOrigin> parseMatchOrigin(std::string_view text);
std::optional<AdjustmentStatus> parseAdjustmentStatus(std::string_view text);

// Labels shown to users.
std::string_view label(ParticipantStatus value);
// "남자복식" ...; a game without a type reads "복식".
std::string_view gameTypeLabel(std::optional<GameType> value);
// "C조".
std::string gradeLabel(Grade grade);
// S 6, A 5, B 4, C 3, D 2, E 1: larger is stronger.
int gradeWeight(Grade grade);
// The colour word of a gender: "male" or "female".
std::string_view genderColour(Gender gender);

}  // namespace plumora::domain
