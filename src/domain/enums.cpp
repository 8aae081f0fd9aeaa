/*
 * Maps each domain enum to the exact text stored for it and back, and gives user-facing labels,
 * grade weights and gender colours. Each enum has one constant table of value and text pairs. Two
 * templates scan a table linearly, one from value to text and one from text to value. An
 * enumerator missing from its table therefore stores as an empty form and never parses.
 */
#include "domain/enums.h"

#include <array>
#include <utility>

namespace plumora::domain {
namespace {

// A fixed-size array of value and text pairs; the size N is part of the type, so each table states
// its own count.
template <typename Enum, std::size_t N>
using Table = std::array<std::pair<Enum, std::string_view>, N>;

constexpr Table<Gender, 2> kGenders{{{Gender::Man, "남"}, {Gender::Woman, "여"}}};
constexpr Table<Grade, 6> kGrades{{{Grade::S, "S"},
                                   {Grade::A, "A"},
                                   {Grade::B, "B"},
                                   {Grade::C, "C"},
                                   {Grade::D, "D"},
                                   {Grade::E, "E"}}};
constexpr Table<ParticipantStatus, 3> kStatuses{{{ParticipantStatus::Available, "available"},
                                                 {ParticipantStatus::Resting, "resting"},
                                                 {ParticipantStatus::Left, "left"}}};
constexpr Table<ShuttleMode, 2> kShuttleModes{
    {{ShuttleMode::Collect, "collect"}, {ShuttleMode::Personal, "personal"}}};
constexpr Table<ShuttleStatus, 3> kShuttleStatuses{{{ShuttleStatus::Confirmed, "confirmed"},
                                                    {ShuttleStatus::Pending, "pending"},
                                                    {ShuttleStatus::Exempt, "exempt"}}};
constexpr Table<GameType, 4> kGameTypes{{{GameType::Mens, "mens"},
                                         {GameType::Womens, "womens"},
                                         {GameType::Mixed, "mixed"},
                                         {GameType::Custom, "custom"}}};
constexpr Table<MatchStatus, 2> kMatchStatuses{
    {{MatchStatus::Playing, "playing"}, {MatchStatus::Waiting, "waiting"}}};
constexpr Table<MatchOrigin, 2> kOrigins{
    {{MatchOrigin::Manual, "manual"}, {MatchOrigin::Automatic, "automatic"}}};
constexpr Table<AdjustmentStatus, 2> kAdjustments{
    {{AdjustmentStatus::AutoFilled, "auto-filled"}, {AdjustmentStatus::Needed, "needed"}}};

template <typename Enum, std::size_t N>
std::string_view formOf(const Table<Enum, N>& table, Enum value) {
  // A linear scan in which the first pair with the value wins; a value missing from the table
  // gives an empty view.
  for (const auto& [item, text] : table) {
    if (item == value) return text;
  }
  return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> parseWith(const Table<Enum, N>& table, std::string_view text) {
  // Matching is exact and case-sensitive with no trimming, so "Mens" or " mens" finds nothing.
  for (const auto& [item, form] : table) {
    if (form == text) return item;
  }
  return std::nullopt;
}

}  // namespace

// The views point at string literals, so they stay valid for the whole program.
std::string_view storedForm(Gender value) { return formOf(kGenders, value); }
std::string_view storedForm(Grade value) { return formOf(kGrades, value); }
std::string_view storedForm(ParticipantStatus value) { return formOf(kStatuses, value); }
std::string_view storedForm(ShuttleMode value) { return formOf(kShuttleModes, value); }
std::string_view storedForm(ShuttleStatus value) { return formOf(kShuttleStatuses, value); }
std::string_view storedForm(GameType value) { return formOf(kGameTypes, value); }
std::string_view storedForm(MatchStatus value) { return formOf(kMatchStatuses, value); }
std::string_view storedForm(MatchOrigin value) { return formOf(kOrigins, value); }
std::string_view storedForm(AdjustmentStatus value) { return formOf(kAdjustments, value); }

// Each parser returns nullopt for any text not in its table, the empty string included.
std::optional<Gender> parseGender(std::string_view text) { return parseWith(kGenders, text); }
std::optional<Grade> parseGrade(std::string_view text) { return parseWith(kGrades, text); }
std::optional<ParticipantStatus> parseParticipantStatus(std::string_view text) {
  return parseWith(kStatuses, text);
}
std::optional<ShuttleMode> parseShuttleMode(std::string_view text) {
  return parseWith(kShuttleModes, text);
}
std::optional<ShuttleStatus> parseShuttleStatus(std::string_view text) {
  return parseWith(kShuttleStatuses, text);
}
std::optional<GameType> parseGameType(std::string_view text) { return parseWith(kGameTypes, text); }
std::optional<MatchStatus> parseMatchStatus(std::string_view text) {
  return parseWith(kMatchStatuses, text);
}
std::optional<MatchOrigin> parseMatchOrigin(std::string_view text) {
  return parseWith(kOrigins, text);
}
std::optional<AdjustmentStatus> parseAdjustmentStatus(std::string_view text) {
  return parseWith(kAdjustments, text);
}

std::string_view label(ParticipantStatus value) {
  switch (value) {
    case ParticipantStatus::Available: return "대기 가능";
    case ParticipantStatus::Resting: return "잠시 휴식";
    case ParticipantStatus::Left: return "귀가";
  }
  // Reached only for a value outside the enum.
  return {};
}

std::string_view gameTypeLabel(std::optional<GameType> value) {
  // A missing type and a value outside the enum both get the generic label.
  if (!value) return "복식";
  switch (*value) {
    case GameType::Mens: return "남자복식";
    case GameType::Womens: return "여자복식";
    case GameType::Mixed: return "혼합복식";
    case GameType::Custom: return "자유대진";
  }
  return "복식";
}

// Grade C gives its stored form plus the suffix: "C조".
std::string gradeLabel(Grade grade) { return std::string(storedForm(grade)) + "조"; }

int gradeWeight(Grade grade) {
  switch (grade) {
    case Grade::S: return 6;
    case Grade::A: return 5;
    case Grade::B: return 4;
    case Grade::C: return 3;
    case Grade::D: return 2;
    case Grade::E: return 1;
  }
  // A value outside the enum weighs the same as E.
  return 1;
}

// Any gender other than Man gives "female".
std::string_view genderColour(Gender gender) { return gender == Gender::Man ? "male" : "female"; }

}  // namespace plumora::domain
