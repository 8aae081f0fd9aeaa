#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/enums.h"
#include "screens/statistics/statistics_rows.h"

namespace plumora::screens {

enum class StatisticsSort { Priority, GamesAscending, GamesDescending, WaitDescending, Name };

// The words the choices carry: `priority`, `games-asc`, `games-desc`, `wait-desc`, `name`.
std::string_view storedForm(StatisticsSort sort);
std::optional<StatisticsSort> parseStatisticsSort(std::string_view word);

// The completed-games choice "5경기 이상" stands for this many and more.
inline constexpr int kMostCompletedChoice = 5;

// How the room narrows and orders its table; in memory, fresh whenever the room opens.
struct StatisticsFilter {
  std::string search;
  std::optional<domain::Gender> gender;  // none: all
  std::optional<domain::Grade> grade;    // none: all
  std::optional<int> completed;          // 0 to 4 exactly, 5 for five and more; none: all
  StatisticsSort sort = StatisticsSort::Priority;
  std::optional<std::string> selectedId;

  // "초기화": the choices go back to all and the base order; the search text stays.
  void resetChoices();
};

// The rows the filter lets through, in its order (rows come in the base order).
std::vector<const StatisticsRow*> shownRows(const std::vector<StatisticsRow>& rows,
                                            const StatisticsFilter& filter);

// The selected participant's row when it is shown, else the first shown row, else null.
const StatisticsRow* shownParticipant(const std::vector<const StatisticsRow*>& shown,
                                      const StatisticsFilter& filter);

}  // namespace plumora::screens
