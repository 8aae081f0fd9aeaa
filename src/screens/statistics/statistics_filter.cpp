/*
 * Narrows and orders the statistics table. shownRows keeps the rows that match the gender, grade,
 * completed-games and name-search choices, then sorts them stably unless the base Priority order
 * is chosen. shownParticipant then picks which shown row is selected. The sort choice travels as
 * words through storedForm and parseStatisticsSort, which both read one table.
 */
#include "screens/statistics/statistics_filter.h"

#include <algorithm>

#include "domain/text.h"

namespace plumora::screens {
namespace {

// This one table serves both directions, so each sort has exactly one word.
constexpr std::pair<StatisticsSort, std::string_view> kSortWords[] = {
    {StatisticsSort::Priority, "priority"},
    {StatisticsSort::GamesAscending, "games-asc"},
    {StatisticsSort::GamesDescending, "games-desc"},
    {StatisticsSort::WaitDescending, "wait-desc"},
    {StatisticsSort::Name, "name"},
};

bool passesChoices(const StatisticsRow& row, const StatisticsFilter& filter,
                   const std::string& search) {
  const auto& participant = row.participant;
  if (filter.gender && participant.gender != *filter.gender) return false;
  if (filter.grade && participant.grade != *filter.grade) return false;
  if (filter.completed) {
    // A choice of 5 passes 5 or more completed games, and lower choices must match exactly. For
    // example, choice 5 passes a row with 7 games, and choice 3 turns away a row with 4.
    const bool fiveAndMore = *filter.completed >= kMostCompletedChoice;
    if (fiveAndMore ? row.completed < kMostCompletedChoice : row.completed != *filter.completed) {
      return false;
    }
  }
  // The search text comes in already trimmed and lower-cased. An empty search passes every name.
  return search.empty() || domain::lowerCased(participant.name).find(search) != std::string::npos;
}

// The order of a sort other than the base order; ties keep the base order.
bool sortsBefore(StatisticsSort sort, const StatisticsRow& a, const StatisticsRow& b) {
  switch (sort) {
    case StatisticsSort::GamesAscending:
    case StatisticsSort::GamesDescending:
      if (a.completed != b.completed) {
        // When games are equal, the row with the longer wait comes first, then the rows are
        // ordered by nameKey.
        return sort == StatisticsSort::GamesAscending ? a.completed < b.completed
                                                      : a.completed > b.completed;
      }
      if (a.waitMinutes != b.waitMinutes) return a.waitMinutes > b.waitMinutes;
      return a.nameKey < b.nameKey;
    case StatisticsSort::WaitDescending:
      if (a.waitMinutes != b.waitMinutes) return a.waitMinutes > b.waitMinutes;
      if (a.completed != b.completed) return a.completed < b.completed;
      return a.nameKey < b.nameKey;
    case StatisticsSort::Name: return a.nameKey < b.nameKey;
    case StatisticsSort::Priority: break;
  }
  // Priority gives false for every pair, which leaves ties, but shownRows never sorts for it.
  return false;
}

}  // namespace

std::string_view storedForm(StatisticsSort sort) {
  for (const auto& [value, word] : kSortWords) {
    if (value == sort) return word;
  }
  // A value missing from the table reads as "priority".
  return "priority";
}

std::optional<StatisticsSort> parseStatisticsSort(std::string_view word) {
  for (const auto& [value, stored] : kSortWords) {
    if (stored == word) return value;
  }
  // A word not in the table gives none.
  return std::nullopt;
}

void StatisticsFilter::resetChoices() {
  gender.reset();
  grade.reset();
  completed.reset();
  sort = StatisticsSort::Priority;
}

std::vector<const StatisticsRow*> shownRows(const std::vector<StatisticsRow>& rows,
                                            const StatisticsFilter& filter) {
  // Lower-casing in the Korean locale leaves Hangul alone and lowers Latin letters as
  // anywhere else.
  const std::string search = domain::lowerCased(domain::trimmed(filter.search));
  std::vector<const StatisticsRow*> shown;
  for (const auto& row : rows) {
    if (passesChoices(row, filter, search)) shown.push_back(&row);
  }
  // The stable sort keeps the base order among equal rows. The result points into rows, so rows
  // must outlive it.
  if (filter.sort != StatisticsSort::Priority) {
    std::stable_sort(
        shown.begin(), shown.end(),
        [sort = filter.sort](const auto* a, const auto* b) { return sortsBefore(sort, *a, *b); });
  }
  return shown;
}

const StatisticsRow* shownParticipant(const std::vector<const StatisticsRow*>& shown,
                                      const StatisticsFilter& filter) {
  if (shown.empty()) return nullptr;
  // When the selected participant is filtered out or no one is selected, the first shown row
  // stands in.
  if (filter.selectedId) {
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const auto* row) {
      return row->participant.id == *filter.selectedId;
    });
    if (found != shown.end()) return *found;
  }
  return shown.front();
}

}  // namespace plumora::screens
