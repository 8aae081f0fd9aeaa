#pragma once

#include <vector>

#include "app/screen.h"
#include "screens/operator_screen_table.h"
#include "screens/statistics/statistics_filter.h"
#include "screens/statistics/statistics_reader.h"

namespace plumora::screens {

// The statistics room: how evenly today's games are spread, read from the working store
// when the room opens and every two seconds after, with a search, filters and one
// participant's games. Reads only: it writes nothing and changes nothing of the
// evening. Its back links are plain links the window's navigation takes.
class StatisticsScreen final : public app::Screen {
 public:
  static constexpr std::int64_t kReadPeriodMs = 2000;

  explicit StatisticsScreen(const ScreenServices& services);
  ~StatisticsScreen() override;
  StatisticsScreen(const StatisticsScreen&) = delete;
  StatisticsScreen& operator=(const StatisticsScreen&) = delete;

  std::vector<app::Region> regions(const render::TemplateSet& templates) override;
  bool handle(std::string_view action, const domain::Json& args) override;

  StatisticsFilter& filter() { return filter_; }
  const std::vector<StatisticsRow>& rows() const { return rows_; }
  // The time of the last read.
  domain::Millis now() const { return now_; }

 private:
  void read();

  ScreenServices services_;
  StatisticsReader reader_;
  std::vector<StatisticsRow> rows_;
  StatisticsFilter filter_;
  domain::Millis now_ = 0;
  platform::TimerId timer_ = 0;
};

}  // namespace plumora::screens
