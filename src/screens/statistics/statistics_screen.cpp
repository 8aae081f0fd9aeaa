/*
 * Runs the statistics room. It reads the store on opening and on a repeating timer, rebuilding the
 * rows each time, and turns the rows and filter into rendered regions. Filtering and the chosen
 * participant are worked out at render time from rows_ and filter_, so a filter change needs no
 * new read. Actions go to the intent table, which edits the filter.
 */
#include "screens/statistics/statistics_screen.h"

#include "screens/statistics/statistics_intents.h"
#include "screens/statistics/statistics_view.h"

namespace plumora::screens {

StatisticsScreen::StatisticsScreen(const ScreenServices& services) : services_(services) {
  read();
  // The callback captures this; the destructor cancels the timer. changed, when set, asks the host
  // to draw again.
  timer_ = services_.scheduler.every(kReadPeriodMs, [this] {
    read();
    if (services_.changed) services_.changed();
  });
}

StatisticsScreen::~StatisticsScreen() { services_.scheduler.cancel(timer_); }

void StatisticsScreen::read() {
  // One clock reading serves both the reader and the rows, so every wait in a read is measured
  // from the same moment.
  now_ = services_.scheduler.now();
  reader_.read(services_.store, now_);
  rows_ = buildStatisticsRows(reader_.records(), reader_.completedCounts(), now_);
}

std::vector<app::Region> StatisticsScreen::regions(const render::TemplateSet& templates) {
  // shown holds pointers into rows_, which stay valid until the next read replaces rows_.
  const auto shown = shownRows(rows_, filter_);
  const StatisticsRow* participant = shownParticipant(shown, filter_);
  const auto& records = reader_.records();
  const auto render = [&](const char* name, const domain::Json& view) {
    return templates.render(name, view);
  };
  // Each region names its parent, with the frame first. The summary uses all rows, while the count
  // and table use the filtered ones.
  return {
      {"operator-main", "root", render("statistics_screen", domain::Json::object())},
      {"stats-search", "operator-main", render("statistics_search", {{"search", filter_.search}})},
      {"stats-summary", "operator-main",
       render("statistics_summary", presentStatisticsSummary(records, rows_))},
      {"stats-filters", "operator-main",
       render("statistics_filters", presentStatisticsFilters(filter_, rows_.size(), shown.size()))},
      {"stats-table", "operator-main",
       render("statistics_table", presentStatisticsTable(shown, filter_, participant))},
      {"stats-history", "operator-main",
       render("statistics_history", presentParticipantHistory(participant, records.history))},
  };
}

bool StatisticsScreen::handle(std::string_view action, const domain::Json& args) {
  // Returns what the dispatcher reports for the action name.
  return dispatchIntent(statisticsIntents(), *this, action, args);
}

}  // namespace plumora::screens
