#pragma once

#include <vector>

#include "domain/json_codec.h"
#include "screens/statistics/statistics_filter.h"
#include "screens/statistics/statistics_rows.h"

namespace plumora::screens {

// The four summary tiles of "오늘 운영 요약".
domain::Json presentStatisticsSummary(const StatisticsRecords& records,
                                      const std::vector<StatisticsRow>& rows);

// The filter choices with the present ones selected, and "전체 {rows}명 중 {shown}명".
domain::Json presentStatisticsFilters(const StatisticsFilter& filter, std::size_t rowCount,
                                      std::size_t shownCount);

// The table of the shown rows, numbered from 1, the shown participant's row marked.
domain::Json presentStatisticsTable(const std::vector<const StatisticsRow*>& shown,
                                    const StatisticsFilter& filter, const StatisticsRow* selected);

// The history panel of the shown participant (none: nobody is shown).
domain::Json presentParticipantHistory(const StatisticsRow* participant,
                                       const std::vector<domain::CompletedGame>& history);

}  // namespace plumora::screens
