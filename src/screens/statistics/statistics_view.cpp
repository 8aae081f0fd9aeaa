/*
 * Turns statistics rows, records and the filter into the Json models the room's templates render.
 * Each option list begins with an "all" choice, selected when its filter field is unset. The
 * options carry the same value words the intents parse, so a choice sent back from the page lands
 * on the same field. The table and history presenters work from the shown rows and the selected
 * row the screen picks.
 */
#include "screens/statistics/statistics_view.h"

#include <algorithm>

#include "domain/time_format.h"

namespace plumora::screens {
namespace {

using domain::Json;

Json statisticsTile(const char* label, std::size_t value, const char* unit) {
  // Values are sent as text already turned into digits.
  return {{"label", label}, {"value", std::to_string(value)}, {"unit", unit}};
}

Json statisticsOption(std::string value, std::string label, bool selected) {
  return {{"value", std::move(value)}, {"label", std::move(label)}, {"selected", selected}};
}

Json genderOptions(const std::optional<domain::Gender>& chosen) {
  // The "all" option is selected exactly when no gender is chosen.
  Json options = Json::array({statisticsOption("all", "전체", !chosen)});
  for (const auto& [gender, label] :
       {std::pair{domain::Gender::Man, "남자"}, std::pair{domain::Gender::Woman, "여자"}}) {
    // The value is the stored form, which the gender intent hands to parseGender when this option
    // is sent back.
    options.push_back(
        statisticsOption(std::string(domain::storedForm(gender)), label, chosen == gender));
  }
  return options;
}

Json gradeOptions(const std::optional<domain::Grade>& chosen) {
  Json options = Json::array({statisticsOption("all", "전체", !chosen)});
  for (const auto grade : domain::kAllGrades) {
    options.push_back(statisticsOption(std::string(domain::storedForm(grade)),
                                       domain::gradeLabel(grade), chosen == grade));
  }
  return options;
}

Json completedOptions(const std::optional<int>& chosen) {
  Json options = Json::array({statisticsOption("all", "전체", !chosen)});
  // Counts below the limit are plain digits, matching the single-digit form the completed intent
  // accepts.
  for (int count = 0; count < kMostCompletedChoice; ++count) {
    options.push_back(
        statisticsOption(std::to_string(count), std::to_string(count) + "경기", chosen == count));
  }
  // The last option is the limit with a plus. It is marked when the filter holds the limit itself,
  // which only the "+" word sets, since the intent's digits stop below the limit.
  options.push_back(statisticsOption(std::to_string(kMostCompletedChoice) + "+",
                                     std::to_string(kMostCompletedChoice) + "경기 이상",
                                     chosen == kMostCompletedChoice));
  return options;
}

Json sortOptions(StatisticsSort chosen) {
  // The order here is the order in which the list shows the sorts.
  constexpr std::pair<StatisticsSort, const char*> kLabels[] = {
      {StatisticsSort::Priority, "먼저 챙길 순"},
      {StatisticsSort::GamesAscending, "경기 적은 순"},
      {StatisticsSort::GamesDescending, "경기 많은 순"},
      {StatisticsSort::WaitDescending, "대기시간 긴 순"},
      {StatisticsSort::Name, "이름순"},
  };
  Json options = Json::array();
  for (const auto& [sort, label] : kLabels) {
    options.push_back(statisticsOption(std::string(storedForm(sort)), label, sort == chosen));
  }
  return options;
}

// Names joined by " · "; "-" for nobody, so a cell is never empty.
std::string namesOf(const std::vector<const domain::PlayerRef*>& players) {
  std::string text;
  for (const auto* player : players) {
    if (!text.empty()) text += " · ";
    text += player->name;
  }
  return text.empty() ? "-" : text;
}

Json historyEntry(const domain::CompletedGame& game, const std::string& participantId) {
  const auto holds = [&](const std::vector<domain::PlayerRef>& team) {
    return std::any_of(team.begin(), team.end(),
                       [&](const auto& player) { return player.id == participantId; });
  };
  // An id found in both teams is treated as team A. One found in neither puts team B on the
  // partners' side, though gamesOfParticipant passes only games that hold the id.
  const bool inTeamA = holds(game.teamA);
  std::vector<const domain::PlayerRef*> partners;
  std::vector<const domain::PlayerRef*> opponents;
  for (const auto& player : inTeamA ? game.teamA : game.teamB) {
    // The participant is left out of their own team, so in a 2-on-2 the partners are one name.
    if (player.id != participantId) partners.push_back(&player);
  }
  // Every player of the other team is an opponent.
  for (const auto& player : inTeamA ? game.teamB : game.teamA) opponents.push_back(&player);
  return {{"court", "COURT " + std::to_string(game.courtNumber)},
          {"type", domain::gameTypeLabel(game.gameType)},
          {"partners", "파트너 " + namesOf(partners)},
          {"opponents", "상대 " + namesOf(opponents)},
          {"time", domain::formatClock(game.startedAt) + "–" + domain::formatClock(game.endedAt)}};
}

}  // namespace

Json presentStatisticsSummary(const StatisticsRecords& records,
                              const std::vector<StatisticsRow>& rows) {
  // The completed tile counts history entries, not games per participant. The spread uses all
  // rows, not only the filtered ones.
  return {
      {"tiles",
       Json::array({
           statisticsTile("참가자", records.roster.size(), "명"),
           statisticsTile("완료 경기", records.history.size(), "게임"),
           statisticsTile("대기게임", static_cast<std::size_t>(waitingGameCount(records.queues)),
                          "게임"),
           statisticsTile("경기 수 차이", static_cast<std::size_t>(completedSpread(rows)), "게임"),
       })}};
}

Json presentStatisticsFilters(const StatisticsFilter& filter, std::size_t rowCount,
                              std::size_t shownCount) {
  return {
      {"count", "전체 " + std::to_string(rowCount) + "명 중 " + std::to_string(shownCount) + "명"},
      {"genders", genderOptions(filter.gender)},
      {"grades", gradeOptions(filter.grade)},
      {"completed", completedOptions(filter.completed)},
      {"sorts", sortOptions(filter.sort)}};
}

Json presentStatisticsTable(const std::vector<const StatisticsRow*>& shown,
                            const StatisticsFilter& filter, const StatisticsRow* selected) {
  Json rows = Json::array();
  int number = 0;
  for (const auto* row : shown) {
    const auto& participant = row->participant;
    // The number is the position among the shown rows from 1, so it changes with filter and sort.
    rows.push_back({{"number", std::to_string(++number)},
                    {"id", participant.id},
                    {"gender", domain::storedForm(participant.gender)},
                    {"genderLook", domain::genderColour(participant.gender)},
                    {"name", participant.name},
                    {"grade", domain::gradeLabel(participant.grade)},
                    {"completed", std::to_string(row->completed)},
                    {"scheduled", std::to_string(row->scheduled)},
                    {"state", row->state},
                    {"wait", std::to_string(row->waitMinutes) + "분"},
                    {"selected", row == selected}});
  }
  const bool empty = rows.empty();
  // Under the priority sort, the number column is headed as a priority.
  return {{"numberHeading", filter.sort == StatisticsSort::Priority ? "우선" : "순번"},
          {"rows", std::move(rows)},
          {"empty", empty}};
}

Json presentParticipantHistory(const StatisticsRow* participant,
                               const std::vector<domain::CompletedGame>& history) {
  Json games = Json::array();
  // With nobody selected, the list stays empty and the title asks for a choice.
  if (participant) {
    const auto& id = participant->participant.id;
    for (const auto* game : gamesOfParticipant(history, id))
      games.push_back(historyEntry(*game, id));
  }
  const bool empty = games.empty();
  return {{"title", participant ? participant->participant.name + "님의 경기"
                                : std::string("참가자를 선택해 주세요")},
          {"games", std::move(games)},
          {"empty", empty}};
}

}  // namespace plumora::screens
